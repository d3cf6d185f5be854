#pragma once

#include <optional>
#include <string>
#include <string_view>

// "ANSI" text: the configured 8-bit code page of the files shared with Windows machines.
// By default the locale's character set; GBK and others can be chosen by name (any iconv name).
namespace quillon {

class CodePage {
 public:
  // The locale's character set.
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
