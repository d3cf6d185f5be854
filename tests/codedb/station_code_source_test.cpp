// A station configured for the code database: its Workbench opens the database through the factory, and the engine
// takes the database's range, next code and record address (not the CP file's) through its one method for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codedb/code_store_fixture.h"
#include "device/hid_transport.h"
#include "operations/workbench.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/settings_store.h"
#include "support/fakes.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::TempDir;

// One box's Workbench with everything a front end supplies for it, for `station`; no box is reached.
class StationBench {
 public:
  explicit StationBench(const StationConfiguration& station)
      : bench_(WorkbenchSeams{transport_, console_, prompter, progress_, sleeper_, image_, grid_, range_, fields_, view,
                              searchFill_, clock_, settings_, CodePage("ASCII"), TextCatalog(), station}) {}
  Workbench& Bench() { return bench_; }

  testing::ScriptedPrompter prompter;
  PlainRollnumView view;

 private:
  NoBoxTransport transport_;
  NullConsole console_;
  NullProgress progress_;
  testing::RecordingSleeper sleeper_;
  ImageBuffer image_;
  NullGridView grid_;
  PlainRangeFields range_;
  PlainOperationFields fields_;
  PlainSearchFillView searchFill_;
  testing::FixedClock clock_;
  MemorySettingsStore settings_;
  Workbench bench_;
};

StationConfiguration DatabaseStation(const std::string& url, const std::filesystem::path& cpDirectory) {
  StationConfiguration station;
  station.cpDirectory = cpDirectory;
  station.codes = CodeSourceKind::CodeDatabase;
  station.database.url = url;
  station.name = "line-1";
  return station;
}

using StationCodeSourceTest = testing::CodeStoreFixture;

TEST_F(StationCodeSourceTest, TheEngineTakesTheDatabasesRangeNotTheCpFiles) {
  Initialise(CodeRange{0x3000, 0x3FFF, 0x3005, 0x1FE0});
  TempDir root;
  testing::WriteStationCpDirectory(root, "cp");  // its file: [1000, 1FFF], next 1000, record at 1FF0
  const std::string fileBefore = TempDir::ReadFile(root.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt");
  StationBench box(DatabaseStation(database->Url(), root.Path() / "cp"));
  std::string error;
  ASSERT_TRUE(box.Bench().UseStationCodeSource(false, error)) << error;
  ASSERT_NE(box.Bench().Codes(), nullptr);

  RollnumEngine& engine = box.Bench().Rollnum();
  std::string refusal;
  ASSERT_TRUE(box.Bench().Codes()->Refresh(engine, refusal)) << refusal;
  EXPECT_EQ(engine.RollnumMin(), 0x3000U);
  EXPECT_EQ(engine.RollnumMax(), 0x3FFFU);
  EXPECT_EQ(engine.NextRollnum(), 0x3005U);
  EXPECT_EQ(engine.OtpAddress(), 0x1FE0U);
  EXPECT_EQ(engine.Sync4(), testing::StationSync4(0x3005));
  EXPECT_EQ(box.view.nextText, "00003005");
  // Nothing of the database's range went into the CP files.
  EXPECT_EQ(TempDir::ReadFile(root.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt"), fileBefore);
}

TEST_F(StationCodeSourceTest, AnUnreachableServerIsNamedWithoutItsPassword) {
  TempDir root;
  testing::WriteStationCpDirectory(root, "cp");
  // Nothing listens on port 1: the connection is refused at once.
  StationBench box(DatabaseStation("postgresql://quillon:secret@127.0.0.1:1/codes", root.Path() / "cp"));
  std::string error;
  ASSERT_TRUE(box.Bench().UseStationCodeSource(false, error)) << error;
  std::string refusal;
  EXPECT_FALSE(box.Bench().Codes()->Refresh(box.Bench().Rollnum(), refusal));
  EXPECT_NE(refusal.find(UrlWithoutPassword("postgresql://quillon:secret@127.0.0.1:1/codes")), std::string::npos)
      << refusal;
  EXPECT_EQ(refusal.find("secret"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace quillon
