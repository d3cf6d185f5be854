// The station's configuration decides where a box's codes come from: the factory opens the source it names (or
// says why not), and the Workbench and the gang take theirs from it, keeping the station as the front end made it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "operations/code_source_factory.h"
#include "operations/gang.h"
#include "operations/workbench.h"
#include "support/rollnum_fixture.h"

namespace quillon {
namespace {

StationConfiguration DatabaseStation(const std::string& url) {
  StationConfiguration station;
  station.codes = CodeSourceKind::CodeDatabase;
  station.database.url = url;
  station.name = "line-7";
  return station;
}

TEST(OpenCodeSourceTest, TheCpFilesAreASourceWithNothingToSendLater) {
  CodeSourceOpening opened = OpenCodeSource(StationConfiguration{});
  ASSERT_NE(opened.source, nullptr) << opened.error;
  EXPECT_EQ(opened.error, "");
  EXPECT_EQ(opened.source->DisplayName(), "");
  EXPECT_TRUE(opened.source->SendUnsettled().empty());
  EXPECT_EQ(StationConfiguration{}.Journal(), JournalStore::CpDirectory);
}

TEST(OpenCodeSourceTest, ADatabaseIsOpenedWhereTheBuildHasOneAndNamedWithoutItsPassword) {
  const StationConfiguration station = DatabaseStation("postgresql://quillon:secret@127.0.0.1:1/codes");
  EXPECT_EQ(station.Journal(), JournalStore::CodeDatabase);
  CodeSourceOpening opened = OpenCodeSource(station);
  if (!CodeDatabaseBuilt()) {
    EXPECT_EQ(opened.source, nullptr);
    EXPECT_NE(opened.error.find("no code database"), std::string::npos) << opened.error;
    return;
  }
  // Nothing is reached yet: the first chip that asks for a code connects.
  ASSERT_NE(opened.source, nullptr) << opened.error;
  EXPECT_NE(opened.source->DisplayName().find("127.0.0.1:1/codes"), std::string::npos);
  EXPECT_EQ(opened.source->DisplayName().find("secret"), std::string::npos);
}

TEST(OpenCodeSourceTest, ADatabaseWithoutAUrlIsRefused) {
  CodeSourceOpening opened = OpenCodeSource(DatabaseStation(""));
  EXPECT_EQ(opened.source, nullptr);
  EXPECT_FALSE(opened.error.empty());
}

// A Workbench over the fixture's views, for the station a test gives it.
class StationWorkbenchTest : public RollnumFixture {
 protected:
  std::unique_ptr<Workbench> Bench(const StationConfiguration& station) {
    return std::make_unique<Workbench>(WorkbenchSeams{boxSlot, console, prompter, progress, sleeper, image, grid, range,
                                                      fields, view, searchFill, clock, settings, codePage,
                                                      TextCatalog(Language::English), station});
  }
};

TEST_F(StationWorkbenchTest, TheWorkbenchKeepsItsStationWithTheDirectoryItWorksInNow) {
  StationConfiguration station;
  station.cpDirectory = dir.Path();
  station.name = "line-7";
  const auto stationBench = Bench(station);
  EXPECT_EQ(stationBench->Rollnum().CpDirectory(), dir.Path());
  EXPECT_EQ(stationBench->Station().cpDirectory, dir.Path());
  EXPECT_EQ(stationBench->Station().name, "line-7");
  EXPECT_EQ(stationBench->Station().language, Language::English);
  EXPECT_EQ(stationBench->Station().codes, CodeSourceKind::CpFiles);
  // The CP dialog points the engine elsewhere: the station says so.
  stationBench->Rollnum().SetCpDirectory(dir.Path() / "other");
  EXPECT_EQ(stationBench->Station().cpDirectory, dir.Path() / "other");
}

TEST_F(StationWorkbenchTest, OneBoxOnTheCpFilesReservesThroughItsEngineAlone) {
  const auto stationBench = Bench(StationConfiguration{});
  std::string error;
  EXPECT_TRUE(stationBench->UseStationCodeSource(false, error)) << error;
  EXPECT_EQ(stationBench->Codes(), nullptr);
}

TEST_F(StationWorkbenchTest, ASourceThatCannotBeOpenedIsSaidAndLeavesTheBoxWithout) {
  const auto stationBench = Bench(DatabaseStation(""));
  std::string error;
  EXPECT_FALSE(stationBench->UseStationCodeSource(false, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(stationBench->Codes(), nullptr);
}

TEST(GangOpenTest, TheGangSharesTheSourceItsStationNames) {
  testing::FixedClock clock;
  testing::RecordingSleeper sleeper;
  testing::RecordingConsole console;
  testing::ScriptedPrompter prompter;
  const GangServices services{clock, sleeper, console, prompter};
  GangOpening cpFiles = Gang::Open({}, services, StationConfiguration{});
  ASSERT_NE(cpFiles.gang, nullptr) << cpFiles.error;
  EXPECT_EQ(cpFiles.gang->Codes().DisplayName(), "");

  GangOpening refused = Gang::Open({}, services, DatabaseStation(""));
  EXPECT_EQ(refused.gang, nullptr);
  EXPECT_FALSE(refused.error.empty());
}

}  // namespace
}  // namespace quillon
