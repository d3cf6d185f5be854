#ifdef _WIN32

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/environment.h"
#include "platform/settings_store.h"
#include "platform/windows/utf16.h"

// The operator's settings in the registry, where the original Windows program kept them and where a line engineer
// looks for them: texts as REG_SZ, numbers as REG_DWORD. That program's framework named the subkey below
// Software\Brellmont\Quillon after the executable ("Quillon" for Quillon.exe); here the window (quillon.exe) and
// the command line (quillon-cli.exe) both use "Quillon", so that the two programs of one station share one set of
// settings and the values an older installation left are found. The environment variable QUILLON_SETTINGS_KEY names
// another key below HKEY_CURRENT_USER instead: two set-ups of one user (a test run, a second line on one PC) then
// keep their settings apart, as XDG_CONFIG_HOME does on Linux.
namespace quillon {

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Brellmont\\Quillon\\Quillon\\Settings";
constexpr char kSettingsKeyVariable[] = "QUILLON_SETTINGS_KEY";

// The key the settings live in below HKEY_CURRENT_USER: QUILLON_SETTINGS_KEY when it is set and not empty.
std::wstring SettingsKeyPath() {
  const std::optional<std::string> chosen = EnvironmentVariable(kSettingsKeyVariable);
  return chosen ? Utf8ToWide(*chosen) : std::wstring(kSettingsKey);
}

// The settings key, opened (or created) with the access asked for; closed when it goes out of scope.
class OpenKey {
 public:
  OpenKey(const std::wstring& path, REGSAM access, bool create) {
    const LONG result = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 access, nullptr, &key_, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key_);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

struct RegistryValue {
  DWORD type = REG_NONE;
  std::string data;  // the value's bytes
};

std::optional<RegistryValue> ReadValue(const std::wstring& keyPath, const std::string& name) {
  const OpenKey key(keyPath, KEY_QUERY_VALUE, false);
  if (key.Get() == nullptr) return std::nullopt;
  const std::wstring wideName = Utf8ToWide(name);
  RegistryValue value;
  // The value may change between asking for its size and reading it: ask again while it grows.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(value.data.size());
    const LONG result =
        RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &value.type,
                         value.data.empty() ? nullptr : reinterpret_cast<BYTE*>(value.data.data()), &size);
    if (result == ERROR_SUCCESS && (!value.data.empty() || size == 0)) {
      value.data.resize(size);
      return value;
    }
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return std::nullopt;
    value.data.resize(size);
  }
  return std::nullopt;
}

std::optional<std::string> TextOf(const RegistryValue& value) {
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring wide(value.data.size() / sizeof(wchar_t), L'\0');
  value.data.copy(reinterpret_cast<char*>(wide.data()), wide.size() * sizeof(wchar_t));
  // A REG_SZ holds its terminating NUL, or may lack it when a program wrote it carelessly.
  const std::size_t end = wide.find(L'\0');
  if (end != std::wstring::npos) wide.resize(end);
  return WideToUtf8(wide);
}

class RegistrySettingsStore final : public SettingsStore {
 public:
  explicit RegistrySettingsStore(std::wstring keyPath) : keyPath_(std::move(keyPath)) {}

  std::string GetString(const std::string& key, const std::string& fallback) override {
    const std::optional<RegistryValue> value = ReadValue(keyPath_, key);
    const std::optional<std::string> text = value ? TextOf(*value) : std::nullopt;
    return text ? *text : fallback;
  }

  void SetString(const std::string& key, const std::string& value) override {
    const std::wstring wide = Utf8ToWide(value);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);  // with the terminating NUL
    if (bytes > ULONG_MAX) return;
    Write(key, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()), static_cast<DWORD>(bytes));
  }

  // A REG_DWORD, or a decimal number in a REG_SZ (as someone may have typed it into the registry editor).
  int GetInt(const std::string& key, int fallback) override {
    const std::optional<RegistryValue> value = ReadValue(keyPath_, key);
    if (!value) return fallback;
    if (value->type == REG_DWORD && value->data.size() == sizeof(DWORD)) {
      DWORD number = 0;
      value->data.copy(reinterpret_cast<char*>(&number), sizeof number);
      return static_cast<int>(number);
    }
    const std::optional<std::string> text = TextOf(*value);
    return text ? ParseSettingInteger(*text).value_or(fallback) : fallback;
  }

  void SetInt(const std::string& key, int value) override {
    const DWORD number = static_cast<DWORD>(value);
    Write(key, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  }

 private:
  void Write(const std::string& name, DWORD type, const BYTE* data, DWORD size) const {
    const OpenKey key(keyPath_, KEY_SET_VALUE, true);
    if (key.Get() == nullptr) return;
    RegSetValueExW(key.Get(), Utf8ToWide(name).c_str(), 0, type, data, size);
  }

  std::wstring keyPath_;  // below HKEY_CURRENT_USER
};

}  // namespace

std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
  return std::make_unique<RegistrySettingsStore>(SettingsKeyPath());
}

}  // namespace quillon

#endif  // _WIN32
