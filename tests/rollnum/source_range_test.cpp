// A code source other than the CP files (the code database) sets the range, next code and record address through the
// engine's one method for it: the engine then makes that code's record from the CP directory's sync code lists and
// shows it, while the CP files and the burning switch stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/text_format.h"
#include "rollnum/rollnum_engine.h"
#include "support/rollnum_fixture.h"

namespace quillon {
namespace {

using testing::CpDirectoryBuilder;

class SourceRangeTest : public RollnumFixture {};

TEST_F(SourceRangeTest, TheEngineTakesTheSourcesRangeAndJudgesNothing) {
  struct Case {
    const char* what;
    SourceRange range;
  };
  const Case cases[] = {
      {"a range apart from the CP file's", {0x3000, 0x30FF, 0x3005, 0x1FE0}},
      // The burn judges the code it reserves: a used-up range shown between chips switches nothing off.
      {"a range used up", {0x3000, 0x30FF, 0x3100, 0x1FE0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeCpDirectory(7);
    engine.SetRollnumEnabled(true);
    engine.RefreshRollnum();
    ASSERT_EQ(engine.NextRollnum(), 0x1A2BU);  // the CP file's
    const std::string fileBefore = File2Text();
    prompter.messages.clear();

    engine.TakeSourceRange(c.range);

    EXPECT_EQ(engine.RollnumMin(), c.range.min);
    EXPECT_EQ(engine.RollnumMax(), c.range.max);
    EXPECT_EQ(engine.NextRollnum(), c.range.next);
    EXPECT_EQ(engine.OtpAddress(), c.range.recordAddress);
    const std::size_t line = c.range.next % 7;
    EXPECT_EQ(engine.Record(), (RollnumRecord{c.range.next, CpDirectoryBuilder::CodeValue(8, line),
                                              CpDirectoryBuilder::CodeValue(6, line), 0}));
    EXPECT_EQ(view.nextText, StrFormat("%08X", c.range.next));
    EXPECT_EQ(view.sync4Text, CpDirectoryBuilder::Code(8, line));
    EXPECT_EQ(view.sync3Text, CpDirectoryBuilder::Code(6, line));
    EXPECT_TRUE(engine.RollnumEnabled());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(File2Text(), fileBefore);
  }
}

}  // namespace
}  // namespace quillon
