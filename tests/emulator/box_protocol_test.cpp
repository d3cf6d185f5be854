/*
 * Pins down the emulated box's report protocol byte by byte, using hand-built requests sent
 * through the transport interface. Each test makes a temporary folder, writes an emulator.ini
 * where it needs other settings than the defaults, opens the box on that folder and then looks at
 * raw answers. The answers lack the report ID, so their offsets are one lower than in the
 * requests. A denial sets bit 0 of the flags, and a memory read is a stream of answers that ends
 * with count 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "emulator/box_client.h"
#include "support/temp_dir.h"

// The report protocol as the host sees it through the transport seam.
namespace quillon::testing {
namespace {

// One row per model: the name for emulator.ini, the code that chip detection must answer, and the
// chip ID expected when none is configured.
struct ModelCase {
  const char* model;
  std::uint8_t detectCode;
  std::uint16_t defaultChipId;
};

class BoxModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(BoxModelTest, DetectChipAnswersTheModelCodeAndChipIdIsBigEndian) {
  TempDir dir;
  dir.WriteFile("emulator.ini", std::string("model = ") + GetParam().model + "\n");
  BoxClient box(dir.Path());
  ASSERT_TRUE(box.Opened());

  const Answer detect = box.Exchange(BuildRequest(kCmd, 0x02));
  EXPECT_EQ(detect[kAnsLength], 5);
  EXPECT_EQ(detect[kAnsFlags], 0);
  EXPECT_EQ(detect[kAnsCategory], kCmd);
  EXPECT_EQ(detect[kAnsCommand], 0x02);
  EXPECT_EQ(detect[kAnsPayload], GetParam().detectCode);

  const Answer id = box.Exchange(BuildRequest(kCmd, 0x04));
  EXPECT_EQ(id[kAnsLength], 6);
  // The high byte comes first: 0x55 * 256 + 0x12 is 0x5512. The length of 6 is the 4 leading bytes
  // and these two.
  EXPECT_EQ(id[kAnsPayload] * 256 + id[kAnsPayload + 1], GetParam().defaultChipId);
}

// The two KV5512 variants share a chip ID and can be told apart by the detect code alone, 0x01
// against 0x41. The last argument names each case after its model, so a failure shows which one
// broke.
INSTANTIATE_TEST_SUITE_P(AllModels, BoxModelTest,
                         ::testing::Values(ModelCase{"KV5512", 0x01, 0x5512}, ModelCase{"FPGA_KV5512", 0x41, 0x5512},
                                           ModelCase{"KV5520", 0x03, 0x5520}, ModelCase{"XF8M01", 0x81, 0x8101}),
                         [](const auto& testCase) { return std::string(testCase.param.model); });

TEST(BoxProtocol, ConfiguredChipIdAndFirmwareVersionAreAnswered) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "chip_id = 0x1234\nfirmware_version = FW 2.7 build 9\n");
  BoxClient box(dir.Path());

  const Answer id = box.Exchange(BuildRequest(kCmd, 0x04));
  EXPECT_EQ(id[kAnsPayload], 0x12);
  EXPECT_EQ(id[kAnsPayload + 1], 0x34);

  const Answer version = box.Exchange(BuildRequest(kCmd, 0x03));
  const std::string text = "FW 2.7 build 9";
  // The text is sent with its spaces and without a terminator, so 14 characters give a length of
  // 18; the length byte is what tells the reader where the text ends.
  EXPECT_EQ(version[kAnsLength], 4 + text.size());
  EXPECT_EQ(std::string(version.begin() + kAnsPayload, version.begin() + kAnsPayload + static_cast<long>(text.size())),
            text);
}

// A key with nothing after the equals sign counts as an empty version, which leaves the answer
// without payload.
TEST(BoxProtocol, EmptyFirmwareVersionAnswersLengthFour) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "firmware_version =\n");
  BoxClient box(dir.Path());
  EXPECT_EQ(box.Exchange(BuildRequest(kCmd, 0x03))[kAnsLength], 4);
}

// There is no emulator.ini in this folder, so these answers come from the box's defaults.
TEST(BoxProtocol, SelfTestsAndModeCommandsAnswerResultOneByDefault) {
  TempDir dir;
  BoxClient box(dir.Path());
  for (const std::uint8_t command : std::vector<std::uint8_t>{0x01, 0x02, 0x20, 0x30, 0x31, 0x32}) {
    SCOPED_TRACE(static_cast<int>(command));
    const Answer answer = box.Exchange(BuildRequest(kMem, command));
    EXPECT_EQ(answer[kAnsLength], 5);
    EXPECT_EQ(answer[kAnsFlags], 0);
    EXPECT_EQ(answer[kAnsCategory], kMem);
    EXPECT_EQ(answer[kAnsCommand], command);
    EXPECT_EQ(answer[kAnsPayload], 1);
  }
}

// Values may be decimal or hexadecimal, and the override for detect-chip wins over the code that
// belongs to the model.
TEST(BoxProtocol, ResultKeysOverrideTheResultByte) {
  TempDir dir;
  dir.WriteFile("emulator.ini", "result.bist-blank-test = 0\nresult.blank-check = 0x07\nresult.detect-chip = 0x22\n");
  BoxClient box(dir.Path());
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x30))[kAnsPayload], 0);
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x0C))[kAnsPayload], 7);
  EXPECT_EQ(box.Exchange(BuildRequest(kCmd, 0x02))[kAnsPayload], 0x22);
  EXPECT_EQ(box.Exchange(BuildRequest(kMem, 0x31))[kAnsPayload], 1);  // others keep their default
}

// A known code comes back as the result byte. An unknown one is denied, but the answer still names
// the command.
TEST(BoxProtocol, SetChipTypeEchoesKnownCodesAndDeniesOthers) {
  TempDir dir;
  BoxClient box(dir.Path());
  for (const std::uint8_t code : std::vector<std::uint8_t>{0x00, 0x01, 0x03, 0x81}) {
    const Answer answer = box.Exchange(BuildRequest(kCmd, 0x01, {code}));
    EXPECT_EQ(answer[kAnsFlags], 0) << int{code};
    EXPECT_EQ(answer[kAnsCommand], 0x01);
    EXPECT_EQ(answer[kAnsPayload], code);
  }
  const Answer unknown = box.Exchange(BuildRequest(kCmd, 0x01, {0x22}));
  EXPECT_EQ(unknown[kAnsFlags] & 1, 1);
  EXPECT_EQ(unknown[kAnsCommand], 0x01);
}

// Covers unknown commands in both known categories and two other categories. The echo matters
// because the host compares category and command before it looks at the denied bit; without it a
// denial would pass for a read error.
TEST(BoxProtocol, UnknownCommandsAreDeniedWithTheirOwnEcho) {
  TempDir dir;
  BoxClient box(dir.Path());
  const Request requests[] = {BuildRequest(kMem, 0x05), BuildRequest(kCmd, 0x09), BuildRequest(3, 0x01),
                              BuildRequest(0x7F, 0x33)};
  for (const Request& request : requests) {
    const Answer answer = box.Exchange(request);
    EXPECT_EQ(answer[kAnsFlags] & 1, 1);
    EXPECT_EQ(answer[kAnsCategory], request[3]);
    EXPECT_EQ(answer[kAnsCommand], request[4]);
  }
}

TEST(BoxProtocol, ReadOf124BytesArrivesAs52_52_20ThenCountZero) {
  TempDir dir;
  BoxClient box(dir.Path());
  ASSERT_EQ(box.Send(ReadRequest(0x100, 124)), 65);
  // Each address is the previous one plus its count: 0x100 + 52 = 0x134, + 52 = 0x168, + 20 =
  // 0x17C. The closing answer therefore carries the address just past the data.
  const std::uint32_t expected[][2] = {{0x100, 52}, {0x134, 52}, {0x168, 20}, {0x17C, 0}};
  for (const auto& [address, count] : expected) {
    const auto answer = box.Receive();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)[kAnsLength], 12 + count);
    EXPECT_EQ((*answer)[kAnsFlags], 0);
    EXPECT_EQ((*answer)[kAnsCategory], kMem);
    EXPECT_EQ((*answer)[kAnsCommand], 0x03);
    EXPECT_EQ(Be32(*answer, kAnsPayload), address);
    EXPECT_EQ(Be32(*answer, 8), count);
  }
  // Starts at a value that is neither the time-out's 0 nor the error's -1, so the check below
  // proves that the read set it.
  int status = -2;
  EXPECT_FALSE(box.Receive(&status).has_value());
  EXPECT_EQ(status, 0);  // nothing more: a time-out, returned at once
}

// An empty read is accepted and not denied; its one answer repeats the requested address.
TEST(BoxProtocol, ReadOfZeroBytesIsOnlyTheCountZeroAnswer) {
  TempDir dir;
  BoxClient box(dir.Path());
  ASSERT_EQ(box.Send(ReadRequest(0x40, 0)), 65);
  const auto answer = box.Receive();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(Be32(*answer, kAnsPayload), 0x40u);
  EXPECT_EQ(Be32(*answer, 8), 0u);
  EXPECT_FALSE(box.Receive().has_value());
}

TEST(BoxProtocol, WriteIsEchoedAndTheEndMarkerAcknowledged) {
  TempDir dir;
  BoxClient box(dir.Path());
  const Answer echo = box.Exchange(WriteRequest(0x100, {0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(echo[kAnsFlags], 0);
  EXPECT_EQ(echo[kAnsCategory], kMem);
  EXPECT_EQ(echo[kAnsCommand], 0x04);
  EXPECT_EQ(Be32(echo, kAnsPayload), 0x100u);
  EXPECT_EQ(Be32(echo, 8), 3u);

  // The marker's address is the one after the last byte written, 0x100 + 3.
  const Answer end = box.Exchange(EndOfWrite(0x103));
  EXPECT_EQ(end[kAnsFlags], 0);
  EXPECT_EQ(end[kAnsCommand], 0x04);
  EXPECT_EQ(Be32(end, 8), 0u);
  EXPECT_EQ(box.Read(0x100, 3), (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
}

TEST(BoxProtocol, MalformedWritesAreDenied) {
  TempDir dir;
  BoxClient box(dir.Path());
  // The length byte is right here (12 + 52 = 64), so the count alone is at fault; in the next
  // request the count of 3 is right, but the length says 14 instead of 15.
  Request tooMany = MemRequest(0x04, 0, 53, std::vector<std::uint8_t>(52, 0x11));  // count says 53, 52 fit
  Request lengthDisagrees = WriteRequest(0, {1, 2, 3});
  lengthDisagrees[1] = 14;
  for (const Request& request : {tooMany, lengthDisagrees}) {
    const Answer answer = box.Exchange(request);
    EXPECT_EQ(answer[kAnsFlags] & 1, 1);
    EXPECT_EQ(answer[kAnsCommand], 0x04);
  }
  // The cells still read 0, so a denied write stores nothing, not even the bytes that did arrive.
  EXPECT_EQ(box.Read(0, 3), (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(BoxProtocol, ReadsAndWritesPastTheMemoryEndAreDenied) {
  TempDir dir;  // KV5512: 32 KiB
  BoxClient box(dir.Path());
  // The memory ends at 0x8000, and 0x7FF0 + 0x11 is 0x8001, one byte too far. The next request
  // would come out at 0x10 if the sum were cut to 32 bits.
  EXPECT_EQ(box.Exchange(ReadRequest(0x7FF0, 0x11))[kAnsFlags] & 1, 1);
  EXPECT_EQ(box.Exchange(ReadRequest(0xFFFFFFF0, 0x20))[kAnsFlags] & 1, 1);  // no wrap-round
  EXPECT_EQ(box.Exchange(WriteRequest(0x7FFF, {1, 2}))[kAnsFlags] & 1, 1);
  EXPECT_EQ(box.Read(0x7FF0, 0x10).size(), 0x10u);  // the last bytes themselves are fine
  EXPECT_EQ(box.Exchange(WriteRequest(0x7FFF, {1}))[kAnsFlags] & 1, 0);
}

TEST(BoxProtocol, ShortReadBufferGetsTheFirstBytes) {
  TempDir dir;
  BoxClient box(dir.Path());
  ASSERT_EQ(box.Send(BuildRequest(kCmd, 0x02)), 65);
  std::uint8_t head[4]{};
  // Calls the transport directly because the client's Receive asks for 64 bytes. Four bytes hold
  // length, flags, category and command, so the payload is cut off and the return value is the
  // number handed over.
  EXPECT_EQ(box.Transport().ReadTimeout(head, sizeof head, 30000), 4);
  EXPECT_EQ(head[3], 0x02);
}

}  // namespace
}  // namespace quillon::testing
