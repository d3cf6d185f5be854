/*
 * Describes eight device commands as constants that pair a button id with the function to run and
 * the texts to show, and gathers pointers to them in one table. Code that handles these commands
 * can walk the table or name a single constant, and either way it reaches the same object, since
 * inline constexpr variables have one address across the program.
 */
#pragma once

#include <array>
#include <cstdint>

#include "device/command_operations.h"
#include "platform/text_catalog.h"

// The single commands judged by their result byte, each with the log label of its verdict line
// ("查空成功！", "加密失败！", ...). Three labels differ from their button captions.
namespace quillon {

// Filled by position in the constants below. Both texts are const char*, so swapping caption and
// label would still compile.
struct LabelledCommand {
  int buttonId;
  const char* caption;  // the button's caption
  // Gives two things back: the bool it returns and the result it fills in through the reference.
  bool (*operation)(DeviceSeams& seams, std::uint32_t& result);
  const char* label;  // the log label
};

inline constexpr LabelledCommand kLockCommand{1010, QUILLON_TEXT("加密"), Lock, QUILLON_TEXT("加密")};
inline constexpr LabelledCommand kBlankCheckCommand{1011, QUILLON_TEXT("查空"), BlankCheck, QUILLON_TEXT("查空")};
inline constexpr LabelledCommand kBistBlankTestCommand{1015, QUILLON_TEXT("查空测试"), BistBlankTest,
                                                       QUILLON_TEXT("查空测试")};
// One of the three whose log label is longer than the caption; the others are 1028 and 1029.
inline constexpr LabelledCommand kBistWordBitLineTestCommand{1025, QUILLON_TEXT("字位线测试"), BistWordBitLineTest,
                                                             QUILLON_TEXT("字位线完整性测试")};
inline constexpr LabelledCommand kBistPreProgramTestCommand{1026, QUILLON_TEXT("预编程测试"), BistPreProgramTest,
                                                            QUILLON_TEXT("预编程测试")};
inline constexpr LabelledCommand kOtpSpiResetCommand{1027, QUILLON_TEXT("OTP SPI 复位"), OtpSpiReset,
                                                     QUILLON_TEXT("OTP SPI 复位")};
inline constexpr LabelledCommand kEnterOtpSpiModeCommand{1028, QUILLON_TEXT("进入 OTP SPI 模式"), EnterOtpSpiMode,
                                                         QUILLON_TEXT("进入 OTP SPI 操作模式")};
inline constexpr LabelledCommand kExitOtpSpiModeCommand{1029, QUILLON_TEXT("退出 OTP SPI 模式"), ExitOtpSpiMode,
                                                        QUILLON_TEXT("退出 OTP SPI 操作模式")};

// The ids have gaps (1011 is followed by 1015), so find an entry by comparing buttonId, not by
// computing an index. Keep the count in step with the list: a larger one would leave null pointers
// at the end.
inline constexpr std::array<const LabelledCommand*, 8> kLabelledCommands{&kLockCommand,
                                                                         &kBlankCheckCommand,
                                                                         &kBistBlankTestCommand,
                                                                         &kBistWordBitLineTestCommand,
                                                                         &kBistPreProgramTestCommand,
                                                                         &kOtpSpiResetCommand,
                                                                         &kEnterOtpSpiModeCommand,
                                                                         &kExitOtpSpiModeCommand};

}  // namespace quillon
