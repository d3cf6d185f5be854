// A long production run against the real file layer: burns, failed verifies with rollbacks, restarts, operators
// switching the feature off and on, and files that vanish, change, or cannot be written between any two steps.
// Throughout, CP_Config_File2.txt and its MD5 list must agree with the engine whenever it is ready to burn, and no
// code may be given to two chips that passed.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>

#include "support/rollnum_fixture.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

enum class Fault { None, Removed, FolderInPlace, ReplacementBlocked, EditedOnDisk, HashListUnwritable, EditedBetween };

class RollnumSoakTest : public RollnumFixture {
 protected:
  std::unique_ptr<RollnumEngine> run;
  std::set<std::uint32_t> passed;
  std::set<std::uint32_t> keptByFailedChips;  // failed verifies whose code could not be given back
  Fault fault = Fault::None;
  std::string saved;  // the file as it was when a removal fault struck
  int burns = 0;
  int faultsInjected = 0;

  fs::path File2() const { return CpFile2Path(dir.Path()); }
  fs::path HashList() const { return dir.Path() / "Hash" / "CP_Config_File2.md5"; }
  fs::path Replacement() const {
    fs::path path = File2();
    path += ".quillon-new";
    return path;
  }

  void Restart() {
    run = std::make_unique<RollnumEngine>(RollnumSeams{image, grid, view, settings, io});
    run->StartUp();
  }

  void Inject(Fault chosen) {
    ++faultsInjected;
    fault = chosen;
    switch (chosen) {
      case Fault::Removed:
        saved = File2Text();
        fs::remove(File2());
        break;
      case Fault::FolderInPlace:
        saved = File2Text();
        fs::remove(File2());
        fs::create_directory(File2());
        break;
      case Fault::ReplacementBlocked:
        fs::create_directories(Replacement() / "x");
        break;
      case Fault::EditedOnDisk:
      case Fault::EditedBetween:
        // Someone adds a note at the top and files a fresh hash list for the edited file.
        dir.WriteFile("SiteInfo/CP_Config_File2.txt",
                      "# note " + std::to_string(faultsInjected) + "\r\n" + File2Text());
        GenerateFile2Hash();
        break;
      case Fault::HashListUnwritable:
        fs::remove(HashList());
        fs::create_directory(HashList());
        break;
      case Fault::None:
        break;
    }
  }

  // The operator mends the fault and switches burning on again where it went off.
  void Heal() {
    switch (fault) {
      case Fault::Removed:
        dir.WriteFile("SiteInfo/CP_Config_File2.txt", saved);
        break;
      case Fault::FolderInPlace:
        fs::remove_all(File2());
        dir.WriteFile("SiteInfo/CP_Config_File2.txt", saved);
        break;
      case Fault::ReplacementBlocked:
        fs::remove_all(Replacement());
        break;
      case Fault::HashListUnwritable:
        fs::remove_all(HashList());
        GenerateFile2Hash();
        break;
      case Fault::EditedOnDisk:
      case Fault::EditedBetween:
      case Fault::None:
        break;
    }
    fault = Fault::None;
    if (!run->RollnumEnabled()) run->ToggleRollnumBurning();
  }

  // One chip as the burn handles it: the CP directory held, the file read again, the code used up on disk, the
  // record stored; the verify passes or fails (then the code is given back).
  void Burn(std::mt19937& random) {
    if (!run->RollnumEnabled()) return;
    CpHoldResult held = run->HoldCpDirectory();
    ASSERT_TRUE(held.hold) << held.refusal;
    run->RefreshRollnum();
    std::string reason;
    if (!run->RollnumEnabled() || !run->CheckRollnumRange() || !run->CanReserve(reason)) return;  // refused
    ASSERT_NE(run->Sync4(), 0U);
    ASSERT_NE(run->Sync3(), 0U);
    ++burns;
    const std::optional<RollnumRecord> record = run->ReserveRollnum();
    if (!record) return;  // refused before the record was sent: the chip carries no code
    ASSERT_EQ(keptByFailedChips.count(record->rollnum), 0U)
        << "code " << std::hex << record->rollnum << " handed out again while a failed chip carries it";
    run->AdvanceRollnum(*record);
    if (fault == Fault::None && random() % 8 == 0) Inject(Fault::EditedBetween);
    const bool verifyPassed = random() % 6 != 0;
    if (verifyPassed) {
      ASSERT_TRUE(passed.insert(record->rollnum).second)
          << "code " << std::hex << record->rollnum << " given to two chips that passed";
    } else {
      if (!run->RollnumEnabled()) run->SetRollnumEnabled(true);
      if (!run->RollbackRollnum(*record)) keptByFailedChips.insert(record->rollnum);
    }
  }

  // While a fault is active the engine cannot know what was done to the file since it last wrote it; what it
  // must never do then is hand out a code that a passed chip carries.
  void CheckAgreement() {
    if (run->RollnumEnabled()) {
      EXPECT_FALSE(run->UnsavedRollnum().has_value());
      EXPECT_EQ(passed.count(run->NextRollnum()), 0U) << "the next chip would repeat a code";
    }
    const bool fileUntouched = fault == Fault::None || fault == Fault::HashListUnwritable;
    if (!fileUntouched) return;
    if (!run->RollnumEnabled()) {
      // Off: either a code waits to be written, or the file holds the engine's code.
      if (!run->UnsavedRollnum()) {
        EXPECT_EQ(FileNextRollnum(), run->NextRollnum());
      }
      return;
    }
    EXPECT_EQ(FileNextRollnum(), run->NextRollnum());
    if (fault != Fault::HashListUnwritable) {
      EXPECT_TRUE(File2HashVerifies());
    }
    const std::vector<std::string> lines = File2Lines();
    ASSERT_GE(lines.size(), 2U);
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("Next rollnum: "));
    EXPECT_TRUE(lines.back().starts_with("Previous updated rollnum: "));
  }
};

TEST_F(RollnumSoakTest, LongRunWithFaultsNeverRepeatsACode) {
  files.values[8] = "0x00001000";
  files.values[9] = "0x0000FFFF";
  files.values[10] = "0x00001A2B";
  MakeCpDirectory(11);
  settings.SetString(kSettingCpConfigFilePath, dir.Path().string());
  settings.SetInt(kSettingEnableRollnum, 1);
  prompter.defaultAnswer = false;  // never clear the buffer when burning goes off
  Restart();
  ASSERT_TRUE(run->RollnumEnabled());

  std::mt19937 random(20160302);
  for (int step = 0; step < 400 && !HasFatalFailure(); ++step) {
    const auto action = random() % 100;
    if (action < 70) {
      Burn(random);
    } else if (action < 80 && fault == Fault::None) {
      static constexpr Fault kFaults[] = {Fault::Removed, Fault::FolderInPlace, Fault::ReplacementBlocked,
                                          Fault::EditedOnDisk, Fault::HashListUnwritable};
      Inject(kFaults[random() % 5]);
    } else if (action < 90) {
      Heal();
    } else if (action < 94) {
      // The operator switches burning off (keeping the buffer) and on again: the configuration is read anew.
      if (run->RollnumEnabled()) run->ToggleRollnumBurning();
      run->ToggleRollnumBurning();
    } else if (action < 97) {
      // The operator skips a code with the up arrow.
      view.nextText = view.nextText.empty() ? "0" : view.nextText;
      if (run->RollnumEnabled()) run->ApplyRollnumEdit(+1);
    } else if (fault == Fault::None && !run->UnsavedRollnum()) {
      Restart();  // the program is closed and started again
    }
    CheckAgreement();
  }
  Heal();
  CheckAgreement();
  EXPECT_TRUE(run->RollnumEnabled());
  EXPECT_GT(burns, 150);
  EXPECT_GT(faultsInjected, 30);
  EXPECT_GT(passed.size(), 120U);
}

}  // namespace
}  // namespace quillon
