// The CP files as the code source of a gang's boxes: what a box is told before its burn is read under the CP
// directory's lock, and without the lock it is told nothing it could burn on.
#include "rollnum/cp_file_code_source.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/directory_lock.h"
#include "support/rollnum_fixture.h"

namespace quillon {
namespace {

class CpFileCodeSourceTest : public RollnumFixture {};

TEST_F(CpFileCodeSourceTest, RefreshRefusesWhileAnotherStationHoldsTheCpDirectory) {
  MakeCpDirectory();
  engine.SetLockWaitMs(50);
  CpFileCodeSource source;
  std::string refusal;
  {
    // Another station: the lock taken through another open file, as another process takes it.
    const DirectoryLock other = DirectoryLock::Acquire(dir.Path() / "SiteInfo" / kCpLockFileName, 0);
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(source.Refresh(engine, refusal));
    EXPECT_EQ(refusal, "警告！ 另一个工位正在使用 CP 目录，等待 0.05 秒后放弃：" + dir.Path().string());
  }
  refusal.clear();
  EXPECT_TRUE(source.Refresh(engine, refusal)) << refusal;
  EXPECT_TRUE(engine.RollnumEnabled());
  EXPECT_FALSE(engine.HoldsCpDirectory());  // taken for the read only
}

}  // namespace
}  // namespace quillon
