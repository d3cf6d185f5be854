#pragma once

#include <optional>
#include <string>
#include <string_view>

// The language of the operator's texts (captions, messages, tool tips and the operation log); never of the files the
// tool writes. Chosen by the command line (--lang), then the environment (QUILLON_LANG), then the setting "Language",
// and Chinese when none names one.
namespace quillon {

enum class Language { Chinese, English };

inline constexpr const char* kSettingLanguage = "Language";
inline constexpr const char* kLanguageEnvironmentVariable = "QUILLON_LANG";

// "zh" or "en"; nothing for any other text.
[[nodiscard]] std::optional<Language> ParseLanguage(std::string_view name);
// The name ParseLanguage reads back: "zh" or "en".
[[nodiscard]] const char* LanguageName(Language language);

// The chosen language, or the one message that says which place named an unknown one.
struct LanguageChoice {
  Language language = Language::Chinese;
  std::string error;  // empty: `language` holds
};

// The first of `option` (--lang), `environment` (QUILLON_LANG) and `setting` ("Language") that is given and not
// empty decides; an unknown name is refused there, not passed over for the next one: a station told "en" twice must
// not silently run in another language because of a typing error in the first.
[[nodiscard]] LanguageChoice ChooseLanguage(const std::optional<std::string>& option,
                                            const std::optional<std::string>& environment,
                                            const std::optional<std::string>& setting);

}  // namespace quillon
