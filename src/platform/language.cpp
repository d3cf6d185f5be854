/*
 * Picks the operator's language from up to three texts, in order of precedence. Names are compared
 * exactly, so "EN" is unknown.
 */
#include "platform/language.h"

namespace quillon {

std::optional<Language> ParseLanguage(std::string_view name) {
  if (name == "zh") return Language::Chinese;
  if (name == "en") return Language::English;
  return std::nullopt;
}

const char* LanguageName(Language language) { return language == Language::English ? "en" : "zh"; }

LanguageChoice ChooseLanguage(const std::optional<std::string>& option, const std::optional<std::string>& environment,
                              const std::optional<std::string>& setting) {
  struct Source {
    // A reference suffices, as the arguments outlive the loop.
    const std::optional<std::string>& value;
    const char* where;
  };
  for (const Source& source :
       {Source{option, "--lang"}, Source{environment, "QUILLON_LANG"}, Source{setting, "the setting Language"}}) {
    if (!source.value || source.value->empty()) continue;
    if (const std::optional<Language> language = ParseLanguage(*source.value)) return {*language, {}};
    // With no option, "EN" in the environment and "en" in the setting, this names QUILLON_LANG and
    // the setting is not consulted.
    return {Language::Chinese, std::string(source.where) + " '" + *source.value + "' is no language: zh or en"};
  }
  return {};
}

}  // namespace quillon
