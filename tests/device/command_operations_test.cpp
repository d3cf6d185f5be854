/*
 * Runs a table of device commands through the same checks: request bytes, transport calls, console
 * and message text, and the values handed back. Each row wraps its operation in a common signature
 * that renders the out-values as text, so the tests for success, a missing device, denial and
 * failed exchanges can loop over the same rows. A new DeviceRig per row keeps the recordings
 * apart, and its answer or fault must be arranged before the operation runs. Further tests cover
 * the firmware text and the result place of ExecuteCommand.
 */
#include "device/command_operations.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "device/programmer_connection.h"
#include "platform/text_format.h"
#include "scripted_transport.h"

namespace quillon {
namespace {

using testing::DeviceRig;
using testing::EchoOf;
using testing::MakeAnswer;
using testing::ScriptedTransport;

// Runs one operation and renders what it gave back, so that all fourteen fit one table.
using Operation = std::function<bool(DeviceSeams&, std::string& givenBack)>;

Operation ResultByte(bool (*operation)(DeviceSeams&, std::uint32_t&)) {
  return [operation](DeviceSeams& seams, std::string& givenBack) {
    // A start value that no row expects: if an operation left the result alone on failure, the
    // text would read 0xDEAD instead of 0x00.
    std::uint32_t result = 0xDEAD;
    const bool ok = operation(seams, result);
    givenBack = StrFormat("0x%02X", result);
    return ok;
  };
}

Operation Erase(bool (*operation)(DeviceSeams&, std::uint32_t&, std::uint32_t&)) {
  return [operation](DeviceSeams& seams, std::string& givenBack) {
    // The block numbers are both input and output. On failure they must come back as 3-7, whereas
    // the single results are cleared to zero.
    std::uint32_t first = 3;
    std::uint32_t last = 7;
    const bool ok = operation(seams, first, last);
    givenBack = StrFormat("%u-%u", first, last);
    return ok;
  };
}

struct OperationCase {
  const char* name;
  Operation run;
  std::vector<std::uint8_t> request;  // bytes 1 on: length, flags, category, command, payload
  std::vector<std::uint8_t> answerPayload;
  const char* givenBack;           // rendered out-values after an accepted answer
  const char* givenBackOnFailure;  // rendered out-values after a failed exchange
};

// The length byte counts itself, flags, category, command and payload. That gives 4 without
// payload, 5 for the one byte of SetChipType and 12 for the two four-byte numbers of EraseBlocks.
std::vector<OperationCase> AllOperations() {
  // The answer names 9 as the last block although 7 was requested, so "3-9" can only come from the
  // answer. Numbers are sent high byte first, as in the EraseAll answer, where 0x01, 0xFF is 511.
  const std::vector<std::uint8_t> eraseEcho{0, 0, 0, 3, 0, 0, 0, 9};
  return {
      {"EnterOtpSpiMode", ResultByte(EnterOtpSpiMode), {4, 0, 1, 0x01}, {0x5A}, "0x5A", "0x00"},
      {"ExitOtpSpiMode", ResultByte(ExitOtpSpiMode), {4, 0, 1, 0x02}, {0x01}, "0x01", "0x00"},
      {"Lock", ResultByte(Lock), {4, 0, 1, 0x09}, {0x01}, "0x01", "0x00"},
      {"BlankCheck", ResultByte(BlankCheck), {4, 0, 1, 0x0C}, {0x00}, "0x00", "0x00"},
      {"OtpSpiReset", ResultByte(OtpSpiReset), {4, 0, 1, 0x20}, {0x01}, "0x01", "0x00"},
      {"BistBlankTest", ResultByte(BistBlankTest), {4, 0, 1, 0x30}, {0x02}, "0x02", "0x00"},
      {"BistWordBitLineTest", ResultByte(BistWordBitLineTest), {4, 0, 1, 0x31}, {0x03}, "0x03", "0x00"},
      {"BistPreProgramTest", ResultByte(BistPreProgramTest), {4, 0, 1, 0x32}, {0x04}, "0x04", "0x00"},
      {"EraseBlocks", Erase(EraseBlocks), {12, 0, 1, 0x50, 0, 0, 0, 3, 0, 0, 0, 7}, eraseEcho, "3-9", "3-7"},
      {"EraseAll", Erase(EraseAll), {4, 0, 1, 0x51}, {0, 0, 0, 0, 0, 0, 0x01, 0xFF}, "0-511", "3-7"},
      {"SetChipType",
       [](DeviceSeams& seams, std::string&) { return SetChipType(seams, 0x81); },
       {5, 0, 2, 0x01, 0x81},
       {},
       "",
       ""},
      {"DetectChip", ResultByte(DetectChip), {4, 0, 2, 0x02}, {0x41}, "0x41", "0x00"},
      {"GetChipId",
       [](DeviceSeams& seams, std::string& givenBack) {
         // Payload 0x55, 0x20 must give 0x5520, and a failed exchange must clear this start value
         // to zero.
         std::uint16_t id = 0xBEEF;
         const bool ok = GetChipId(seams, id);
         givenBack = StrFormat("0x%04X", id);
         return ok;
       },
       {4, 0, 2, 0x04},
       {0x55, 0x20},
       "0x5520",
       "0x0000"},
      {"GetFirmwareVersion",
       [](DeviceSeams& seams, std::string& givenBack) {
         // The text is the exception among the single results: a failed exchange leaves it as it
         // was instead of emptying it.
         givenBack = "unchanged";
         return GetFirmwareVersion(seams, givenBack);
       },
       {4, 0, 2, 0x03},
       {'V', '2', '.', '1'},
       "V2.1",
       "unchanged"},
  };
}

// The answer a cooperative box gives: the request's category and command with the case's payload.
HidReport AnswerFor(const OperationCase& c) {
  // The request vector starts at report byte 1, so its index 2 is the category and index 3 the
  // command.
  return MakeAnswer(static_cast<ReportCategory>(c.request[2]), c.request[3], 0, c.answerPayload);
}

TEST(CommandOperationsTest, EachOperationIsOneCompleteConnection) {
  for (const OperationCase& c : AllOperations()) {
    SCOPED_TRACE(c.name);
    DeviceRig rig;
    rig.transport.QueueAnswer(AnswerFor(c));
    std::string givenBack;
    EXPECT_TRUE(c.run(rig.seams, givenBack));
    EXPECT_EQ(givenBack, c.givenBack);
    // One write and one read lie between open and exit; an operation keeps no connection for the
    // next one.
    EXPECT_EQ(rig.transport.calls, (std::vector<std::string>{"open", "write", "read", "close", "exit"}));
    EXPECT_EQ(rig.transport.openedVendor, 0x0483);
    EXPECT_EQ(rig.transport.openedProduct, 0x5710);
    ASSERT_EQ(rig.transport.written.size(), 1u);
    const HidReport& sent = rig.transport.written[0];
    EXPECT_EQ(sent.bytes[0], 0);
    EXPECT_TRUE(std::equal(c.request.begin(), c.request.end(), sent.bytes.begin() + 1));
    // Bytes behind the payload must go out as zero, so nothing left over in the buffer reaches the
    // device.
    EXPECT_TRUE(std::all_of(sent.bytes.begin() + 1 + static_cast<std::ptrdiff_t>(c.request.size()), sent.bytes.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(rig.console.text.ends_with("Command succeeds.\n"));
    EXPECT_TRUE(rig.prompter.messages.empty());
  }
}

TEST(CommandOperationsTest, WithoutProgrammerNothingButOneConsoleLine) {
  for (const OperationCase& c : AllOperations()) {
    SCOPED_TRACE(c.name);
    DeviceRig rig;
    rig.transport.openSucceeds = false;
    std::string givenBack;
    EXPECT_FALSE(c.run(rig.seams, givenBack));
    EXPECT_EQ(givenBack, c.givenBackOnFailure);
    EXPECT_EQ(rig.console.text, "Unable to open device\n");
    EXPECT_TRUE(rig.prompter.messages.empty());
    // When the open fails, neither close nor exit follows, as there is no connection to end.
    EXPECT_EQ(rig.transport.calls, std::vector<std::string>{"open"});
  }
}

TEST(CommandOperationsTest, DeniedAnswerShowsRefusal) {
  for (const OperationCase& c : AllOperations()) {
    SCOPED_TRACE(c.name);
    DeviceRig rig;
    HidReport answer = AnswerFor(c);
    // Only the flag changes and the payload stays valid, so the failure values below show that a
    // denied answer's payload is not used.
    answer.bytes[kOffsetFlags] = kFlagDenied;
    rig.transport.QueueAnswer(answer);
    std::string givenBack;
    EXPECT_FALSE(c.run(rig.seams, givenBack));
    EXPECT_EQ(givenBack, c.givenBackOnFailure);
    EXPECT_TRUE(rig.console.text.ends_with("\nDevice denied to execute the command.\nCommand is Denied!\n"));
    EXPECT_EQ(rig.prompter.messages, std::vector<std::string>{"拒绝执行！"});
  }
}

TEST(CommandOperationsTest, FailedExchangesShowFailure) {
  struct Fault {
    const char* name;
    // Sets up one fault on a new rig. It is given the row's good answer, so a fault can be a small
    // change to it.
    std::function<void(ScriptedTransport&, const HidReport& answer)> arrange;
    const char* consoleTail;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> fullCalls{"open", "write", "read", "close", "exit"};
  const Fault faults[] = {
      {"time-out", [](ScriptedTransport& t, const HidReport&) { t.QueueTimeout(); }, "Timeout!\nCommand fails.\n",
       fullCalls},
      {"read error", [](ScriptedTransport& t, const HidReport&) { t.QueueError(); }, "Timeout!\nCommand fails.\n",
       fullCalls},
      {"wrong echo",
       [](ScriptedTransport& t, const HidReport& answer) {
         HidReport wrong = answer;
         // Flipping one bit gives a command other than the one sent, so the answer is rejected as
         // an echo though the rest of it is right.
         wrong.bytes[kOffsetCommand] ^= 0x80;
         t.QueueAnswer(wrong);
       },
       "\r\n\nRead error!\nCommand fails.\n", fullCalls},
      {"send failure",
       [](ScriptedTransport& t, const HidReport&) { t.writeResult = -1; },
       "Error: device gone\nCommand fails.\n",
       {"open", "write", "close", "exit"}},
  };
  for (const Fault& fault : faults) {
    // Each fault meets each operation, because the console ending, the message and the closing
    // calls must not depend on the command.
    for (const OperationCase& c : AllOperations()) {
      SCOPED_TRACE(std::string(fault.name) + " " + c.name);
      DeviceRig rig;
      fault.arrange(rig.transport, AnswerFor(c));
      std::string givenBack;
      EXPECT_FALSE(c.run(rig.seams, givenBack));
      EXPECT_EQ(givenBack, c.givenBackOnFailure);
      EXPECT_TRUE(rig.console.text.ends_with(fault.consoleTail)) << rig.console.text;
      EXPECT_EQ(rig.prompter.messages, std::vector<std::string>{"执行失败！"});
      // After a failed send there is no read, but close and exit still follow, as they do after
      // the other faults.
      EXPECT_EQ(rig.transport.calls, fault.calls);
    }
  }
}

TEST(CommandOperationsTest, ResultByteOfZeroIsStillACarriedOutCommand) {
  DeviceRig rig;
  // The request carries no payload, so its echo has a result byte of zero.
  rig.transport.onWrite = [](ScriptedTransport& t, const HidReport& request) { t.QueueAnswer(EchoOf(request)); };
  std::uint32_t result = 7;
  // The return value tells whether the exchange worked, not what the chip reported, so a caller
  // has to look at the result as well.
  EXPECT_TRUE(Lock(rig.seams, result));
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(rig.console.text.ends_with("Command succeeds.\n"));
}

// The text takes length - 4 bytes, because the length also counts itself, flags, category and
// command: 7 leaves three characters and 64 leaves sixty.
TEST(GetFirmwareVersionTest, TextIsTakenByTheLengthByte) {
  struct Case {
    std::uint8_t length;
    bool ok;
    std::string text;
  };
  const std::string sixty(60, 'x');
  const Case cases[] = {
      {4, true, ""},            // a valid answer with an empty text
      {7, true, "1.2"},         // only length - 4 bytes are text, the rest of the payload is not
      {64, true, sixty},        // the longest text one answer can hold
      {3, false, "unchanged"},  // no room for category and command: no text at all
      {0, false, "unchanged"},
      {65, false, "unchanged"},  // a length past the buffer is not genuine
      {0xFF, false, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.length));
    DeviceRig rig;
    HidReport answer = MakeAnswer(ReportCategory::Cmd, 0x03, 0);
    // Filling the whole payload makes reading past the stated length visible, as extra x
    // characters after "1.2".
    for (std::size_t i = kOffsetPayload; i < kReportSize; ++i) answer.bytes[i] = 'x';
    answer.bytes[5] = '1';
    answer.bytes[6] = '.';
    answer.bytes[7] = '2';
    // The longest case expects sixty x characters, so the "1.2" just written has to be replaced.
    if (c.length == 64) std::fill(answer.bytes.begin() + 5, answer.bytes.end(), 'x');
    answer.bytes[kOffsetLength] = c.length;
    rig.transport.QueueAnswer(answer);
    std::string text = "unchanged";
    EXPECT_EQ(GetFirmwareVersion(rig.seams, text), c.ok);
    EXPECT_EQ(text, c.text);
    // The exchange itself was accepted here; it is the length that turns the result into a
    // failure, with its own console line.
    if (!c.ok) {
      EXPECT_TRUE(rig.console.text.ends_with("Invalid firmware version answer.\n"));
    }
  }
}

TEST(GetFirmwareVersionTest, TextEndsAtAZeroByte) {
  DeviceRig rig;
  const std::array<std::uint8_t, 5> payload{'V', '1', 0, 'z', 'z'};
  // The five payload bytes would allow five characters, but the zero ends the text after two, and
  // the z bytes behind it must not appear.
  rig.transport.QueueAnswer(MakeAnswer(ReportCategory::Cmd, 0x03, 0, payload));
  std::string text;
  EXPECT_TRUE(GetFirmwareVersion(rig.seams, text));
  EXPECT_EQ(text, "V1");
}

TEST(ExecuteCommandTest, ResultPlaceIsClearedFirstAndFilledOnSuccess) {
  DeviceRig rig;
  HidReport report;
  const std::array<std::uint8_t, 2> header{2, 0x04};
  ASSERT_TRUE(BuildReport(report, header, {}));
  std::uint32_t result = 99;
  rig.transport.openSucceeds = false;
  EXPECT_FALSE(ExecuteCommand(rig.seams, report, &result));
  // The old 99 is gone even though the device was never opened, so a caller cannot take a stale
  // value for a result.
  EXPECT_EQ(result, 0u);

  rig.transport.openSucceeds = true;
  const std::array<std::uint8_t, 2> id{0x12, 0x34};
  rig.transport.QueueAnswer(MakeAnswer(ReportCategory::Cmd, 0x04, 0, id));
  EXPECT_TRUE(ExecuteCommand(rig.seams, report, &result));
  // Two payload bytes combine high byte first: 0x12 * 256 + 0x34 is 0x1234.
  EXPECT_EQ(result, 0x1234u);
}

}  // namespace
}  // namespace quillon
