// Boxes and chips that misbehave as real ones do, end to end through quillon-cli: each used to pass a chip that was
// not checked or not written. Every case must now fail the operation, with its log line and exit status 1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/text_format.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::TempDir;

constexpr std::size_t kKv5512Size = 32 * 1024;

// 52 bytes 1, 2, ..., 52 from address 0, as an Intel HEX file.
std::string Hex52() {
  std::string line = ":34000000";
  int sum = 0x34;
  for (int i = 1; i <= 52; ++i) {
    line += StrFormat("%02X", i);
    sum += i;
  }
  return line + StrFormat("%02X", (0x100 - (sum & 0xFF)) & 0xFF) + "\r\n:00000001FF\r\n";
}

std::string ImageCells() {
  std::string cells;
  for (int i = 1; i <= 52; ++i) cells += static_cast<char>(i);
  return cells;
}

enum class ChipState { Blank, HoldsImage, ImageWithByte40Changed, OtherContent, Locked };

struct FaultCase {
  const char* name;
  const char* ini;
  ChipState chip;
  const char* arguments;  // after "--emulate box --trace"
  int exitCode;
  const char* out;  // a line of the operation log
  const char* err;  // a console line or message on standard error (empty: not looked at)
};

class CliBoxFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  TempDir dir;

  testing::CliRun Run(const std::string& arguments) const {
    std::vector<std::string> words{"--emulate", "box", "--trace"};
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    return testing::RunCli(words, testing::CliRunOptions{dir.Path(), dir.Path(), std::nullopt});
  }
  void PutChip(ChipState state) const {
    std::string cells(kKv5512Size, '\0');
    switch (state) {
      case ChipState::Blank:
        return;
      case ChipState::Locked:
        dir.WriteFile("box/state.ini", "locked = 1\n");
        return;
      case ChipState::HoldsImage:
        cells.replace(0, 52, ImageCells());
        break;
      case ChipState::ImageWithByte40Changed:
        cells.replace(0, 52, ImageCells());
        cells[40] = '\x7F';
        break;
      case ChipState::OtherContent:
        cells.replace(0, 52, std::string(52, '\xFF'));
        break;
    }
    dir.WriteFile("box/memory.bin", cells);
  }
};

TEST_P(CliBoxFaultTest, OperationFailsWithItsLineAndExitStatus) {
  const FaultCase& c = GetParam();
  dir.WriteFile("a.hex", Hex52());
  // A silent box keeps the host waiting only briefly here.
  dir.WriteFile("box/emulator.ini", std::string("silent_timeout_ms = 20\n") + c.ini);
  PutChip(c.chip);
  const testing::CliRun run = Run(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
  if (*c.err != '\0') {
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err.substr(0, 4000);
  }
}

const FaultCase kFaultCases[] = {
    // A chunk answered in two pieces is compared in full: the difference in the second piece is found.
    {"SplitAnswersAreComparedInFull", "split_answers = 26\n", ChipState::ImageWithByte40Changed, "verify a.hex", 1,
     "校验失败！\r\n", "(addr | mem_data | buffer_data): 00000028 | 7F | 29"},
    {"SplitAnswersOfAnEqualChipPass", "split_answers = 26\n", ChipState::HoldsImage, "verify a.hex", 0,
     "校验成功！\r\n", ""},
    // A KV5520 selected over a larger chip: the box serves 20 of the 52 bytes asked for, then ends the read.
    {"FewerBytesThanAskedFail", "", ChipState::Blank, "verify a.hex --chip KV5520 --start 3FEC --length 52", 1,
     "校验失败！\r\n", "Read fails at 00004000: the box ended the read after 20 of 52 bytes."},
    // Answers of one byte: nothing the box says is taken, the burn writes nothing.
    {"ShortAnswersFailTheBurn", "short_answers = 1\n", ChipState::Blank, "burn a.hex", 1,
     "警告！ 读取芯片失败，无法检查能否写入，不烧写。\r\n", "Short report: 1 of 64 bytes."},
    {"StuckBitFailsTheVerify", "stuck_bits = 0x10:0x01\n", ChipState::Blank, "auto a.hex", 1, "校验失败！\r\n",
     "00000010 | 10 | 11"},
    {"BlankSelfTestSeesAProgrammedChip", "", ChipState::HoldsImage, "auto a.hex --chip KV5512", 1, "查空测试失败！\r\n",
     ""},
    {"BurnOverOtherContentIsRefused", "", ChipState::OtherContent, "burn a.hex", 1,
     "警告！ 芯片不能写成此映像：自 00000000 起共 52 个单元写不成", ""},
    {"BurnOverTheSameImageIsSkipped", "", ChipState::HoldsImage, "burn a.hex", 1, "芯片已有此映像，不再烧写。\r\n", ""},
    {"LockedChipIsNotBurntUnchecked", "", ChipState::Locked, "burn a.hex", 1,
     "警告！ 芯片拒绝读出（已加密），无法检查能否写入，不烧写。\r\n", ""},
    {"LockedChipIsBurntWithForce", "", ChipState::Locked, "burn a.hex --force", 0, "实际写入字节数：52，成功！\r\n",
     ""},
    {"UnknownModelFailsDetect", "result.detect-chip = 0x22\n", ChipState::Blank, "detect", 1, "未知芯片型号：0x22\r\n",
     ""},
    {"UnreadableChipIdFailsDetect", "model = KV5520\ndeny = get-chip-id\n", ChipState::Blank, "detect", 1,
     "检测 CHIP_ID 失败！\r\n", ""},
    {"UnreadableChipIdStopsTheBurn", "deny = get-chip-id\n", ChipState::Blank, "burn a.hex --chip KV5520", 1,
     "检测 CHIP_ID 失败！\r\n", "nothing else was done"},
    {"BoxUnpluggedAtOnceAnswersNothing", "unplug_after = 0\n", ChipState::Blank, "detect", 1, "检测芯片型号失败！\r\n",
     ""},
    // A range past the chip's end is refused before anything is written, --force or not: with the model's size, or,
    // with no model chosen, told apart from a locked chip.
    {"RangePastTheModelsEndIsRefused", "", ChipState::Blank, "burn a.hex --chip KV5512 --length 65536 --force", 1,
     "警告！ 范围超出芯片容量：KV5512 容量 32768 字节（00000000 - 00007FFF），烧写范围 00000000 - "
     "0000FFFF，不烧写。\r\n",
     ""},
    {"RangePastTheChipsEndIsNotALock", "", ChipState::Blank, "burn a.hex --length 65536 --force", 1,
     "编程器却拒绝读出烧写范围 00000000 - 0000FFFF，范围超出芯片末尾（未选芯片型号，容量未知），不烧写。\r\n", ""},
    {"AutoRefusesARangePastTheEnd", "", ChipState::Blank, "auto a.hex --chip KV5512 --start 7FF0 --length 52", 1,
     "烧写范围 00007FF0 - 00008023，不烧写。\r\n", ""},
    // A verify that runs past the model's end says so instead of leaving a fault in the chip to be looked for.
    {"VerifyPastTheModelsEndSaysSo", "", ChipState::Blank, "verify a.hex --chip KV5520 --start 3FEC --length 52", 1,
     "警告！ 范围超出芯片容量：KV5520 容量 16384 字节（00000000 - 00003FFF），校验范围 00003FEC - 0000401F。\r\n", ""},
    // A box unplugged after the check's read and 18 data reports: 936 bytes are in the chip.
    {"BoxUnpluggedMidBurnIsReported", "unplug_after = 19\n", ChipState::Blank, "burn a.hex --length 4096", 1,
     "实际写入字节数：0，失败！\r\n",
     "警告！ 编程器无应答（已拔出或不再回答），写入中断：编程器已确认 936 "
     "字节，芯片已部分写入，不能再当空白芯片使用。"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, CliBoxFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quillon
