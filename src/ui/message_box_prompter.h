#pragma once

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "platform/prompter.h"

// The core's message boxes as modal Qt message boxes over the window, captioned with the application's name.
namespace quillon::ui {

class MessageBoxPrompter final : public Prompter {
 public:
  explicit MessageBoxPrompter(QWidget* owner) : owner_(owner) {}

  void ShowMessage(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;
  bool AskOkCancelWarning(std::string_view text) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace quillon::ui
