#pragma once

#include <QCoreApplication>
#include <QString>
#include <string>

#include "platform/printf_format.h"
#include "platform/text_catalog.h"

namespace quillon::ui {

// A caption, tool tip or message of the window in the language the application's translator was installed for
// (window_translation.h); Chinese, the texts' own language, comes back byte for byte as written. The Chinese literal
// is the key: scripts/update-translations.sh extracts every UiText("...") and QUILLON_TEXT("...") into the .ts.
inline QString UiText(const char* chinese) { return QCoreApplication::translate("Quillon", chinese); }

// A printf-style message of the window: the format is translated first, then filled in (the arguments are checked
// against the Chinese format; every English format has the same conversions, which a test checks).
QUILLON_PRINTF_FORMAT(1, 2) std::string UiFormat(const char* chinese, ...);

}  // namespace quillon::ui
