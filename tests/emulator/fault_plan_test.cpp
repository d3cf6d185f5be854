#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "emulator/box_client.h"
#include "support/temp_dir.h"

// The fault plan of emulator.ini: how the box misbehaves when asked to.
namespace quillon::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FaultPlan : public ::testing::Test {
 protected:
  // A box of a folder whose emulator.ini holds `ini`.
  std::unique_ptr<BoxClient> BoxWith(const std::string& ini) {
    dir.WriteFile("emulator.ini", ini);
    return std::make_unique<BoxClient>(dir.Path());
  }
  TempDir dir;
};

TEST_F(FaultPlan, DeniedCommandsCarryTheFlagAndTheirEchoAndDoNothing) {
  auto box = BoxWith("deny = lock, mem-write\n");
  const Answer lock = box->Exchange(BuildRequest(kMem, 0x09));
  EXPECT_EQ(lock[kAnsFlags] & 1, 1);
  EXPECT_EQ(lock[kAnsCategory], kMem);
  EXPECT_EQ(lock[kAnsCommand], 0x09);
  EXPECT_EQ(box->Exchange(WriteRequest(0, {0x11}))[kAnsFlags] & 1, 1);
  EXPECT_EQ(box->Exchange(EndOfWrite(1))[kAnsFlags] & 1, 1);  // the end marker is a MemWrite too
  EXPECT_EQ(box->Read(0, 1), (Bytes{0x00}));                  // neither written nor locked
  EXPECT_EQ(box->Exchange(BuildRequest(kCmd, 0x02))[kAnsFlags], 0);
}

TEST_F(FaultPlan, WrongEchoChangesOnlyTheCommandByte) {
  auto box = BoxWith("wrong_echo = detect-chip, mem-read\n");
  const Answer detect = box->Exchange(BuildRequest(kCmd, 0x02));
  EXPECT_EQ(detect[kAnsCategory], kCmd);
  EXPECT_NE(detect[kAnsCommand], 0x02);
  EXPECT_EQ(detect[kAnsFlags], 0);
  ASSERT_EQ(box->Send(ReadRequest(0, 60)), 65);
  for (int answer = 0; answer < 3; ++answer) {  // 52, 8, then count 0: every answer of the read is wrong
    const auto got = box->Receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ((*got)[kAnsCategory], kMem);
    EXPECT_NE((*got)[kAnsCommand], 0x03);
  }
  EXPECT_EQ(box->Exchange(BuildRequest(kMem, 0x0C))[kAnsCommand], 0x0C);
}

TEST_F(FaultPlan, SilentAfterAnswersThatManyReportsThenReadsWaitTheSilentTimeOut) {
  auto box = BoxWith("silent_after = 3\nsilent_timeout_ms = 150\n");
  box->readTimeoutMs = 30000;                          // as the host reads
  ASSERT_TRUE(box->Write(0, {0x01, 0x02}));            // reports 1 (data) and 2 (end marker)
  EXPECT_EQ(box->Read(0, 2), (Bytes{0x01, 0x02}));     // report 3: a whole read stream
  ASSERT_EQ(box->Send(BuildRequest(kCmd, 0x02)), 65);  // report 4 is taken but never answered
  int status = -2;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(box->Receive(&status).has_value());
  EXPECT_EQ(status, 0);
  // A silent box keeps the host waiting silent_timeout_ms (not the host's whole 30 s here).
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(10));
  // Silence lasts for the rest of this load of the folder, across connections.
  box->Transport().Close();
  ASSERT_TRUE(box->Transport().Open(kProgrammerVendorId, kProgrammerProductId));
  ASSERT_EQ(box->Send(BuildRequest(kCmd, 0x02)), 65);
  EXPECT_FALSE(box->Receive().has_value());
}

TEST_F(FaultPlan, CountingStartsAgainWhenTheFolderIsLoadedAgain) {
  BoxWith("silent_after = 1\n")->Exchange(BuildRequest(kCmd, 0x02));
  BoxClient again(dir.Path());
  EXPECT_EQ(again.Exchange(BuildRequest(kCmd, 0x02))[kAnsPayload], 1);
}

TEST_F(FaultPlan, DropWriteEndLeavesTheMarkerUnansweredButKeepsTheData) {
  auto box = BoxWith("drop_write_end = yes\n");
  EXPECT_EQ(box->Exchange(WriteRequest(0x40, {0x12, 0x34}))[kAnsFlags], 0);
  ASSERT_EQ(box->Send(EndOfWrite(0x42)), 65);
  int status = -2;
  EXPECT_FALSE(box->Receive(&status).has_value());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(box->Read(0x40, 2), (Bytes{0x12, 0x34}));
}

TEST_F(FaultPlan, UnplugAfterAnswersThatManyReportsThenEverythingFails) {
  auto box = BoxWith("unplug_after = 2\n");
  EXPECT_EQ(box->Exchange(BuildRequest(kCmd, 0x02))[kAnsPayload], 1);
  // The second report is a read: its whole stream still arrives before the box is gone.
  ASSERT_EQ(box->Send(ReadRequest(0, 53)), 65);
  for (const std::uint32_t count : {52u, 1u, 0u}) {
    const auto got = box->Receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(Be32(*got, 8), count);
  }
  int status = 0;
  EXPECT_FALSE(box->Receive(&status).has_value());
  EXPECT_EQ(status, -1);
  EXPECT_EQ(box->Send(BuildRequest(kCmd, 0x02)), -1);
  EXPECT_FALSE(box->Transport().LastError().empty());
  box->Transport().Close();
  EXPECT_FALSE(box->Transport().Open(kProgrammerVendorId, kProgrammerProductId));
}

TEST_F(FaultPlan, CorruptAddressesReadBackInverted) {
  auto box = BoxWith("corrupt = 0x1FF4, 0x1FF6\n");
  ASSERT_TRUE(box->Write(0x1FF3, {0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(box->Read(0x1FF2, 6), (Bytes{0x00, 0x11, 0xDD, 0x33, 0xBB, 0x00}));
  // Only the read-out is wrong; the cell itself holds what was written.
  box->Transport().Close();
  const std::string saved = TempDir::ReadFile(dir.Path() / "memory.bin");
  ASSERT_EQ(saved.size(), 32u * 1024u);
  EXPECT_EQ(static_cast<std::uint8_t>(saved[0x1FF4]), 0x22);
}

TEST_F(FaultPlan, AbsentBoxNeverOpens) {
  auto box = BoxWith("absent = 1\n");
  EXPECT_FALSE(box->Opened());
  EXPECT_EQ(box->Send(BuildRequest(kCmd, 0x02)), -1);
}

TEST_F(FaultPlan, OnlyTheProgrammersIdsOpen) {
  auto box = BoxWith("");
  EXPECT_FALSE(box->Transport().Open(0x0483, 0x5711));
  EXPECT_FALSE(box->Transport().Open(0x0484, 0x5710));
  EXPECT_TRUE(box->Transport().Open(0x0483, 0x5710));
}

TEST_F(FaultPlan, ReportDelayHoldsTheAnswerBack) {
  auto box = BoxWith("report_delay_us = 200000\n");
  ASSERT_EQ(box->Send(BuildRequest(kCmd, 0x02)), 65);
  Answer answer{};
  EXPECT_EQ(box->Transport().ReadTimeout(answer.data(), answer.size(), 0), 0);  // not ready yet, still queued
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(box->Transport().ReadTimeout(answer.data(), answer.size(), 30000), 64);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  EXPECT_EQ(answer[kAnsPayload], 1);
}

}  // namespace
}  // namespace quillon::testing
