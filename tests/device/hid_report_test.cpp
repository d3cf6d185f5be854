/*
 * Checks the report layer from the bottom up: building a 65-byte report, dumping it as text,
 * sending and receiving it, and taking the result out of an answer. Builders fill a HidReport with
 * the report ID at byte 0, then length, flags, category, command and payload. The exchange tests
 * queue answers in a scripted transport and compare the status and the exact console text.
 * ReceiveReport puts the answer into the buffer that held the request, so one report object
 * carries an exchange from sending to its result.
 */
#include "device/hid_report.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "scripted_transport.h"

namespace quillon {
namespace {

using testing::DataAnswer;
using testing::DeviceRig;
using testing::EchoOf;
using testing::MakeAnswer;

constexpr auto kMem = static_cast<std::uint8_t>(ReportCategory::Mem);

// The length byte counts itself, the flags, the header and the data, but not the report ID: 2 + 10
// + 52 = 64 just fits, while 2 + 10 + 53 = 65 is refused. The header begins with category and
// command, so an empty one is refused as well.
TEST(BuildReportTest, SizeLimits) {
  struct Case {
    std::size_t headerSize;
    std::size_t dataSize;
    bool ok;
    std::uint8_t length;
  };
  const Case cases[] = {
      {2, 0, true, 4},   {2, 60, true, 64}, {10, 52, true, 64}, {10, 53, false, 0},
      {2, 61, false, 0}, {0, 0, false, 0},  {0, 5, false, 0},  // no header at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.headerSize << "+" << c.dataSize);
    std::vector<std::uint8_t> header(c.headerSize, 0x11);
    std::vector<std::uint8_t> data(c.dataSize, 0x22);
    HidReport report;
    // Stale values go in first to prove that the builder resets length and flags even when it
    // refuses.
    report.bytes[kOffsetLength] = 0x77;
    report.bytes[kOffsetFlags] = 0x01;
    EXPECT_EQ(BuildReport(report, header, data), c.ok);
    EXPECT_EQ(report.Length(), c.length);
    EXPECT_EQ(report.Flags(), 0);
    if (c.ok) {
      EXPECT_EQ(report.bytes[3], 0x11);
      EXPECT_EQ(report.bytes[3 + c.headerSize - 1], 0x11);
      if (c.dataSize > 0) {
        EXPECT_EQ(report.bytes[3 + c.headerSize], 0x22);
        // For a header of 10 and data of 52 this is index 3 + 10 + 52 - 1 = 64, the last byte of
        // the buffer.
        EXPECT_EQ(report.bytes[3 + c.headerSize + c.dataSize - 1], 0x22);
      }
    } else {
      EXPECT_EQ(report.bytes[3], 0);  // nothing built
    }
  }
}

TEST(BuildReportTest, MemRequests) {
  HidReport read;
  ASSERT_TRUE(BuildMemReadRequest(read, 0x12345678, 0x9ABC));
  // Length 12 covers length, flags, category, command and two four-byte numbers. Both numbers are
  // big-endian, so the count 0x9ABC is padded in front to 0, 0, 0x9A, 0xBC.
  const std::array<std::uint8_t, 13> expectedRead{0, 12, 0, 1, 3, 0x12, 0x34, 0x56, 0x78, 0, 0, 0x9A, 0xBC};
  EXPECT_TRUE(std::equal(expectedRead.begin(), expectedRead.end(), read.bytes.begin()));

  // One byte more than a report can carry: the first 52 fill a report to its last byte, and the
  // whole array must be refused further down.
  std::array<std::uint8_t, 53> data{};
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  HidReport full;
  ASSERT_TRUE(BuildMemWriteRequest(full, 0x100, std::span(data.data(), 52)));
  EXPECT_EQ(full.Length(), 64);
  EXPECT_EQ(full.Count(), 52u);
  EXPECT_EQ(full.Address(), 0x100u);
  EXPECT_EQ(full.bytes[13], 1);
  EXPECT_EQ(full.bytes[64], 52);

  // A write without data is valid; its count of 0 makes it the end-of-write marker, and its length
  // stays at the bare 12.
  HidReport marker;
  ASSERT_TRUE(BuildMemWriteRequest(marker, 0x168, {}));
  EXPECT_EQ(marker.Length(), 12);
  EXPECT_EQ(marker.Count(), 0u);
  EXPECT_EQ(marker.Command(), static_cast<std::uint8_t>(MemCommand::MemWrite));

  HidReport tooMany;
  EXPECT_FALSE(BuildMemWriteRequest(tooMany, 0, data));
  EXPECT_EQ(tooMany.Length(), 0);
}

TEST(DumpReportTest, WriteRequestWithData) {
  testing::RecordingConsole console;
  HidReport report;
  const std::array<std::uint8_t, 3> data{0xAA, 0xBB, 0xCC};
  ASSERT_TRUE(BuildMemWriteRequest(report, 0x100, data));
  DumpReport(console, report, Direction::HostToDevice);
  // The fields are length, flags, category, command, address, count and data; 0F is 12 + 3 data
  // bytes.
  EXPECT_EQ(console.text, "H2D: KV__MEM\r\n0F | 00 | 01 | 04 | 00000100 | 00000003 | AABBCC\r\n");
}

TEST(DumpReportTest, BareCommandShowsBothNumberFields) {
  testing::RecordingConsole console;
  HidReport report = MakeAnswer(ReportCategory::Cmd, 0x02, 0x01, std::array<std::uint8_t, 1>{0x41});
  DumpReport(console, report, Direction::DeviceToHost);
  // The two number columns are printed even when the length ends before them: the single payload
  // byte 0x41 sits at offset 5, the top byte of the first number, and shows as 41000000.
  EXPECT_EQ(console.text, "D2H: KV__CMD\r\n05 | 01 | 02 | 02 | 41000000 | 00000000 | \r\n");
}

// Categories without a known tag still get their direction line, with nothing after the prefix.
TEST(DumpReportTest, CategoryTags) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {3, "H2D: KV__ERR\r\n"}, {4, "H2D: KV__DBG\r\n"}, {0, "H2D: \r\n"}, {9, "H2D: \r\n"}};
  for (const auto& [category, line] : cases) {
    testing::RecordingConsole console;
    HidReport report;
    report.bytes[kOffsetLength] = 4;
    report.bytes[kOffsetCategory] = category;
    DumpReport(console, report, Direction::HostToDevice);
    EXPECT_EQ(console.text.substr(0, console.text.find("\r\n") + 2), line);
  }
}

TEST(DumpReportTest, LengthByteBeyondTheBufferShowsOnlyTheBuffer) {
  testing::RecordingConsole console;
  HidReport report;
  report.bytes.fill(0xEE);
  // The length byte comes from the device, so the dump has to stop at the end of the buffer and
  // not at the 255 bytes claimed here.
  report.bytes[kOffsetLength] = 0xFF;
  report.bytes[kOffsetCategory] = kMem;
  DumpReport(console, report, Direction::DeviceToHost);
  const std::string second = console.text.substr(console.text.find("\r\n") + 2);
  const std::string prefix = "FF | EE | 01 | EE | EEEEEEEE | EEEEEEEE | ";
  ASSERT_EQ(second.substr(0, prefix.size()), prefix);
  EXPECT_EQ(second.size(), prefix.size() + 52 * 2 + 2);  // 52 data bytes: offsets 13 to 64
}

// Each test starts from a bare Mem request with command 0x0C. Receive checks the answer against
// this request and then leaves the answer in it, so a second call compares with whatever the first
// one left.
class ExchangeTest : public ::testing::Test {
 protected:
  DeviceRig rig;
  HidReport request;
  void SetUp() override {
    const std::array<std::uint8_t, 2> header{kMem, 0x0C};
    ASSERT_TRUE(BuildReport(request, header, {}));
  }
  ExchangeStatus Receive() { return ReceiveReport(rig.transport, rig.console, request); }
};

TEST_F(ExchangeTest, SendWritesTheWholeReportAfterItsDump) {
  EXPECT_TRUE(SendReport(rig.transport, rig.console, request));
  ASSERT_EQ(rig.transport.written.size(), 1u);
  EXPECT_EQ(rig.transport.written[0].bytes, request.bytes);
  // Sending switches the transport to non-blocking, and receiving switches it back to blocking
  // before the read.
  EXPECT_EQ(rig.transport.nonBlockingModes, std::vector<bool>{true});
  EXPECT_EQ(rig.console.text, "H2D: KV__MEM\r\n04 | 00 | 01 | 0C | 00000000 | 00000000 | \r\n");
}

// A send succeeds when the transport reports at least 65 bytes: -1 and 64 fail, 66 passes.
// Commands 0x03 and 0x04 are named in the message, while 0x0C leaves the name blank.
TEST_F(ExchangeTest, SendFailureNamesTheMemoryTransfers) {
  struct Case {
    int writeResult;
    std::uint8_t command;
    const char* lines;
  };
  const Case cases[] = {
      {-1, 0x03, "Unable to send command: KV__MEM__READ\nError: device gone\n"},
      {-1, 0x04, "Unable to send command: KV__MEM__WRITE\nError: device gone\n"},
      {-1, 0x0C, "Unable to send command: \nError: device gone\n"},
      {64, 0x0C, "Unable to send command: \nError: device gone\n"},  // a report that did not go out whole
  };
  for (const Case& c : cases) {
    DeviceRig local;
    local.transport.writeResult = c.writeResult;
    HidReport report;
    const std::array<std::uint8_t, 2> header{kMem, c.command};
    ASSERT_TRUE(BuildReport(report, header, {}));
    EXPECT_FALSE(SendReport(local.transport, local.console, report));
    const std::string& text = local.console.text;
    // The dump comes first and ends in an empty data column, so the text after that bar and line
    // end is the error message alone.
    EXPECT_EQ(text.substr(text.find("| \r\n") + 4), c.lines);
  }
  DeviceRig padded;  // platforms that pad the report report more than 65
  padded.transport.writeResult = 66;
  EXPECT_TRUE(SendReport(padded.transport, padded.console, request));
}

TEST_F(ExchangeTest, AcceptedAnswer) {
  rig.transport.QueueAnswer(EchoOf(request, 0x02, 0x01));  // only bit 0 of the flags means denied
  EXPECT_EQ(Receive(), ExchangeStatus::Ok);
  EXPECT_EQ(rig.transport.nonBlockingModes, std::vector<bool>{false});
  EXPECT_EQ(rig.transport.readTimeouts, std::vector<int>{30000});
  EXPECT_EQ(rig.console.text,
            "Receiving Report ...\nReceived data: D2H: KV__MEM\r\n04 | 02 | 01 | 0C | 01000000 | 00000000 | \r\n");
  EXPECT_EQ(request.bytes[0], 0);
  // The result is read from the request object because the answer has replaced its bytes.
  EXPECT_EQ(ReportResult(request), 1u);
}

TEST_F(ExchangeTest, DeniedAnswer) {
  rig.transport.QueueAnswer(EchoOf(request, 0x01));
  EXPECT_EQ(Receive(), ExchangeStatus::Denied);
  EXPECT_TRUE(rig.console.text.ends_with("| \r\n\nDevice denied to execute the command.\n"));
}

// The echo is checked before the denied flag: the third answer has bit 0 set, but its command
// differs, so it counts as failed and not as denied.
TEST_F(ExchangeTest, AnswerOfAnotherCommandOrCategoryIsAReadError) {
  for (const HidReport& answer : {MakeAnswer(ReportCategory::Mem, 0x0D, 0), MakeAnswer(ReportCategory::Cmd, 0x0C, 0),
                                  MakeAnswer(ReportCategory::Mem, 0x0D, 0x01)}) {
    DeviceRig local;
    // A fresh copy for each round, as receiving may overwrite the report it checks against.
    HidReport sent = request;
    local.transport.QueueAnswer(answer);
    EXPECT_EQ(ReceiveReport(local.transport, local.console, sent), ExchangeStatus::Failed);
    EXPECT_TRUE(local.console.text.ends_with("\r\n\nRead error!\n"));
  }
}

// A read returning 0 and one returning -1 end alike, in the same status and the same console line.
TEST_F(ExchangeTest, TimeOutAndReadErrorAreNoAnswer) {
  rig.transport.QueueTimeout();
  rig.transport.QueueError();
  EXPECT_EQ(Receive(), ExchangeStatus::NoAnswer);
  EXPECT_EQ(Receive(), ExchangeStatus::NoAnswer);
  EXPECT_EQ(rig.console.text, "Receiving Report ...\nTimeout!\nReceiving Report ...\nTimeout!\n");
}

// One read request brings several answers, so the buffer holds the previous answer when the next
// is checked. That works because data answers repeat category and command; the last one carries
// 0x04 and breaks the chain.
TEST_F(ExchangeTest, FurtherAnswersAreCheckedAgainstThePreviousAnswer) {
  HidReport read;
  ASSERT_TRUE(BuildMemReadRequest(read, 0, 60));
  const std::array<std::uint8_t, 2> bytes{1, 2};
  rig.transport.QueueAnswer(DataAnswer(0, bytes));
  rig.transport.QueueAnswer(DataAnswer(2, {}));
  rig.transport.QueueAnswer(MakeAnswer(ReportCategory::Mem, 0x04, 0));
  EXPECT_EQ(ReceiveReport(rig.transport, rig.console, read), ExchangeStatus::Ok);
  EXPECT_EQ(ReceiveReport(rig.transport, rig.console, read), ExchangeStatus::Ok);
  EXPECT_EQ(ReceiveReport(rig.transport, rig.console, read), ExchangeStatus::Failed);
}

TEST(ReportResultTest, ResultByChannel) {
  // Two different bytes show how much of the payload was used: 0x1234 means both, 0x12 the first
  // alone, and 0 that the command has no numeric result.
  const std::array<std::uint8_t, 2> payload{0x12, 0x34};
  struct Case {
    ReportCategory category;
    std::uint8_t command;
    std::uint32_t result;
  };
  const Case cases[] = {
      {ReportCategory::Cmd, 0x04, 0x1234}, {ReportCategory::Cmd, 0x01, 0x12}, {ReportCategory::Cmd, 0x02, 0x12},
      {ReportCategory::Cmd, 0x03, 0},      {ReportCategory::Mem, 0x04, 0},    {ReportCategory::Mem, 0x03, 0},
      {ReportCategory::Mem, 0x01, 0x12},   {ReportCategory::Mem, 0x02, 0x12}, {ReportCategory::Mem, 0x05, 0x12},
      {ReportCategory::Mem, 0x0C, 0x12},   {ReportCategory::Mem, 0x0D, 0},    {ReportCategory::Mem, 0x20, 0x12},
      {ReportCategory::Mem, 0x30, 0x12},   {ReportCategory::Mem, 0x34, 0x12}, {ReportCategory::Mem, 0x35, 0},
      {ReportCategory::Mem, 0x50, 0},      {ReportCategory::Mem, 0x52, 0x12}, {ReportCategory::Err, 0x01, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.category) << "/" << static_cast<int>(c.command));
    EXPECT_EQ(ReportResult(MakeAnswer(c.category, c.command, 0, payload)), c.result);
  }
}

}  // namespace
}  // namespace quillon
