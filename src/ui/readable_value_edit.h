#pragma once

class QLineEdit;

namespace quillon::ui {

// A disabled edit that shows a value the operator reads but cannot change (the RF sync codes of the rolling-code
// group). The platform draws disabled text faintly on the white of an edit box, about 1.7:1; here the text keeps
// the window's text colour, and the box takes the window's background instead of the edit white, so the value
// reads at full contrast and the box still looks unlike one that takes input.
void ShowAsReadOnlyValue(QLineEdit& edit);

}  // namespace quillon::ui
