// A station's name on the code database belongs to one running process at a time. A second process under the same
// name (two scripts without QUILLON_STATION, cloned PCs) is refused before it burns anything and leaves the first
// one's live code alone; once the first one is gone, its left-over code is marked interrupted by the next start.
// Text a station wrote into the database (its name) is shown escaped wherever it is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "codedb/code_store.h"
#include "codedb/code_store_fixture.h"
#include "support/cli_runner.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testing::CliRun;
using testing::Holder;
namespace fs = std::filesystem;

constexpr CodeRange kRange{0x3000, 0x30FF, 0x3000, 0x1FF0};

class StationNameTest : public testing::CodeStoreFixture {
 protected:
  void SetUp() override {
    testing::CodeStoreFixture::SetUp();
    if (HasFatalFailure()) return;
    root.WriteFile("image.hex", ":100000005175696C6C6F6E2064656D6F20312E3098\r\n:00000001FF\r\n");
  }
  // A station's own CP directory and box below the test's folder; `plan` is the box's emulator.ini.
  fs::path Box(const std::string& name, const std::string& plan = "") const {
    testing::WriteStationCpDirectory(root, "cp-" + name);
    root.WriteFile("box-" + name + "/emulator.ini", plan);
    testing::InsertBlankChip(root.Path() / ("box-" + name));
    return root.Path() / ("box-" + name);
  }
  std::vector<std::string> AutoArgs(const std::string& name) const {
    return {"--emulate", (root.Path() / ("box-" + name)).string(),
            "auto",      "image.hex",
            "--chip",    "KV5512",
            "--rollnum", "--cp",
            "cp-" + name};
  }
  testing::CliRunOptions Options(const std::string& station) const {
    return testing::CliRunOptions{root.Path(), root.Path() / "home", std::nullopt, {"QUILLON_STATION=" + station}};
  }
  std::string Env() const { return "QUILLON_DB=" + database->Url(); }
  // The state of the reservations of `station`, lowest code first, as "code state" pairs.
  std::string States(const std::string& station) const {
    return database->Query(
        "SELECT coalesce(string_agg(to_hex(code) || ' ' || state, ', ' ORDER BY code), '') FROM code_reservation"
        " WHERE station = '" +
        station + "'");
  }

  testing::TempDir root;
};

TEST_F(StationNameTest, AStoreHoldsItsNameUntilItsConnectionEnds) {
  Initialise(kRange);
  auto first = Station();
  const auto claimed = first->ClaimStation("twin");
  ASSERT_TRUE(claimed.Ok()) << claimed.reason;
  EXPECT_EQ(*claimed.value, StationClaim::Claimed);
  // Several calls of one holder do not refuse each other (the boxes of a gang share one store).
  ASSERT_TRUE(first->Reserve(Holder("twin")).Ok());
  EXPECT_EQ(*first->ClaimStation("twin").value, StationClaim::Claimed);

  auto second = Station();
  const auto refused = second->ClaimStation("twin");
  ASSERT_TRUE(refused.Ok()) << refused.reason;
  EXPECT_EQ(*refused.value, StationClaim::HeldByAnother);
  for (const char* part : {"\"twin\"", "QUILLON_STATION", "--station"}) {
    EXPECT_NE(refused.reason.find(part), std::string::npos) << refused.reason;
  }
  EXPECT_EQ(refused.reason.find(server->Password()), std::string::npos) << refused.reason;
  // Another name is free; the names are not folded together.
  EXPECT_EQ(*Station()->ClaimStation("twin-2").value, StationClaim::Claimed);
  EXPECT_EQ(*Station()->ClaimStation("Twin").value, StationClaim::Claimed);

  first.reset();  // the process ends, and its connection with it
  const auto taken = second->ClaimStation("twin");
  ASSERT_TRUE(taken.Ok()) << taken.reason;
  EXPECT_EQ(*taken.value, StationClaim::Claimed);
}

TEST_F(StationNameTest, ASecondProcessUnderALiveStationsNameIsRefusedAndBurnsNothing) {
  Initialise(kRange);
  // The first station's box falls silent a few reports after the code was reserved (the 9th of the automatic
  // sequence; 7 to 11 all do), and the station waits there half a minute per read: it is alive, in the middle of its
  // chip, for as long as this test needs.
  Box("first", "silent_after = 9\n");
  const fs::path second = Box("second");
  testing::CliProcess first(AutoArgs("first"), [&] {
    auto options = Options("twin");
    options.environment.push_back(Env());
    return options;
  }());
  ASSERT_TRUE(first.Started());
  std::string held;
  for (int i = 0; i < 1500 && held.empty() && first.Running(); ++i) {
    std::this_thread::sleep_for(20ms);
    held = States("twin");
  }
  ASSERT_EQ(held, "3000 reserved") << "the first station never reserved its code";
  ASSERT_TRUE(first.Running());

  auto secondOptions = Options("twin");
  secondOptions.environment.push_back(Env());
  const CliRun refused = testing::RunCli(AutoArgs("second"), secondOptions);
  EXPECT_NE(refused.exitCode, 0) << refused.out << refused.err;
  const std::string said = refused.out + refused.err;
  for (const char* part : {"twin", "QUILLON_STATION", "--station"}) {
    EXPECT_NE(said.find(part), std::string::npos) << said;
  }
  EXPECT_EQ(said.find(server->Password()), std::string::npos);
  const std::string memory = testing::TempDir::ReadFile(second / "memory.bin");
  EXPECT_EQ(memory.find_first_not_of('\0'), std::string::npos) << "the refused station burnt its chip";
  // The live station's code is still its own.
  EXPECT_EQ(States("twin"), "3000 reserved");

  // Under a name of its own the second station burns at once, beside the first.
  const CliRun named = testing::RunCli({"--emulate", second.string(), "auto", "image.hex", "--chip", "KV5512",
                                        "--rollnum", "--cp", "cp-second", "--station", "twin-2"},
                                       secondOptions);
  EXPECT_EQ(named.exitCode, 0) << named.out << named.err;
  EXPECT_EQ(States("twin-2"), "3001 passed");
  EXPECT_EQ(testing::CodeOnChip(second), 0x3001U);

  // The first station dies in the middle of its chip: the next start under its name marks its code interrupted.
  first.Kill();
  first.Wait();
  Box("third");
  auto thirdOptions = Options("twin");
  thirdOptions.environment.push_back(Env());
  const CliRun next = testing::RunCli(AutoArgs("third"), thirdOptions);
  EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
  EXPECT_NE(next.out.find("滚码 00003000 由本站（twin）上次运行预留而未结束，数据库中标为中断。"), std::string::npos)
      << next.out;
  EXPECT_EQ(States("twin"), "3000 interrupted, 3002 passed");
}

// A station name with an escape sequence and a line end, as a hostile or broken station may write it.
TEST_F(StationNameTest, StationTextFromTheDatabaseIsPrintedEscaped) {
  Initialise(kRange);
  const std::string hostile = "evil\x1B[2J\nstations: 0";
  auto store = Station();
  const auto reserved = store->Reserve(Holder(hostile));
  ASSERT_TRUE(reserved.Ok()) << reserved.reason;
  ASSERT_TRUE(store->MarkPassed(reserved.value->id, {}).Ok());
  // A second chip of the station that never finished: the check lists its code, naming the station.
  ASSERT_TRUE(store->Reserve(Holder(hostile)).Ok());
  ASSERT_TRUE(store->MarkInterrupted(hostile).Ok());
  const std::string shown = "evil\\x1B[2J\\x0Astations: 0";
  struct Printed {
    std::vector<std::string> args;
    std::string line;  // a line of standard output that shows the name
  };
  const Printed cases[] = {
      {{"db", "status"}, "  " + shown + ": reserved 0, passed 1, failed 0, interrupted 1,"},
      {{"journal", "check"}, shown},
  };
  for (const Printed& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--db", database->Url()});
    const CliRun run = testing::RunCli(args, testing::CliRunOptions{root.Path(), root.Path() / "home"});
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << c.args[0] << "\n" << run.out;
    EXPECT_EQ(run.out.find("\nstations: 0"), std::string::npos) << c.args[0] << "\n" << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.args[0] << "\n" << run.out;
  }
}

}  // namespace
}  // namespace quillon
