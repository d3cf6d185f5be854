/*
 * Keeps settings in one section of an ini file, with no copy held between calls. A getter loads
 * the document, looks up the raw text and unescapes it, giving the fallback when the file or key
 * cannot be had. A setter escapes its value and passes it to Store, which loads the document,
 * changes one entry and writes the whole text back.
 */
#include "platform/ini_settings_store.h"

#include <system_error>
#include <utility>

#include "platform/durable_file.h"
#include "platform/ini_text.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace quillon {

IniFileSettingsStore::IniFileSettingsStore(std::filesystem::path file, std::string section)
    : file_(std::move(file)), section_(std::move(section)) {}

std::optional<IniDocument> IniFileSettingsStore::Load() const {
  const FileBytes content = ReadFileBytes(file_);
  if (content.status == FileReadStatus::Ok) return IniDocument::Parse(content.bytes);
  std::error_code error;
  // Only a file known to be absent counts as empty. If exists() itself fails, say in a folder that
  // may not be searched, the result is nothing, and Store then refuses to write.
  if (content.status == FileReadStatus::OpenFailed && !std::filesystem::exists(file_, error) && !error) {
    return IniDocument();
  }
  return std::nullopt;
}

std::string IniFileSettingsStore::GetString(const std::string& key, const std::string& fallback) {
  const std::optional<IniDocument> document = Load();
  const std::optional<std::string> raw = document ? document->RawValue(section_, key) : std::nullopt;
  if (!raw) return fallback;
  IniValue value = UnescapeIniValue(*raw);
  // A list gives an empty string, whereas an absent or typed value gives the fallback; GetInt
  // falls back for all three.
  switch (value.kind) {
    case IniValueKind::Text:
      return std::move(value.text);
    case IniValueKind::List:
      return {};  // what the window's earlier versions read for it
    case IniValueKind::Invalid:
    case IniValueKind::Typed:
      break;
  }
  return fallback;
}

int IniFileSettingsStore::GetInt(const std::string& key, int fallback) {
  const std::optional<IniDocument> document = Load();
  const std::optional<std::string> raw = document ? document->RawValue(section_, key) : std::nullopt;
  if (!raw) return fallback;
  const IniValue value = UnescapeIniValue(*raw);
  if (value.kind != IniValueKind::Text) return fallback;
  return ParseSettingInteger(value.text).value_or(fallback);
}

void IniFileSettingsStore::SetString(const std::string& key, const std::string& value) {
  Store(key, EscapeIniText(value));
}

// Digits and a minus sign need no escaping.
void IniFileSettingsStore::SetInt(const std::string& key, int value) { Store(key, std::to_string(value)); }

void IniFileSettingsStore::Store(const std::string& key, std::string raw) {
  std::optional<IniDocument> document = Load();
  if (!document) {
    lastError_ = "cannot read " + Utf8FromPath(file_);
    return;
  }
  document->SetRawValue(section_, key, std::move(raw));
  std::error_code error;
  // A bare file name has no folder to make; a folder that already exists is no error.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  if (error) {
    lastError_ = error.message();
    return;
  }
  // Cleared before the write, so that a message found afterwards comes from this write and the
  // general one is used only when there is none.
  lastError_.clear();
  if (!WriteFileDurably(file_, document->Serialize(), &lastError_) && lastError_.empty()) {
    lastError_ = "cannot write " + Utf8FromPath(file_);
  }
}

std::filesystem::path QtUserSettingsFile(std::string_view xdgConfigHome, std::string_view home) {
  std::filesystem::path base;
  if (!xdgConfigHome.empty()) {
    base = PathFromUtf8(xdgConfigHome);
  } else {
    base = PathFromUtf8(home.empty() ? std::string_view("/") : home) / ".config";
  }
  // The path is tidied as text, without touching the disk: "conf/../x" as the configuration folder
  // gives "x/Brellmont/Quillon.conf".
  return (base / "Brellmont" / "Quillon.conf").lexically_normal();
}

}  // namespace quillon
