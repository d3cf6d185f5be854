#include "rollnum/rollnum_engine.h"

#include "cpconfig/cp_directory.h"
#include "cpconfig/text_file.h"
#include "hash/cp_hash_files.h"
#include "operations/number_fields.h"
#include "platform/text_format.h"
#include "rollnum/rollnum_write_back.h"

namespace quillon {

void RollnumEngine::StartUp() {
  cpDirectory_ = ResolveCpDirectoryFromSettings(seams_.settings);
  enabled_ = seams_.settings.GetInt(kSettingEnableRollnum, 0) != 0;
  if (enabled_) {
    RefreshRollnum();
  } else {
    seams_.view.SetBurningCaption(kRollnumBurningOffCaption);
  }
}

void RollnumEngine::ParseCpConfig() { quillon::ParseCpConfig(config_, cpDirectory_, seams_.io); }

CpWriteResult RollnumEngine::WriteCpConfig(const CpWrittenTexts& texts) {
  const CpWriteResult result = quillon::WriteCpConfig(cpDirectory_, texts, seams_.io);
  if (result.file2Written) unsaved_.reset();
  return result;
}

bool RollnumEngine::CheckRollnumRange() {
  const CpValues& values = config_.values;
  if (values.rollnumMin <= values.nextRollnum && values.nextRollnum <= values.rollnumMax) return true;
  const std::string warning =
      StrFormat("警告！ 滚码超限 [%08X, %08X]： %08X", values.rollnumMin, values.rollnumMax, values.nextRollnum);
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, warning + "\r\n");
  seams_.io.prompter.ShowMessage(warning);
  return false;
}

void RollnumEngine::ShowRollnum() {
  const std::uint32_t next = NextRollnum();
  seams_.view.SetNextRollnumText(StrFormat("%08X", next));
  seams_.view.SetSync4Text(StrFormat("%08X", Sync4()));
  seams_.view.SetSync3Text(StrFormat("%06X", Sync3()));
  seams_.view.SetReservedText(StrFormat("%010X", Reserved()));
  const bool unusable = next > RollnumMax() || next < RollnumMin() || Sync3() == 0 || Sync4() == 0 ||
                        unsaved_.has_value();
  if (unusable) SetEnabled(false);
}

bool RollnumEngine::ApplyRollnumEdit(std::int32_t delta) {
  const std::uint32_t typed = ParseHex32(seams_.view.NextRollnumText(), seams_.io.prompter);
  config_.values.nextRollnum = typed + static_cast<std::uint32_t>(delta);
  const bool inRange = CheckRollnumRange();
  bool saved = false;
  if (inRange && enabled_) {
    saved = SaveOrHold();
  } else if (unsaved_) {
    // Burning is off with a code still to be written: the operator's latest choice is what gets written.
    unsaved_ = NextRollnum();
  }
  LoadSyncCodes();
  ShowRollnum();
  return saved;
}

void RollnumEngine::ToggleRollnumBurning() {
  enabled_ = !enabled_;
  seams_.settings.SetInt(kSettingEnableRollnum, enabled_ ? 1 : 0);
  RefreshRollnum();
}

void RollnumEngine::RefreshRollnum() {
  seams_.view.SetBurningCaption(enabled_ ? kRollnumBurningOnCaption : kRollnumBurningOffCaption);
  if (!enabled_) {
    if (seams_.io.prompter.AskYesNo("是否清空缓冲区内的滚码区数据？")) {
      const std::uint32_t usedSize = seams_.image.UsedSize();
      seams_.image.Fill(OtpAddress(), 0x00, kRollnumRecordSize);
      seams_.image.SetUsedSize(usedSize);
      seams_.grid.RefreshCells(OtpAddress(), kRollnumRecordSize);
      seams_.io.log.AppendTimestamp();
      seams_.io.log.Append(0, "将缓冲区内的滚码区数据清空为 0x00。\r\n");
    }
    return;
  }
  ParseCpConfig();
  if (!config_.cpFile1Ok && !config_.cpFile2Ok) {
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(0, "滚码与CP测试配置文件路径错误，请重新配置。\r\n");
  }
  // The file may hold a code that chips already carry: the unsaved code decides, once it is in the file.
  if (unsaved_) {
    config_.values.nextRollnum = *unsaved_;
    if (config_.rollnumTail) SaveOrHold();
  }
  LoadSyncCodes();
  ShowRollnum();
}

void RollnumEngine::AdvanceRollnum() {
  const RollnumRecordBytes record = RecordBytes();
  seams_.image.Write(OtpAddress(), record.data(), kRollnumRecordSize);
  seams_.grid.RefreshCells(OtpAddress(), kRollnumRecordSize);
  config_.values.nextRollnum = NextRollnum() + 1U;
  CheckRollnumRange();
  FinishCodeChange();
}

void RollnumEngine::RollbackRollnum() {
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, "滚码自增回撤。\r\n");
  config_.values.nextRollnum = NextRollnum() - 1U;
  CheckRollnumRange();
  FinishCodeChange();
}

void RollnumEngine::FinishCodeChange() {
  SaveOrHold();
  if (unsaved_) {
    // Reading the file again now would bring back the code it still holds; keep the new one and stop burning.
    LoadSyncCodes();
    ShowRollnum();
    return;
  }
  RefreshRollnum();
}

bool RollnumEngine::SaveNextRollnum() { return SaveOrHold(); }

bool RollnumEngine::SaveOrHold() {
  const SaveOutcome outcome = Save();
  if (outcome == SaveOutcome::NotSaved) {
    unsaved_ = NextRollnum();
    // The file may still hold a code that a chip already carries: no further chip until it holds this one.
    if (enabled_) SetEnabled(false);
  } else {
    unsaved_.reset();
  }
  return outcome == SaveOutcome::Saved;
}

void RollnumEngine::LoadSyncCodes() { syncCodes_ = quillon::LoadSyncCodes(config_, cpDirectory_, seams_.io.prompter); }

void RollnumEngine::SetEnabled(bool enabled) {
  enabled_ = enabled;
  seams_.settings.SetInt(kSettingEnableRollnum, enabled ? 1 : 0);
  seams_.view.SetBurningCaption(enabled ? kRollnumBurningOnCaption : kRollnumBurningOffCaption);
}

void RollnumEngine::ReportSaveFailure(const std::string& text) {
  seams_.io.console.Print(text);
  seams_.io.prompter.ShowMessage(text);
}

RollnumEngine::SaveOutcome RollnumEngine::Save() {
  const std::uint32_t next = NextRollnum();
  const int radix = config_.values.nextRollnumRadix;
  if (radix == 16) {
    ConsolePrintf(seams_.io.console, "Write rollnum to SD: 0x%08X\r\n", next);
  } else if (radix == 10) {
    ConsolePrintf(seams_.io.console, "Write rollnum to SD: %d\r\n", static_cast<int>(next));
  } else {
    ConsolePrintf(seams_.io.console, "Write rollnum to SD: 0%011o\r\n", next);
  }
  const std::filesystem::path path = CpFile2Path(cpDirectory_);
  if (!CanOpenForUpdate(path)) {
    ReportSaveFailure("Warning: Failed to open file: CP_Config_File2.txt.\r\n");
    return SaveOutcome::NotSaved;
  }
  const FileBytes current = ReadFileBytes(path);
  if (current.status != FileReadStatus::Ok) {
    ReportSaveFailure(StrFormat("Warning: Failed to read file: CP_Config_File2.txt; rolling code 0x%08X not "
                                "saved.\r\n",
                                next));
    return SaveOutcome::NotSaved;
  }
  const RollnumWriteBack plan = PlanRollnumWriteBack(current.bytes, config_.rollnumTail, next, radix);
  if (plan.check == WriteBackCheck::NoTail) {
    ReportSaveFailure(StrFormat("Warning: No \"Rollnum max\" line was read from CP_Config_File2.txt; rolling "
                                "code 0x%08X not saved.\r\n",
                                next));
    return SaveOutcome::NotSaved;
  }
  if (plan.check == WriteBackCheck::FileChanged) {
    ReportSaveFailure(StrFormat("Warning: CP_Config_File2.txt changed on disk since it was read; rolling code "
                                "0x%08X not saved.\r\n",
                                next));
    return SaveOutcome::NotSaved;
  }
  ConsolePrintf(seams_.io.console, "\r\nWrite into Chip-Probing Config file: %s\r\n", kCpFile2Name);
  if (!ReplaceFileDurably(path, plan.content)) {
    ReportSaveFailure(StrFormat("Warning: Failed to write file: CP_Config_File2.txt; rolling code 0x%08X not "
                                "saved.\r\n",
                                next));
    return SaveOutcome::NotSaved;
  }
  config_.rollnumTail = plan.newTail;
  const bool hashUpdated = UpdateFile2HashTail(cpDirectory_, plan.nextLine, plan.previousLine, plan.keptLines,
                                               seams_.io.prompter, seams_.io.codePage);
  return hashUpdated ? SaveOutcome::Saved : SaveOutcome::SavedHashStale;
}

}  // namespace quillon
