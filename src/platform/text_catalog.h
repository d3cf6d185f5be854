#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/language.h"

// Marks a Chinese text of the core for translation (translations/update-translations.sh extracts these into the .ts
// files, as lupdate does Qt's QT_TR_NOOP) and stands for the text itself. The text is then looked up through the
// TextCatalog the front end hands down, so that the same literal stays the key in every language.
#define QUILLON_TEXT(chinese) chinese

namespace quillon {

// One translated text: its Chinese source and its translation.
struct CatalogEntry {
  const char* source;
  const char* translation;
};

// The English texts, generated at build time from translations/quillon_en.ts (cmake/TsToCatalog.cmake).
std::span<const CatalogEntry> EnglishCatalogEntries();

// The texts of one language, looked up by their Chinese source. Chinese, and any text the catalog does not know (a
// path, a number, a text not yet translated), comes back as it was given: Chinese output stays what it always was.
class TextCatalog {
 public:
  // Chinese: no lookup at all.
  TextCatalog() = default;
  explicit TextCatalog(Language language);
  TextCatalog(Language language, std::span<const CatalogEntry> entries);

  Language Lang() const { return language_; }

  // A printf format is translated before formatting; format_arg lets the compiler check the arguments against the
  // Chinese literal, and a test checks that every English format has the same conversions as its source.
  [[gnu::format_arg(2)]] const char* Tr(const char* chinese) const;
  std::string Tr(std::string_view chinese) const;

 private:
  Language language_ = Language::Chinese;
  std::unordered_map<std::string_view, const char*> translations_;
};

}  // namespace quillon
