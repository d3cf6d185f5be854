/*
 * Converts text between UTF-8 and one named code page. The name is fixed at construction, and both
 * directions go through Convert, which opens its own iconv descriptor on each call, so no shift
 * state carries over from one text to the next. A text converts whole or not at all.
 */
#include "platform/code_page.h"

// The Linux side: iconv. Windows converts through its own code pages (platform/windows/code_page_windows.cpp).
#ifndef _WIN32

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

#include <utility>

namespace quillon {

namespace {

std::optional<std::string> Convert(const std::string& to, const std::string& from, std::string_view input) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string output;
  std::string in(input);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char buffer[1024];
  bool ok = true;
  // A full buffer ends a pass with E2BIG, which is no failure: its bytes are kept and the next
  // pass goes on from the advanced inPtr. Any other error drops the output gathered so far. Empty
  // input skips the loop and gives an empty string.
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    output.append(buffer, sizeof buffer - outLeft);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return output;
}

}  // namespace

CodePage::CodePage() {
  // This answers for the locale the process has set; before any setlocale call that is the "C"
  // locale, not the user's.
  const char* codeset = nl_langinfo(CODESET);
  name_ = (codeset != nullptr && *codeset != '\0') ? codeset : "ISO-8859-1";
}

bool CodePage::IsKnown(const std::string& name) {
  if (name.empty()) return false;
  for (const auto& [to, from] : {std::pair<const char*, const char*>{name.c_str(), "UTF-8"}, {"UTF-8", name.c_str()}}) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
  }
  return true;
}

std::optional<std::string> CodePage::FromUtf8(std::string_view utf8) const { return Convert(name_, "UTF-8", utf8); }

std::optional<std::string> CodePage::ToUtf8(std::string_view bytes) const { return Convert("UTF-8", name_, bytes); }

}  // namespace quillon

#endif  // _WIN32
