// A gang's logs as whole lines marked with their box, written as each line completes: an open line waits, a
// working text replaced before its line end is never shown, characters are counted as the log counts them.
#include <gtest/gtest.h>

#include <string>

#include "operations/gang_log_lines.h"

namespace quillon {
namespace {

TEST(GangLogLinesTest, WholeLinesMarkedWithTheirBoxAsTheyComplete) {
  std::string out;
  GangLogLines lines({"GOOD", "SILENT"}, [&out](std::string_view text) { out += text; });

  lines.Append(0, 0, "2016-03-02 09:05:03:  ");
  lines.Append(1, 0, "first\r\nsecond\r\nthi");
  EXPECT_EQ(out, "[SILENT] first\r\n[SILENT] second\r\n");
  // The working text "读取 ... " (7 characters) is replaced by the count read: only the count is ever written.
  lines.Append(0, 0, "读取 ... ");
  lines.Append(0, 7, "实际读取字节数：512\r\n");
  EXPECT_EQ(out, "[SILENT] first\r\n[SILENT] second\r\n[GOOD] 2016-03-02 09:05:03:  实际读取字节数：512\r\n");
  out.clear();
  lines.Append(1, 0, "rd");
  lines.Finish();
  EXPECT_EQ(out, "[SILENT] third\r\n");
}

}  // namespace
}  // namespace quillon
