#pragma once

#include <span>

// The main window's controls as data: id, kind, caption and place in dialog units, in tab order. The window is
// built from this table, the wiring finds controls by these ids, and the tests check the window against it.
namespace quillon::ui {

namespace id {
inline constexpr int kAuto = 1000;
inline constexpr int kOverview = 1001;
inline constexpr int kChipType = 1002;
inline constexpr int kDetectChip = 1003;
inline constexpr int kOpenFile = 1004;
inline constexpr int kSaveFile = 1005;
inline constexpr int kBurn = 1006;
inline constexpr int kRead = 1007;
inline constexpr int kErase = 1008;
inline constexpr int kVerify = 1009;
inline constexpr int kLock = 1010;
inline constexpr int kBlankCheck = 1011;
inline constexpr int kLog = 1012;
inline constexpr int kEraseBlocks = 1013;
inline constexpr int kEraseAll = 1014;
inline constexpr int kBlankTest = 1015;
inline constexpr int kStartAddress = 1016;
inline constexpr int kLength = 1017;
inline constexpr int kSkipFrom = 1018;
inline constexpr int kProgress = 1019;
inline constexpr int kSkipEnabled = 1021;
inline constexpr int kGrid = 1022;
inline constexpr int kSkipTo = 1023;
inline constexpr int kWordBitLineTest = 1025;
inline constexpr int kPreProgramTest = 1026;
inline constexpr int kOtpSpiReset = 1027;
inline constexpr int kEnterOtpSpi = 1028;
inline constexpr int kLeaveOtpSpi = 1029;
inline constexpr int kFillValue = 1031;
inline constexpr int kUsedCellsOnly = 1032;
inline constexpr int kOptions = 1033;
inline constexpr int kVersions = 1036;
inline constexpr int kFindPattern = 1038;
inline constexpr int kLengthHex = 1039;
inline constexpr int kSync4 = 1040;
inline constexpr int kSync3 = 1041;
inline constexpr int kReserved = 1042;
inline constexpr int kTools = 1043;
inline constexpr int kNextRollnum = 1051;
inline constexpr int kRollnumSpin = 1053;
inline constexpr int kRollnumBurning = 1083;
inline constexpr int kFind = 1084;
inline constexpr int kFill = 1085;
// This station's passed / failed / interrupted chips since the start, under the rolling-code group.
inline constexpr int kProductionTally = 1090;
// The rolling-code group: its caption says where the codes come from.
inline constexpr int kRollnumGroup = 1091;
// Commands of the split buttons' drop-down menus.
inline constexpr int kMenuRollnumBurning = 32771;
inline constexpr int kMenuCpConfig = 32772;
inline constexpr int kMenuClearFind = 32774;
inline constexpr int kMenuClearBuffer = 32776;
// The window menu's About command.
inline constexpr int kAbout = 16;
}  // namespace id

enum class ControlKind {
  Label,
  GroupBox,
  Button,
  DefaultButton,
  SplitButton,
  CheckBox,
  DropList,   // list-only combo box
  DropCombo,  // editable combo box
  Edit,
  Spin,
  ListView,
  ProgressBar,
  LogEdit,  // multi-line, read-only, both scroll bars
};

// Style bits of a control.
inline constexpr unsigned kStyleHidden = 1U << 0;
inline constexpr unsigned kStyleDisabled = 1U << 1;
inline constexpr unsigned kStyleRightAligned = 1U << 2;
inline constexpr unsigned kStyleUpperCase = 1U << 3;
inline constexpr unsigned kStyleSorted = 1U << 4;
inline constexpr unsigned kStyleTextLeft = 1U << 5;
inline constexpr unsigned kStyleCentredCaption = 1U << 6;

struct ControlSpec {
  int id;  // 0 for labels and group boxes
  ControlKind kind;
  const char* caption;  // UTF-8; empty for controls without one
  int x;
  int y;
  int width;
  int height;  // for combo boxes the height of the dropped list, as in a dialog template
  unsigned style;
};

struct ListEntriesSpec {
  int id;
  std::span<const char* const> entries;
};

struct MenuItemSpec {
  int buttonId;  // the split button whose drop-down holds the item
  int commandId;
  const char* caption;
  bool checkable;
};

// The client area in dialog units.
inline constexpr int kMainWindowWidth = 498;
inline constexpr int kMainWindowHeight = 342;

std::span<const ControlSpec> MainWindowControls();
std::span<const ListEntriesSpec> MainWindowListEntries();
std::span<const MenuItemSpec> MainWindowMenuItems();
// The entry of `id` in the table, or nullptr.
const ControlSpec* FindControlSpec(int id);

}  // namespace quillon::ui
