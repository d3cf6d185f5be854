// The one place where the window's controls are attached to the operations they start.
//
// Each control runs one operation of the core to its end on the user-interface thread, with the window's views
// (range(), grid(), progress(), prompter(), console(), log(), image(), settings(), clock(), sleeper(), emulateDir()).
// A control whose operation is not part of the program yet is present and does nothing when used; its place is
// marked below, so that attaching the operation is one connect here.

#include "ui/quillon_dlg.h"

#include "ui/main_window_layout.h"

namespace quillon::ui {

void CQuillonDlg::ConnectOperations() {
  // Attached: the window's own handlers (ConnectWindowHandlers): 1039 ToggleLengthRadix, 1033 options dialog and
  // console, the grid's cell commit, the 10 ms timers of 1038 and 1031, the drop-down menus' states, the About box
  // of the window menu, the OK command of 1051 (RollnumEditConfirmed).

  // Not attached yet, waiting for their operations:
  //  - chip type: 1002 selection → ChipType; 1003 chip detection; 1036 version information.
  //  - image files: 1004 OpenImageFile, 1005 SaveImageFile (both call grid().EndEdit(true) first).
  //  - burn 1006; read back 1007; verify 1009 (skip window 1018, 1023, 1021).
  //  - single commands: 1008 erase (1013, 1014), 1010 lock, 1011 blank check, 1015, 1025, 1026 self tests,
  //    1027 OTP SPI reset, 1028 and 1029 OTP SPI mode (hidden).
  //  - automatic sequence 1000.
  //  - buffer search, fill and statistics: 1084 and FindTimerFired → FindNext, 32774 ClearFind; 1085 and
  //    FillTimerFired → FillBuffer, 32776 clear the buffer window; 1001 data overview.
  //  - rolling code: 1083 and 32771 ToggleRollnumBurning (SetRollnumEnabled shows and stores the switch);
  //    RollnumEditConfirmed → ApplyRollnumEdit(0); 1053 Stepped(±1) → ApplyRollnumEdit(±1).
  //  - CP configuration dialog: 32772.
  //  - Tools dialog: 1043.
}

}  // namespace quillon::ui
