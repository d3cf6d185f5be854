/*
 * Looks texts up by their Chinese source and hands back the source itself when there is no
 * translation.
 */
#include "platform/text_catalog.h"

namespace quillon {

TextCatalog::TextCatalog(Language language)
    : TextCatalog(language, language == Language::English ? EnglishCatalogEntries() : std::span<const CatalogEntry>{}) {
}

TextCatalog::TextCatalog(Language language, std::span<const CatalogEntry> entries) : language_(language) {
  if (language_ == Language::Chinese) return;
  // The map keeps pointers, not copies, so the entries' strings must outlive the catalog. Of two
  // entries with the same source the first wins.
  for (const CatalogEntry& entry : entries) translations_.emplace(entry.source, entry.translation);
}

const char* TextCatalog::Tr(const char* chinese) const {
  if (translations_.empty()) return chinese;
  const auto found = translations_.find(chinese);
  return found == translations_.end() ? chinese : found->second;
}

std::string TextCatalog::Tr(std::string_view chinese) const {
  if (translations_.empty()) return std::string(chinese);
  const auto found = translations_.find(chinese);
  return found == translations_.end() ? std::string(chinese) : std::string(found->second);
}

}  // namespace quillon
