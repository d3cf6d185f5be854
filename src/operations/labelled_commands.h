#pragma once

#include <array>
#include <cstdint>

#include "device/command_operations.h"

// The single commands judged by their result byte, each with the log label of its verdict line
// ("查空成功！", "加密失败！", ...). Three labels differ from their button captions.
namespace quillon {

struct LabelledCommand {
  int buttonId;
  const char* caption;  // the button's caption
  bool (*operation)(DeviceSeams& seams, std::uint32_t& result);
  const char* label;  // the log label
};

inline constexpr LabelledCommand kLockCommand{1010, "加密", Lock, "加密"};
inline constexpr LabelledCommand kBlankCheckCommand{1011, "查空", BlankCheck, "查空"};
inline constexpr LabelledCommand kBistBlankTestCommand{1015, "查空测试", BistBlankTest, "查空测试"};
inline constexpr LabelledCommand kBistWordBitLineTestCommand{1025, "字位线测试", BistWordBitLineTest,
                                                             "字位线完整性测试"};
inline constexpr LabelledCommand kBistPreProgramTestCommand{1026, "预编程测试", BistPreProgramTest, "预编程测试"};
inline constexpr LabelledCommand kOtpSpiResetCommand{1027, "OTP SPI 复位", OtpSpiReset, "OTP SPI 复位"};
inline constexpr LabelledCommand kEnterOtpSpiModeCommand{1028, "进入 OTP SPI 模式", EnterOtpSpiMode,
                                                         "进入 OTP SPI 操作模式"};
inline constexpr LabelledCommand kExitOtpSpiModeCommand{1029, "退出 OTP SPI 模式", ExitOtpSpiMode,
                                                        "退出 OTP SPI 操作模式"};

inline constexpr std::array<const LabelledCommand*, 8> kLabelledCommands{&kLockCommand,
                                                                         &kBlankCheckCommand,
                                                                         &kBistBlankTestCommand,
                                                                         &kBistWordBitLineTestCommand,
                                                                         &kBistPreProgramTestCommand,
                                                                         &kOtpSpiResetCommand,
                                                                         &kEnterOtpSpiModeCommand,
                                                                         &kExitOtpSpiModeCommand};

}  // namespace quillon
