#include "app/cli/cli_commands.h"

#include "app/cli/cli_device.h"
#include "app/cli/cli_cp.h"
#include "app/cli/cli_hash.h"
#include "app/cli/cli_image.h"
#include "app/cli/cli_journal.h"
#include "app/cli/cli_operations.h"

namespace quillon::cli {

const std::vector<CliCommand>& AllCommands() {
  static const std::vector<CliCommand> commands{
      {"command", "command NAME [ARGS]  one programmer command (without NAME: the list)", RunDeviceCommand},
      {"md5", "md5 FILE | md5 --text STRING [--encoding ansi|unicode] [--code-page NAME]", RunMd5Command},
      {"md5list", "md5list generate|verify blocks|lines DATA LIST", RunMd5ListCommand},
      {"convert", "convert IN OUT        open image file IN and save it as OUT (hex, bin, hexbin by extension)", RunConvert},
      {"find", "find FILE PATTERN     open FILE and log every place the hex PATTERN occurs", RunFind},
      {"overview", "overview FILE         open FILE and log how many bits of the image are 1", RunOverview},
      {"rf-addresses", "rf-addresses", RunRfAddressesCommand},
      {"cp", "cp check | cp hash generate|verify [--entries 1,2,3,4,5]  [--cp DIR] [--code-page NAME]", RunCpCommand},
      {"rollnum", "rollnum show | set TEXT | step +1|-1  [--cp DIR] [--code-page NAME]", RunRollnumCommand},
      {"journal", "journal check | export --json  [--cp DIR]   the production journal: prove every code unique",
       RunJournalCommand},
      {"burn", "burn IMAGE            open IMAGE and burn it (\"烧写\"); options: burn --help", RunBurnCommand},
      {"verify", "verify IMAGE          open IMAGE and verify the chip against it (\"校验\")", RunVerifyCommand},
      {"read", "read OUT              read the chip (\"读取\") and save the image as OUT", RunReadCommand},
      {"auto", "auto IMAGE            open IMAGE and run the automatic sequence (\"自动\")", RunAutoCommand},
      {"erase", "erase RANGE | erase --all   erase flash blocks FIRST[-LAST] (\"擦除\")", RunEraseCommand},
      {"lock", "lock                  lock the chip against read-out (\"加密\")", RunLockCommand},
      {"blank-check", "blank-check           check that the chip is blank (\"查空\")", RunBlankCheckCommand},
      {"bist-blank-test", "bist-blank-test       OTP self test \"查空测试\"", RunBistBlankTestCommand},
      {"bist-word-bit-line-test", "bist-word-bit-line-test   OTP self test \"字位线测试\"", RunBistWordBitLineTestCommand},
      {"bist-pre-program-test", "bist-pre-program-test OTP self test \"预编程测试\"", RunBistPreProgramTestCommand},
      {"otp-spi-reset", "otp-spi-reset         \"OTP SPI 复位\"", RunOtpSpiResetCommand},
      {"detect", "detect                detect the chip model and set it (\"芯片检测\")", RunDetectCommand},
      {"chip-id", "chip-id               log the chip identifier", RunChipIdCommand},
      {"version", "version               log the versions of tool and firmware (\"版本信息\")", RunVersionCommand},
  };
  return commands;
}

}  // namespace quillon::cli
