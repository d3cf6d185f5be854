#pragma once

#include <optional>
#include <string>
#include <string_view>

// "ANSI" text: the configured 8-bit code page of the files shared with Windows machines.
// By default the system's: the locale's character set on Linux, the ANSI code page on Windows ("CP936" on a Chinese
// Windows). GBK and others can be chosen by name: any iconv name on Linux; on Windows the common iconv names
// (GBK, GB18030, BIG5, UTF-8, SHIFT_JIS, EUC-KR, ISO-8859-1, ASCII, ...) and "CP<number>", in any case.
namespace quillon {

class CodePage {
 public:
  // The system's code page.
  CodePage();
  explicit CodePage(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // True when `name` is a code page this system can convert to and from UTF-8. A name it does not know would turn
  // every character outside ASCII into "?", so the front ends refuse it instead of taking it.
  static bool IsKnown(const std::string& name);

  // UTF-8 to the code page; nothing when a character cannot be held by it.
  std::optional<std::string> FromUtf8(std::string_view utf8) const;
  // The code page to UTF-8; nothing when the bytes are not valid in it.
  std::optional<std::string> ToUtf8(std::string_view bytes) const;

 private:
  std::string name_;
};

}  // namespace quillon
