#pragma once

#include <string_view>

// Where the tool would stop for a modal message box. The core never blocks on a person itself:
// the window shows modal boxes, the command line prints to standard error and answers from flags,
// tests script the answers and record every text.
namespace quillon {

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A box with an OK button; returns when the operator closed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // A Yes/No question; true for Yes.
  [[nodiscard]] virtual bool AskYesNo(std::string_view text) = 0;
  // An OK/Cancel question; true for OK.
  [[nodiscard]] virtual bool AskOkCancel(std::string_view text) = 0;
  // An OK/Cancel warning before something that cannot be undone: the box carries the exclamation icon and Cancel
  // is its default answer, so a hasty Enter changes nothing. True for OK. Asked as AskOkCancel where a front end
  // has no such box.
  [[nodiscard]] virtual bool AskOkCancelWarning(std::string_view text) { return AskOkCancel(text); }
};

}  // namespace quillon
