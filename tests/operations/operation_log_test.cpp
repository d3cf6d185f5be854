/*
 * Replays typical log edits under a fixed clock and compares the resulting text. An append first
 * cuts the given number of characters off the end, which is how a result replaces its working
 * text. A listener receives the same cut and text, so a view can keep an identical copy.
 */
#include "platform/operation_log.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace quillon {
namespace {

TEST(OperationLogTest, TimestampFormat) {
  testing::FixedClock clock;  // 2016-03-02 09:05:03
  OperationLog log(clock);
  log.AppendTimestamp();
  EXPECT_EQ(log.Text(), "2016-03-02 09:05:03:  ");
}

TEST(OperationLogTest, TailReplacementCountsCharactersNotBytes) {
  testing::FixedClock clock;
  OperationLog log(clock);
  log.AppendTimestamp();
  log.Append(0, "读取 ... ");
  log.Appendf(7, "实际读取字节数：%d\r\n", 128);
  EXPECT_EQ(log.Text(), "2016-03-02 09:05:03:  实际读取字节数：128\r\n");

  log.Append(0, "滚码校验 ... ");
  // The working text has 9 characters; cutting 7 leaves the first two, which the new text
  // completes.
  log.Append(7, "校验成功！\r\n");
  EXPECT_EQ(log.Text(), "2016-03-02 09:05:03:  实际读取字节数：128\r\n滚码校验成功！\r\n");
}

TEST(OperationLogTest, RunningPercentageAndContinuedLines) {
  testing::FixedClock clock;
  OperationLog log(clock);
  log.Append(0, "Open file: a.hex ...   0%");
  // The percentage is padded to 4 characters, so each update replaces exactly the one before.
  log.Appendf(4, "%3d%%", 42);
  log.Append(4, "100%\r\n");
  log.Append(0, "no line end");
  log.Append(0, " continues");
  EXPECT_EQ(log.Text(), "Open file: a.hex ... 100%\r\nno line end continues");
}

TEST(OperationLogTest, ListenerMirrorsEveryChange) {
  testing::FixedClock clock;
  OperationLog log(clock);
  std::string mirror;
  log.SetListener([&](std::size_t tail, std::string_view text) {
    // A view replays the same edit on its own text.
    std::size_t cut = mirror.size();
    // UTF-8 continuation bytes are not counted, so the cut never splits a character.
    for (std::size_t n = 0; n < tail && cut > 0;) {
      --cut;
      if ((static_cast<unsigned char>(mirror[cut]) & 0xC0U) != 0x80U) ++n;
    }
    mirror.erase(cut);
    mirror.append(text);
  });
  log.Append(0, "校验 ... ");
  log.Append(7, "校验失败！\r\n");
  log.AppendTimestamp();
  EXPECT_EQ(mirror, log.Text());
}

}  // namespace
}  // namespace quillon
