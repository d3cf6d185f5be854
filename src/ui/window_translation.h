#pragma once

#include <QTranslator>
#include <memory>

#include "platform/language.h"
#include "platform/text_catalog.h"

namespace quillon::ui {

// The window's own texts and Qt's (file dialogs, message box buttons) in one language, installed on the application
// for as long as this object lives. Everything comes from resources compiled into the program
// (cmake/Translations.cmake): the program's files stay the same in every language.
class WindowTranslation {
 public:
  explicit WindowTranslation(Language language);
  ~WindowTranslation();
  WindowTranslation(const WindowTranslation&) = delete;
  WindowTranslation& operator=(const WindowTranslation&) = delete;

  // The same texts for the core's log lines and messages (WorkbenchSeams).
  const TextCatalog& Catalog() const { return catalog_; }
  // Whether Qt's own texts and, in English, the window's were found among the resources.
  [[nodiscard]] bool Loaded() const { return loaded_; }

 private:
  TextCatalog catalog_;
  std::unique_ptr<QTranslator> qt_;
  std::unique_ptr<QTranslator> window_;
  bool loaded_ = false;
};

}  // namespace quillon::ui
