/*
 * Describes the main window as constant tables: its controls with their places and captions, the
 * entries of its combo boxes and the menus of its split buttons. The tables are tied together by
 * control id, so an id used for list entries or a menu must also have a row in kControls. Nothing
 * here creates a widget; callers get read-only views of the tables, or look up one control with
 * FindControlSpec.
 */
#include "ui/main_window_layout.h"

#include <array>

#include "device/chip_models.h"
#include "ui/ui_text.h"

namespace quillon::ui {

namespace {

using K = ControlKind;

// After id, kind and caption come x, y, width, height and the style flags, which are combined with
// "|". Coordinates count from the window's origin, not from a surrounding group box: the box at
// (0, 60), 162 wide and 114 high, encloses kBurn at (6, 72), so moving a box means moving its
// controls too. The right column ends at x = 492 throughout: 306 + 186 for the rolling code group
// and the progress bar, 168 + 324 for the grid and the log. Rows with id 0 are labels and group
// boxes that cannot be looked up individually. kLeaveOtpSpi and kEnterOtpSpi overlap, and both
// start hidden.
constexpr std::array kControls{
    ControlSpec{id::kChipType, K::DropList, "", 6, 7, 90, 30, 0},
    ControlSpec{id::kDetectChip, K::Button, QUILLON_TEXT("芯片检测"), 102, 6, 50, 14, 0},
    ControlSpec{id::kOptions, K::Button, QUILLON_TEXT("选项"), 168, 6, 60, 14, 0},
    ControlSpec{id::kTools, K::Button, QUILLON_TEXT("工具"), 240, 6, 60, 14, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("起始地址(Hex)"), 168, 24, 46, 8, 0},
    ControlSpec{id::kStartAddress, K::DropCombo, "", 168, 37, 60, 30, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("数据长度"), 240, 24, 28, 8, 0},
    ControlSpec{id::kLengthHex, K::CheckBox, "Hex", 276, 24, 28, 10, 0},
    ControlSpec{id::kLength, K::DropCombo, "", 240, 37, 60, 30, 0},
    ControlSpec{id::kRollnumGroup, K::GroupBox, QUILLON_TEXT("待烧滚码区"), 306, 0, 186, 54, kStyleCentredCaption},
    ControlSpec{id::kRollnumBurning, K::SplitButton, QUILLON_TEXT(" 滚码烧录 [  ]"), 312, 6, 60, 14, kStyleTextLeft},
    ControlSpec{0, K::Label, QUILLON_TEXT("下一个滚码"), 312, 24, 52, 8, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("RF同步码4B"), 366, 24, 40, 8, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("RF同步码3B"), 408, 24, 46, 8, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("保留"), 456, 24, 30, 8, 0},
    ControlSpec{id::kNextRollnum, K::Edit, "", 312, 36, 42, 14, kStyleUpperCase | kStyleRightAligned},
    ControlSpec{id::kRollnumSpin, K::Spin, "", 354, 36, 10, 14, 0},
    ControlSpec{id::kSync4, K::Edit, "", 366, 36, 40, 14, kStyleRightAligned | kStyleDisabled},
    ControlSpec{id::kSync3, K::Edit, "", 408, 36, 30, 14, kStyleRightAligned | kStyleDisabled},
    ControlSpec{id::kReserved, K::Edit, "", 440, 36, 47, 14, kStyleRightAligned | kStyleDisabled},
    ControlSpec{id::kOpenFile, K::DefaultButton, QUILLON_TEXT("打开文件"), 6, 36, 50, 14, 0},
    ControlSpec{id::kSaveFile, K::Button, QUILLON_TEXT("另存文件"), 66, 36, 50, 14, 0},
    ControlSpec{0, K::GroupBox, QUILLON_TEXT("OTP/Flash 操作"), 0, 60, 162, 114, 0},
    ControlSpec{id::kBurn, K::Button, QUILLON_TEXT("烧写"), 6, 72, 50, 14, 0},
    ControlSpec{id::kRead, K::Button, QUILLON_TEXT("读取"), 66, 72, 50, 14, 0},
    ControlSpec{id::kVerify, K::Button, QUILLON_TEXT("校验"), 6, 90, 50, 14, 0},
    ControlSpec{id::kLock, K::Button, QUILLON_TEXT("加密"), 66, 90, 50, 14, 0},
    ControlSpec{id::kErase, K::Button, QUILLON_TEXT("擦除"), 6, 108, 50, 14, 0},
    ControlSpec{id::kEraseBlocks, K::Edit, "", 66, 108, 50, 14, 0},
    ControlSpec{id::kEraseAll, K::CheckBox, QUILLON_TEXT("全部块"), 120, 110, 37, 10, 0},
    ControlSpec{id::kBlankCheck, K::Button, QUILLON_TEXT("查空"), 6, 126, 50, 14, 0},
    ControlSpec{id::kAuto, K::Button, QUILLON_TEXT("自动"), 66, 126, 50, 14, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("从"), 24, 144, 10, 8, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("到"), 84, 144, 10, 8, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("－"), 58, 158, 8, 8, 0},
    ControlSpec{id::kSkipFrom, K::DropCombo, "", 6, 156, 50, 30, 0},
    ControlSpec{id::kSkipTo, K::DropCombo, "", 66, 156, 50, 30, 0},
    ControlSpec{id::kSkipEnabled, K::CheckBox, QUILLON_TEXT("校验忽略"), 120, 157, 43, 10, 0},
    ControlSpec{0, K::GroupBox, QUILLON_TEXT("OTP 内建自测试"), 0, 180, 162, 48, 0},
    ControlSpec{id::kBlankTest, K::Button, QUILLON_TEXT("查空测试"), 6, 193, 50, 14, 0},
    ControlSpec{id::kWordBitLineTest, K::Button, QUILLON_TEXT("字位线测试"), 66, 193, 50, 14, 0},
    ControlSpec{id::kPreProgramTest, K::Button, QUILLON_TEXT("预编程测试"), 6, 210, 50, 14, 0},
    ControlSpec{id::kOtpSpiReset, K::Button, QUILLON_TEXT("OTP SPI 复位"), 66, 210, 50, 14, 0},
    ControlSpec{0, K::GroupBox, QUILLON_TEXT("缓冲区操作"), 0, 234, 162, 66, 0},
    ControlSpec{id::kFill, K::SplitButton, QUILLON_TEXT("填充"), 6, 246, 50, 14, 0},
    ControlSpec{id::kFillValue, K::DropCombo, "", 66, 247, 48, 30, kStyleSorted},
    ControlSpec{id::kUsedCellsOnly, K::CheckBox, QUILLON_TEXT("已用单元"), 120, 248, 43, 10, 0},
    ControlSpec{id::kFind, K::SplitButton, QUILLON_TEXT("查找"), 6, 264, 50, 14, 0},
    ControlSpec{id::kFindPattern, K::DropCombo, "", 66, 265, 90, 30, 0},
    ControlSpec{id::kOverview, K::Button, QUILLON_TEXT("数据概况"), 6, 282, 50, 14, 0},
    ControlSpec{id::kVersions, K::Button, QUILLON_TEXT("版本信息"), 6, 324, 50, 14, 0},
    ControlSpec{id::kLeaveOtpSpi, K::Button, QUILLON_TEXT("退出 OTP SPI 模式"), 66, 324, 72, 14, kStyleHidden},
    ControlSpec{id::kEnterOtpSpi, K::Button, QUILLON_TEXT("进入 OTP SPI 模式"), 90, 324, 70, 14, kStyleHidden},
    ControlSpec{0, K::Label, QUILLON_TEXT("缓冲区"), 168, 54, 22, 8, 0},
    ControlSpec{id::kProductionTally, K::Label, "", 306, 55, 186, 8, 0},
    ControlSpec{id::kGrid, K::ListView, "", 168, 66, 324, 180, 0},
    ControlSpec{0, K::Label, QUILLON_TEXT("输出"), 168, 252, 15, 8, 0},
    ControlSpec{id::kProgress, K::ProgressBar, "", 306, 252, 186, 7, 0},
    ControlSpec{id::kLog, K::LogEdit, "", 168, 264, 324, 78, 0},
};

// Start addresses are hex digits without a prefix, while the lengths below are decimal: "0400"
// here is the same number as "1024" there. The array sizes are spelled out, so raising one without
// adding a string leaves a null pointer at its end.
constexpr std::array<const char*, 6> kStartEntries{"0000", "0400", "0800", "1000", "2000", "4000"};
constexpr std::array<const char*, 6> kLengthEntries{"0", "1024", "2048", "4096", "8192", "16384"};
// This and the entry below lie in one row of the hex grid: 0x1FF0 / 16 and 0x1FFF / 16 are both
// 511.
constexpr std::array<const char*, 1> kSkipFromEntries{"1FF0"};
constexpr std::array<const char*, 1> kSkipToEntries{"1FFF"};
constexpr std::array<const char*, 2> kFillEntries{"00", "FF"};
// The first entry is a bracketed command text, not a byte pattern, so code that parses the chosen
// entry as hex has to tell it apart first.
constexpr std::array<const char*, 5> kFindEntries{QUILLON_TEXT("<清除查找>"), "00", "00 00", "FF", "FF FF"};
// The chip model table's names, in its order (the names are literals, so each view ends in a NUL).
constexpr auto kChipTypeEntries = [] {
  // Sized from the model table, so a chip added there appears here by itself, and an index in this
  // list is also the index in kChipModels.
  std::array<const char*, kChipModels.size()> names{};
  for (std::size_t i = 0; i < kChipModels.size(); ++i) names[i] = kChipModels[i].name.data();
  return names;
}();

// Each DropList and DropCombo of kControls has one row here; a new one needs its own row to be
// given entries. kFillValue carries kStyleSorted, and its entries are already in ascending order.
constexpr std::array kListEntries{
    ListEntriesSpec{id::kChipType, kChipTypeEntries}, ListEntriesSpec{id::kStartAddress, kStartEntries},
    ListEntriesSpec{id::kLength, kLengthEntries},     ListEntriesSpec{id::kSkipFrom, kSkipFromEntries},
    ListEntriesSpec{id::kSkipTo, kSkipToEntries},     ListEntriesSpec{id::kFillValue, kFillEntries},
    ListEntriesSpec{id::kFindPattern, kFindEntries},
};

// The first id names the split button that owns the item, the second the item itself.
// kRollnumBurning owns two items, kFind and kFill one each, which covers the three split buttons
// of kControls.
constexpr std::array kMenuItems{
    MenuItemSpec{id::kRollnumBurning, id::kMenuRollnumBurning, QUILLON_TEXT("滚码烧录"), true},
    MenuItemSpec{id::kRollnumBurning, id::kMenuCpConfig, QUILLON_TEXT("滚码烧录与CP配置文件设置"), false},
    MenuItemSpec{id::kFind, id::kMenuClearFind, QUILLON_TEXT("清除查找"), false},
    MenuItemSpec{id::kFill, id::kMenuClearBuffer, QUILLON_TEXT("清除缓冲区"), false},
};

}  // namespace

// The three views point at constants that live as long as the program, so a caller may keep them.
std::span<const ControlSpec> MainWindowControls() { return kControls; }
std::span<const ListEntriesSpec> MainWindowListEntries() { return kListEntries; }
std::span<const MenuItemSpec> MainWindowMenuItems() { return kMenuItems; }

// Walks the table from the top and returns the first row with that id, or null when none has it,
// so callers must test the result. Id 0 is shared: asking for it yields the first unnamed label,
// the caption of the start address, whichever one was meant. The pointer refers to the table
// itself and must not be deleted.
const ControlSpec* FindControlSpec(int controlId) {
  for (const ControlSpec& spec : kControls) {
    if (spec.id == controlId) return &spec;
  }
  return nullptr;
}

}  // namespace quillon::ui
