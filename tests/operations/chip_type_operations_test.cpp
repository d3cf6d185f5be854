// Chip type selection, detection, chip identifier and versions against the emulated box.
#include <gtest/gtest.h>

#include "build_version.h"
#include "operations/chip_type.h"
#include "operations_fixture.h"

namespace quillon {
namespace {

// The tool's own version as the versions line shows it: on Windows the file version of the running program's
// version resource, which a test program does not carry (the line then shows an empty text); elsewhere the version
// the tool was built with.
#ifdef _WIN32
constexpr const char* kOwnVersion = "";
#else
constexpr const char* kOwnVersion = kVersionText;
#endif

class ChipTypeTest : public OperationsFixture {
 protected:
  // The codes sent with SetChipType, in order.
  std::vector<int> SentChipTypes() const {
    std::vector<int> codes;
    for (const HidReport& report : box->Sent(CmdCommand::SetChipType)) codes.push_back(report.bytes[kOffsetPayload]);
    return codes;
  }
};

struct EntryCase {
  const char* entry;
  int code;
};
void PrintTo(const EntryCase& c, std::ostream* out) { *out << '"' << c.entry << '"'; }

class ChipTypeEntryTest : public ChipTypeTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ChipTypeEntryTest, SelectionSendsTheEntrysCode) {
  UseBox();
  fields.chipTypeEntry = GetParam().entry;
  EXPECT_TRUE(ops->SelectChipType());
  EXPECT_EQ(SentChipTypes(), std::vector<int>{GetParam().code});
  EXPECT_EQ(ops->ChipType(), GetParam().code);
  EXPECT_EQ(log.Text().substr(0, log.Text().find("\r\n") + 2),
            std::string(kTs) + "设定芯片型号: " + GetParam().entry + " -- 成功！\r\n");
}

INSTANTIATE_TEST_SUITE_P(Entries, ChipTypeEntryTest,
                         ::testing::Values(EntryCase{"None", 0}, EntryCase{"KV5512", 1}, EntryCase{"KV5520", 3},
                                           EntryCase{"XF8M01", 0x81}, EntryCase{"FPGA_KV5512", 1}, EntryCase{"", 0}));

TEST_F(ChipTypeTest, NoneIsLoggedWithItsName) {
  UseBox();
  EXPECT_TRUE(ops->SelectChipType());
  EXPECT_EQ(log.Text(), std::string(kTs) + "设定芯片型号: None -- 成功！\r\n");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ChipTypeTest, Kv5520SetsItsRangeAndReadsTheChipId) {
  UseBox("model = KV5520\nchip_id = 0x0000\n");
  SetRange("0400", "4000", true);
  fields.chipTypeEntry = "KV5520";
  EXPECT_TRUE(ops->SelectChipType());
  EXPECT_EQ(range.startText, "0000");
  EXPECT_EQ(range.lengthText, "128");
  EXPECT_FALSE(range.lengthHex);
  // A chip id of 0 is reported like any other.
  EXPECT_EQ(log.Text(), std::string(kTs) + "设定芯片型号: KV5520 -- 成功！\r\n" + kTs + "CHIP_ID = 0x0000\r\n");
}

TEST_F(ChipTypeTest, Kv5520WithoutProgrammerStillSetsTheFields) {
  UseBox("absent = 1\n");
  SetRange("0400", "4000", true);
  fields.chipTypeEntry = "KV5520";
  EXPECT_FALSE(ops->SelectChipType());
  EXPECT_EQ(range.startText, "0000");
  EXPECT_EQ(range.lengthText, "128");
  EXPECT_FALSE(range.lengthHex);
  EXPECT_EQ(ops->ChipType(), 3);
  EXPECT_EQ(log.Text(), std::string(kTs) + "设定芯片型号: KV5520 -- 失败！\r\n" + kTs + "检测 CHIP_ID 失败！\r\n");
  EXPECT_NE(console.text.find("Unable to open device\n"), std::string::npos);
  EXPECT_TRUE(prompter.messages.empty());  // a missing box shows no message
}

TEST_F(ChipTypeTest, RefusedChipTypeIsLoggedAsFailed) {
  UseBox("deny = set-chip-type\n");
  fields.chipTypeEntry = "XF8M01";
  EXPECT_FALSE(ops->SelectChipType());
  EXPECT_EQ(log.Text(), std::string(kTs) + "设定芯片型号: XF8M01 -- 失败！\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"拒绝执行！"});
}

struct DetectCase {
  const char* ini;
  const char* entry;  // selected afterwards
  int code;           // sent with SetChipType
};
void PrintTo(const DetectCase& c, std::ostream* out) { *out << c.entry; }

class DetectTest : public ChipTypeTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectTest, SelectsTheEntryOfTheModelAndSetsItsCode) {
  UseBox(GetParam().ini);
  EXPECT_TRUE(ops->DetectChipType());
  EXPECT_EQ(fields.chipTypeEntry, GetParam().entry);
  EXPECT_EQ(SentChipTypes(), std::vector<int>{GetParam().code});
  EXPECT_EQ(log.Text().substr(0, log.Text().find("\r\n") + 2), std::string(kTs) + "检测芯片型号成功！\r\n");
}

INSTANTIATE_TEST_SUITE_P(Models, DetectTest,
                         ::testing::Values(DetectCase{"model = KV5512\n", "KV5512", 1},
                                           DetectCase{"model = FPGA_KV5512\n", "FPGA_KV5512", 1},
                                           DetectCase{"model = XF8M01\n", "XF8M01", 0x81},
                                           DetectCase{"model = KV5520\n", "KV5520", 3}));

TEST_F(ChipTypeTest, UnknownModelLeavesNoEntrySelectedAndSendsZero) {
  UseBox("result.detect-chip = 0x22\n");
  fields.chipTypeEntry = "KV5512";
  // A model the tool does not know is a failed detection: nothing may go on as if a known chip were there.
  EXPECT_FALSE(ops->DetectChipType());
  EXPECT_EQ(fields.chipTypeEntry, "");
  EXPECT_EQ(SentChipTypes(), std::vector<int>{0});
  EXPECT_EQ(log.Text(), std::string(kTs) + "检测芯片型号成功！\r\n" + kTs + "设定芯片型号:  -- 成功！\r\n" + kTs +
                            "未知芯片型号：0x22\r\n");
}

TEST_F(ChipTypeTest, Kv5520DetectionLogsDetectionTypeAndIdInOrder) {
  UseBox("model = KV5520\nchip_id = 0xA5C3\n");
  EXPECT_TRUE(ops->DetectChipType());
  EXPECT_EQ(log.Text(), std::string(kTs) + "检测芯片型号成功！\r\n" + kTs + "设定芯片型号: KV5520 -- 成功！\r\n" + kTs +
                            "CHIP_ID = 0xA5C3\r\n");
}

TEST_F(ChipTypeTest, FailedDetectionChangesNothing) {
  for (const char* ini : {"result.detect-chip = 0\n", "deny = detect-chip\n", "absent = 1\n"}) {
    SCOPED_TRACE(ini);
    UseBox(ini);
    const std::size_t mark = log.Text().size();
    fields.chipTypeEntry = "XF8M01";
    EXPECT_FALSE(ops->DetectChipType());
    EXPECT_EQ(fields.chipTypeEntry, "XF8M01");
    EXPECT_TRUE(SentChipTypes().empty());
    EXPECT_EQ(log.Text().substr(mark), std::string(kTs) + "检测芯片型号失败！\r\n");
  }
}

TEST_F(ChipTypeTest, VersionsOfToolAndFirmware) {
  UseBox("firmware_version = QPB 2.1.0\n");
  EXPECT_TRUE(ops->ShowVersions());
  EXPECT_EQ(log.Text(), std::string(kTs) + "上位机软件版本信息：" + kOwnVersion + "\r\n" + kTs +
                            "下位机固件版本信息：QPB 2.1.0\r\n");
  EXPECT_NE(console.text.find("QPB 2.1.0\n"), std::string::npos);
}

TEST_F(ChipTypeTest, FirmwareTextIsReadInTheAnsiCodePage) {
  // "V2 固件" in GBK, as the box answers it.
  UseBox("firmware_version = V2 \xB9\xCC\xBC\xFE\n");
  Workbench gbkBench(WorkbenchSeams{boxSlot, console, prompter, progress, sleeper, image, grid, range, fields, view,
                                    searchFill, clock, settings, CodePage("GBK")});
  EXPECT_TRUE(gbkBench.Device().ShowVersions());
  EXPECT_NE(gbkBench.Log().Text().find("下位机固件版本信息：V2 固件\r\n"), std::string::npos);
  // Bytes the code page cannot read are not copied into the log as they are.
  EXPECT_TRUE(ops->ShowVersions());
  EXPECT_NE(log.Text().find("下位机固件版本信息：V2 ????\r\n"), std::string::npos);
}

TEST_F(ChipTypeTest, FirmwareVersionFailure) {
  UseBox("deny = get-firmware-version\n");
  EXPECT_FALSE(ops->ShowVersions());
  EXPECT_EQ(log.Text(), std::string(kTs) + "上位机软件版本信息：" + kOwnVersion + "\r\n" + kTs +
                            "下位机固件版本信息：获取失败！\r\n");
}

}  // namespace
}  // namespace quillon
