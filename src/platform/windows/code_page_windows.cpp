#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

// Windows converts through its own code pages, so the names the Linux build takes from iconv are mapped to their
// numbers: a line's CP files, scripts and habits name a code page the same way on both systems.
namespace quillon {

namespace {

constexpr UINT kAscii = 20127;

struct NamedCodePage {
  const char* name;  // upper case
  UINT number;
};

constexpr NamedCodePage kNamedCodePages[] = {
    {"UTF-8", CP_UTF8},
    {"UTF8", CP_UTF8},
    // GB2312 and EUC-CN are held by GBK, which Windows only has as a whole.
    {"GBK", 936},
    {"CP936", 936},
    {"MS936", 936},
    {"WINDOWS-936", 936},
    {"GB2312", 936},
    {"EUC-CN", 936},
    {"EUCCN", 936},
    {"GB18030", 54936},
    {"BIG5", 950},
    {"BIG-5", 950},
    {"CP950", 950},
    {"SHIFT_JIS", 932},
    {"SHIFT-JIS", 932},
    {"SJIS", 932},
    {"MS_KANJI", 932},
    {"CP932", 932},
    {"WINDOWS-31J", 932},
    // EUC-KR is held by Windows' Korean code page with the same bytes (its own number, 51949, is missing on
    // some systems).
    {"EUC-KR", 949},
    {"EUCKR", 949},
    {"CP949", 949},
    {"UHC", 949},
    {"EUC-JP", 20932},
    {"ISO-8859-1", 28591},
    {"ISO8859-1", 28591},
    {"ISO_8859-1", 28591},
    {"LATIN1", 28591},
    {"L1", 28591},
    {"ISO-8859-2", 28592},
    {"LATIN2", 28592},
    {"ISO-8859-5", 28595},
    {"ISO-8859-7", 28597},
    {"ISO-8859-9", 28599},
    {"ISO-8859-15", 28605},
    {"LATIN-9", 28605},
    {"KOI8-R", 20866},
    {"KOI8-U", 21866},
    {"ASCII", kAscii},
    {"US-ASCII", kAscii},
    {"ANSI_X3.4-1968", kAscii},
    {"IBM437", 437},
    {"IBM850", 850},
    {"IBM866", 866},
};

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// "CP1252", "WINDOWS-1252" and the like name the Windows code page of that number; the iconv names above name the
// others. Zero for a name that names none.
UINT CodePageNumber(const std::string& name) {
  const std::string upper = UpperCase(name);
  for (const NamedCodePage& named : kNamedCodePages) {
    if (upper == named.name) return named.number;
  }
  for (const char* prefix : {"CP", "WINDOWS-"}) {
    const std::string_view rest = std::string_view(upper).substr(std::min(upper.size(), std::strlen(prefix)));
    if (upper.rfind(prefix, 0) != 0 || rest.empty() || rest.size() > 5) continue;
    if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    return static_cast<UINT>(std::stoul(std::string(rest)));
  }
  return 0;
}

std::optional<std::wstring> ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  if (bytes.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  const int wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), wideLength) !=
      wideLength) {
    return std::nullopt;
  }
  return wide;
}

std::optional<std::string> FromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return std::string();
  if (wide.size() > INT_MAX) return std::nullopt;
  // UTF-8 and GB18030 hold every character and take no best-fit flag; every other code page must report a
  // character it cannot hold instead of putting a look-alike or '?' in its place.
  const bool holdsEverything = codePage == CP_UTF8 || codePage == 54936;
  const DWORD flags = holdsEverything ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = holdsEverything ? nullptr : &usedDefault;
  const int length = static_cast<int>(wide.size());
  const int byteLength = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefaultOut);
  if (byteLength <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(byteLength), '\0');
  if (WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), byteLength, nullptr, usedDefaultOut) !=
          byteLength ||
      usedDefault) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

CodePage::CodePage() : name_("CP" + std::to_string(GetACP())) {}

bool CodePage::IsKnown(const std::string& name) {
  const UINT number = CodePageNumber(name);
  return number != 0 && IsValidCodePage(number);
}

std::optional<std::string> CodePage::FromUtf8(std::string_view utf8) const {
  const UINT number = CodePageNumber(name_);
  if (number == 0) return std::nullopt;
  const std::optional<std::wstring> wide = ToWide(CP_UTF8, utf8);
  if (!wide) return std::nullopt;
  return FromWide(number, *wide);
}

std::optional<std::string> CodePage::ToUtf8(std::string_view bytes) const {
  const UINT number = CodePageNumber(name_);
  if (number == 0) return std::nullopt;
  // Windows reads ASCII's bytes above 0x7F with their top bit dropped ("\xE9" as "i") instead of refusing them.
  if (number == kAscii && std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; })) {
    return std::nullopt;
  }
  const std::optional<std::wstring> wide = ToWide(number, bytes);
  if (!wide) return std::nullopt;
  return FromWide(CP_UTF8, *wide);
}

}  // namespace quillon

#endif  // _WIN32
