#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hash/cp_hash_files.h"
#include "support/hash_fakes.h"
#include "hash/md5_list.h"
#include "platform/number_reader.h"
#include "platform/text_file.h"
#include "operations/workbench.h"
#include "rollnum/rollnum_engine.h"
#include "support/forwarding_transport.h"
#include "support/cp_fixture.h"

namespace quillon {

// Records which cells the engine asked the grid to show anew.
class RecordingGridView final : public GridView {
 public:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> refreshed;
  void EndEdit(bool) override {}
  void RefreshCells(std::uint32_t start, std::uint32_t count) override { refreshed.emplace_back(start, count); }
  void EnsureVisible(std::uint32_t) override {}
  void HighlightRange(std::uint32_t, std::uint32_t) override {}
  void ClearHighlight() override {}
};

// A CP directory with sync-code files and a hash list of CP_Config_File2.txt, and a Workbench whose rolling-code
// engine works on it. The Workbench's box is none until a test plugs one into `boxSlot` (operations_fixture.h).
class RollnumFixture : public CpDirectoryFixture {
 protected:
  ImageBuffer image;
  RecordingGridView grid;
  PlainRollnumView view;
  MemorySettingsStore settings;
  testing::ForwardingTransport boxSlot;
  testing::RecordingSleeper sleeper;
  testing::RecordingProgress progress;
  PlainRangeFields range;
  PlainOperationFields fields;
  PlainSearchFillView searchFill;
  Workbench bench{WorkbenchSeams{boxSlot, console, prompter, progress, sleeper, image, grid, range, fields, view,
                                 searchFill, clock, settings, codePage}};
  RollnumEngine& engine = bench.Rollnum();
  OperationLog& log = bench.Log();
  // What the engine reports to, for a second engine over the same directory (another station's).
  CpSeams io{console, log, prompter, codePage};
  testing::TickingSecondsClock seconds{0, 0};

  // Writes the CP directory (with `codes` sync codes per file) and the hash list of file 2, and points the engine
  // at it.
  void MakeCpDirectory(std::size_t codes = 7) {
    files.WriteTo(dir, codes);
    GenerateFile2Hash();
    engine.SetCpDirectory(dir.Path());
  }
  void GenerateFile2Hash() {
    PlainTextTarget status;
    const ListRunSeams listSeams{status, prompter, seconds, codePage};
    RunLineList(CpFile2Path(dir.Path()), dir.Path() / "Hash" / "CP_Config_File2.md5", ListMode::Generate, listSeams);
  }
  bool File2HashVerifies() {
    PlainTextTarget status;
    testing::ScriptedPrompter quiet;
    const ListRunSeams listSeams{status, quiet, seconds, codePage};
    return RunLineList(CpFile2Path(dir.Path()), dir.Path() / "Hash" / "CP_Config_File2.md5", ListMode::Verify,
                       listSeams) != 0;
  }
  // What a stamping burn does with the engine once the image is written: the code used up on disk under the CP
  // directory's lock, then the record stored. The record, or nothing when the reservation was refused.
  std::optional<RollnumRecord> StampChip() {
    CpHoldResult held = engine.HoldCpDirectory();
    if (!held.hold) return std::nullopt;
    std::optional<RollnumRecord> record = engine.ReserveRollnum();
    if (record) engine.AdvanceRollnum(*record);
    return record;
  }
  // The automatic sequence's give-back after a failed verify.
  bool GiveBack(const RollnumRecord& stamped) {
    CpHoldResult held = engine.HoldCpDirectory();
    return held.hold && engine.RollbackRollnum(stamped);
  }
  // Switches burning on as the operator does.
  void TurnOn() {
    ASSERT_FALSE(engine.RollnumEnabled());
    engine.ToggleRollnumBurning();
  }
  // The next rollnum the file holds, read by a fresh parse.
  std::uint32_t FileNextRollnum() {
    CpConfig fresh;
    testing::RecordingConsole quietConsole;
    testing::ScriptedPrompter quiet;
    OperationLog quietLog(clock);
    ParseCpConfig(fresh, dir.Path(), CpSeams{quietConsole, quietLog, quiet, codePage});
    return ConvertCpNumber(fresh.raw[Index(CpKey::NextRollnum)], 0);
  }
  std::vector<std::string> File2Lines() {
    std::vector<std::string> lines;
    const std::string text = File2Text();
    for (const TextLine& line : SplitTextLines(text)) lines.emplace_back(line.text);
    return lines;
  }
};

}  // namespace quillon
