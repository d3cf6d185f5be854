#pragma once

#include <string_view>

// A caption that a long-running hash shows its progress and outcome in ("0%", "37%, 2s", "√, 1s").
// The MD5 tool passes its progress label, the CP hash panel the check box of the file concerned.
namespace quillon {

class TextTarget {
 public:
  virtual ~TextTarget() = default;
  // Replaces the shown text.
  virtual void SetText(std::string_view text) = 0;
  // Paints the text at once. The hash runs to its end on the user-interface thread without returning to the event
  // loop, so a window must repaint here for the operator to see the text change; other targets need nothing.
  virtual void ShowNow() {}
};

// Sets the text and shows it at once; what every writer of a status text does.
inline void ShowText(TextTarget& target, std::string_view text) {
  target.SetText(text);
  target.ShowNow();
}

}  // namespace quillon
