// Four stations with two boxes each burn 25 chips apiece at once from one code range in the database, each box on
// a thread of its own, pauses recorded instead of slept. One box has a record cell that never programs, so every
// chip of it gives its code back, and the next chip of any station takes it. Before the run, station line-0 still
// holds a code from a run that never finished. Afterwards: every code on a passed chip is on that chip alone and
// is the code the database says; the range is dense apart from the one interrupted code; the journal is complete.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "codedb/ledger_journal.h"
#include "codesource/db_code_source.h"
#include "emulator/emulator_transport.h"
#include "operations/workbench.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"
#include "production/journal_check.h"
#include "codedb/code_store_fixture.h"
#include "support/station_files.h"
#include "support/temp_dir.h"

namespace quillon {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

class RecordingSleeper final : public Sleeper {
 public:
  void SleepMs(unsigned milliseconds) override { sleptMs += milliseconds; }
  std::uint64_t sleptMs = 0;
};

class CollectingPrompter final : public Prompter {
 public:
  void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
  bool AskYesNo(std::string_view) override { return false; }
  bool AskOkCancel(std::string_view) override { return false; }
  std::vector<std::string> shown;
};

// One programmer box of a station with everything a front end supplies for it.
class StationBox {
 public:
  // `tag` ends the box's operation ids, as a gang's boxes have it: boxes of one process start in the same second.
  StationBox(const fs::path& folder, const fs::path& cpDirectory, Clock& clock, CodeSource& codes,
             const std::string& tag = "b0")
      : folder_(folder),
        transport_(Open(folder)),
        bench_(WorkbenchSeams{*transport_, console_, prompter, progress_, sleeper_, image_, grid_, range_, fields_,
                              view_, searchFill_, clock, settings_, CodePage("ASCII")}) {
    std::vector<std::uint8_t> firmware(256);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 7 + 1);
    image_.Write(0, firmware.data(), static_cast<std::uint32_t>(firmware.size()));
    range_.lengthText = "256";
    fields_.chipTypeEntry = "KV5512";
    bench_.Rollnum().SetCpDirectory(cpDirectory);
    bench_.Rollnum().SetRollnumEnabled(true);
    bench_.Device().SetUncheckedBurn(UncheckedBurn::Refuse);
    bench_.Device().SetCodeSource(&codes);
    bench_.Device().SetJournalSharing(nullptr, tag);
  }

  // One new blank chip through the automatic sequence; the code on the chip afterwards (0: none).
  std::pair<bool, std::uint32_t> Chip() {
    testing::InsertBlankChip(folder_);
    const bool passed = bench_.Device().ReadChipId() && bench_.Device().AutoSequence();
    return {passed, testing::CodeOnChip(folder_)};
  }
  const std::string& LogText() { return bench_.Log().Text(); }
  // The rolling-code group as a window would show it.
  const PlainRollnumView& View() const { return view_; }

  CollectingPrompter prompter;

 private:
  static std::unique_ptr<HidTransport> Open(const fs::path& folder) {
    std::string error;
    auto transport = MakeEmulatorTransport(folder, error);
    EXPECT_TRUE(transport) << error;
    return transport;
  }

  fs::path folder_;
  std::unique_ptr<HidTransport> transport_;
  NullConsole console_;
  NullProgress progress_;
  RecordingSleeper sleeper_;
  ImageBuffer image_;
  NullGridView grid_;
  PlainRangeFields range_;
  PlainOperationFields fields_;
  PlainRollnumView view_;
  PlainSearchFillView searchFill_;
  MemorySettingsStore settings_;
  Workbench bench_;
};

struct ChipOutcome {
  bool passed = false;
  std::uint32_t code = 0;
};

constexpr CodeRange kRange{0x1000, 0x1FFF, 0x1000, 0x1FF0};

using DbStationsTest = testing::CodeStoreFixture;

TEST_F(DbStationsTest, FourStationsOfTwoBoxesShareOneRange) {
  constexpr int kStations = 4;
  constexpr int kBoxes = 2;
  constexpr int kChips = 25;
  Initialise(kRange);
  // A run of line-0 that never finished left a code reserved.
  const auto left = Station()->Reserve(testing::Holder("line-0"));
  ASSERT_TRUE(left.Ok()) << left.reason;

  TempDir root;
  SystemClock clock;
  std::vector<std::unique_ptr<DbCodeSource>> sources;
  std::vector<std::unique_ptr<StationBox>> boxes;
  for (int station = 0; station < kStations; ++station) {
    const std::string cp = "cp-" + std::to_string(station);
    testing::WriteStationCpDirectory(root, cp);
    sources.push_back(std::make_unique<DbCodeSource>(DbConnection(database->Url()), "line-" + std::to_string(station)));
    for (int box = 0; box < kBoxes; ++box) {
      const std::string folder = "box-" + std::to_string(station) + "-" + std::to_string(box);
      const bool stuck = station == 2 && box == 1;
      // Not one cell of the stuck box's record area programs: its chips carry no code, which goes back.
      root.WriteFile(folder + "/emulator.ini", stuck ? "stuck_bits = " + testing::StuckRecordArea() + "\n" : "");
      boxes.push_back(
          std::make_unique<StationBox>(root.Path() / folder, root.Path() / cp, clock, *sources.back(), folder));
    }
  }
  std::vector<std::vector<ChipOutcome>> outcomes(boxes.size());
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      threads.emplace_back([&, i] {
        for (int chip = 0; chip < kChips; ++chip) {
          const auto [passed, code] = boxes[i]->Chip();
          outcomes[i].push_back({passed, code});
        }
      });
    }
  }

  std::multiset<std::uint32_t> onPassedChips;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const bool stuck = i == 2 * kBoxes + 1;
    for (const ChipOutcome& outcome : outcomes[i]) {
      EXPECT_EQ(outcome.passed, !stuck) << "box " << i << "\n" << boxes[i]->LogText();
      if (outcome.passed) onPassedChips.insert(outcome.code);
    }
  }
  // Whichever box of line-0 came first marked the left-over code.
  EXPECT_NE((boxes[0]->LogText() + boxes[1]->LogText()).find("本站（line-0）上次运行预留而未结束"), std::string::npos);

  const auto ledger = Station()->Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  std::multiset<std::uint32_t> passedInDatabase;
  std::map<std::uint32_t, int> holders;  // rows that use the code up (all but given-back ones)
  std::set<std::uint32_t> recorded;
  std::vector<std::uint32_t> interrupted;
  int givenBack = 0;
  for (const ReservationRow& row : ledger.value->rows) {
    recorded.insert(row.code);
    if (row.state == CodeState::GivenBack) {
      ++givenBack;
      continue;
    }
    ++holders[row.code];
    if (row.state == CodeState::Interrupted) interrupted.push_back(row.code);
    if (row.state == CodeState::Passed) {
      passedInDatabase.insert(row.code);
      EXPECT_TRUE(row.station.starts_with("line-")) << row.station;
      EXPECT_FALSE(row.box.empty());
      EXPECT_EQ(row.chipId.size(), 4U) << row.chipId;
      EXPECT_EQ(row.sync4, std::optional<std::uint32_t>(testing::StationSync4(row.code)));
    }
  }
  EXPECT_EQ(onPassedChips.size(), static_cast<std::size_t>((kStations * kBoxes - 1) * kChips));
  EXPECT_EQ(onPassedChips, passedInDatabase);
  for (const auto& [code, count] : holders) EXPECT_EQ(count, 1) << std::hex << code;
  EXPECT_EQ(interrupted, std::vector<std::uint32_t>{left.value->code});
  EXPECT_EQ(givenBack, kChips);
  // Dense: every code below next has a row.
  EXPECT_EQ(recorded.size(), ledger.value->range.next - kRange.min);
  EXPECT_EQ(*recorded.rbegin() + 1U, ledger.value->range.next);
  const JournalCheck check = CheckJournal(LedgerJournal(ledger.value->rows), LedgerRangeState(ledger.value->range));
  EXPECT_TRUE(check.Ok());
  EXPECT_EQ(check.unrecorded, 0U);
  EXPECT_EQ(check.passedChips, onPassedChips.size());
}

// A box's Workbench built anew on the same code source (a gang station builds its boxes' Workbenches again at every
// start): the outcome the server missed for the old one is sent again before the new one's chip, and what comes of
// it is said on the new one's log. Nothing is left referring to the Workbench that is gone.
TEST_F(DbStationsTest, AWorkbenchBuiltAnewIsToldOfTheOutcomeItsPredecessorLeft) {
  Initialise(kRange);
  TempDir root;
  testing::WriteStationCpDirectory(root, "cp");
  root.WriteFile("old/emulator.ini", "");
  root.WriteFile("new/emulator.ini", "");
  DbCodeSource codes{DbConnection(database->Url()), "line-0"};
  SystemClock clock;
  RefusePassedChips();
  auto old = std::make_unique<StationBox>(root.Path() / "old", root.Path() / "cp", clock, codes);
  const auto [passed, code] = old->Chip();
  ASSERT_TRUE(passed) << old->LogText();
  EXPECT_EQ(testing::UnrecordedPassedWarnings(old->LogText(), code), 1) << old->LogText();
  // Built before the old one goes, so that it cannot take the old one's memory.
  auto rebuilt = std::make_unique<StationBox>(root.Path() / "new", root.Path() / "cp", clock, codes);
  old.reset();

  const auto [refused, none] = rebuilt->Chip();
  EXPECT_FALSE(refused);
  EXPECT_EQ(none, 0U);
  EXPECT_EQ(testing::UnrecordedPassedWarnings(rebuilt->LogText(), code), 1) << rebuilt->LogText();

  AcceptPassedChips();
  const auto [next, nextCode] = rebuilt->Chip();
  EXPECT_TRUE(next) << rebuilt->LogText();
  EXPECT_EQ(nextCode, code + 1U);
  const auto ledger = Station()->Ledger();
  ASSERT_TRUE(ledger.Ok()) << ledger.reason;
  ASSERT_EQ(ledger.value->rows.size(), 2U);
  for (const ReservationRow& row : ledger.value->rows) EXPECT_EQ(row.state, CodeState::Passed) << std::hex << row.code;
}

// The server cannot be reached: the burn refuses before anything of the image or a record is sent, naming the
// server without its password, and the CP files are not used instead.
TEST_F(DbStationsTest, UnreachableServerRefusesTheBurnAndLeavesTheChipBlank) {
  TempDir root;
  testing::WriteStationCpDirectory(root, "cp");
  root.WriteFile("box/emulator.ini", "");
  const std::string url = "postgresql://quillon:not-this-one@/none?host=" + (root.Path() / "no-server").string();
  DbCodeSource codes{DbConnection(url), "line-0"};
  SystemClock clock;
  StationBox box(root.Path() / "box", root.Path() / "cp", clock, codes);
  const auto [passed, code] = box.Chip();
  EXPECT_FALSE(passed);
  EXPECT_EQ(code, 0U);
  const std::string memory = TempDir::ReadFile(root.Path() / "box" / "memory.bin");
  EXPECT_EQ(memory.find_first_not_of('\0', 0), std::string::npos) << "the burn sent the image";
  ASSERT_FALSE(box.prompter.shown.empty());
  const std::string& shown = box.prompter.shown.back();
  EXPECT_NE(shown.find("警告！ 滚码不能预留，不能烧写：数据库 " + UrlWithoutPassword(url)), std::string::npos) << shown;
  EXPECT_EQ(shown.find("not-this-one"), std::string::npos) << shown;
  EXPECT_EQ(box.LogText().find("not-this-one"), std::string::npos);
  // The file's next code is untouched: nothing fell back to it.
  EXPECT_NE(TempDir::ReadFile(root.Path() / "cp" / "SiteInfo" / "CP_Config_File2.txt").find("Next rollnum: 0x00001000"),
            std::string::npos);
}

// Between chips the station's rolling-code group shows the code the database hands out next: not the CP file's
// number, and not the code the last chip took; codes other stations took meanwhile are counted.
TEST_F(DbStationsTest, BetweenChipsTheGroupShowsTheDatabasesNextCode) {
  Initialise(CodeRange{0x1000, 0x1FFF, 0x1500, 0x1FF0});
  TempDir root;
  SystemClock clock;
  testing::WriteStationCpDirectory(root, "cp");  // its file says 00001000
  root.WriteFile("box/emulator.ini", "");
  DbCodeSource source(DbConnection(database->Url()), "line-1");
  StationBox box(root.Path() / "box", root.Path() / "cp", clock, source);

  const auto [passed, code] = box.Chip();
  ASSERT_TRUE(passed) << box.LogText();
  EXPECT_EQ(code, 0x1500U);
  EXPECT_EQ(box.View().nextText, "00001501");
  EXPECT_EQ(box.View().sync4Text, StrFormat("%08X", testing::StationSync4(0x1501)));

  const auto elsewhere = Station()->Reserve(testing::Holder("line-2"));
  ASSERT_TRUE(elsewhere.Ok()) << elsewhere.reason;
  EXPECT_EQ(elsewhere.value->code, 0x1501U);
  const auto [passedAgain, codeAgain] = box.Chip();
  ASSERT_TRUE(passedAgain) << box.LogText();
  EXPECT_EQ(codeAgain, 0x1502U);
  EXPECT_EQ(box.View().nextText, "00001503");
}

// A station whose database cannot be reached: the operator reads one short line that names the server once.
TEST(DbStationMessageTest, AnUnreachableDatabaseIsOneShortLineNamingTheServerOnce) {
  TempDir root;
  SystemClock clock;
  testing::WriteStationCpDirectory(root, "cp");
  root.WriteFile("box/emulator.ini", "");
  // Nothing listens on port 1: the connection is refused at once.
  DbCodeSource source(DbConnection("postgresql://quillon:secret@127.0.0.1:1/codes"), "line-1");
  StationBox box(root.Path() / "box", root.Path() / "cp", clock, source);
  const auto [passed, code] = box.Chip();
  EXPECT_FALSE(passed);
  EXPECT_EQ(code, 0U);
  ASSERT_EQ(box.prompter.shown.size(), 1U) << box.LogText();
  const std::string& shown = box.prompter.shown[0];
  const std::string server = source.ServerName();
  const std::size_t named = shown.find(server);
  ASSERT_NE(named, std::string::npos) << shown;
  EXPECT_EQ(shown.find(server, named + 1), std::string::npos) << shown;
  EXPECT_EQ(shown.find("127.0.0.1", named + server.size()), std::string::npos) << shown;  // nor its host again
  EXPECT_EQ(shown.find_first_of("\r\n\t"), std::string::npos) << shown;
  // Windows' libpq adds the socket error's numbers: "Connection refused (0x0000274D/10061)".
  EXPECT_TRUE(
      shown.starts_with("警告！ 滚码不能预留，不能烧写：数据库 " + server + " 不可用：连接失败（Connection refused"))
      << shown;
  EXPECT_TRUE(shown.ends_with("）")) << shown;
}

}  // namespace
}  // namespace quillon
