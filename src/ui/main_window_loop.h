#pragma once

namespace quillon::ui {

class CQuillonDlg;

// Shows the main window and runs the program's event loop until that window has closed (Escape, the close box,
// or reject()). The window is not modal: the console window beside it can be focused, scrolled, copied from and
// closed while it is up. The message boxes and dialogs an operation opens are modal as before.
void RunMainWindow(CQuillonDlg& window);

}  // namespace quillon::ui
