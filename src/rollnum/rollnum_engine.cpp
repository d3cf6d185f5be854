#include "rollnum/rollnum_engine.h"

#include "cpconfig/code_database_mark.h"
#include "cpconfig/cp_directory.h"
#include "platform/number_reader.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "hash/cp_hash_files.h"
#include "platform/number_reader.h"
#include "platform/durable_file.h"
#include "platform/folder_access.h"
#include "platform/text_format.h"
#include "rollnum/rollnum_write_back.h"
#include "platform/text_catalog.h"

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
  // Another station burning from this directory must not have its next code replaced under its feet.
  const CpHoldResult held = HoldCpDirectory();
  if (!held.hold) {
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(0, held.refusal + "\r\n");
    seams_.io.prompter.ShowMessage(held.refusal);
    return CpWriteResult{};
  }
  const CpWriteResult result = quillon::WriteCpConfig(cpDirectory_, texts, seams_.io);
  if (result.file2Written) unsaved_.reset();
  return result;
}

std::string RangeWarning(std::uint32_t min, std::uint32_t max, std::uint32_t next, const TextCatalog& texts) {
  return StrFormat(texts.Tr("警告！ 滚码超限 [%08X, %08X]： %08X"), min, max, next);
}

std::string SyncCodeWarning(std::uint32_t sync4, std::uint32_t sync3, const TextCatalog& texts) {
  return StrFormat(texts.Tr("警告！ RF 同步码无效 [4B, 3B]： %08X, %06X"), sync4, sync3);
}

std::string RangeUsedUpNotice(std::uint32_t min, std::uint32_t max, const TextCatalog& texts) {
  return StrFormat(texts.Tr("提示！ 滚码已用完 [%08X, %08X]： 区间内的滚码都已烧录，滚码烧录关闭。"), min, max);
}

std::optional<std::string> RollnumEngine::RecordRefusal() const {
  if (NextRollnum() > RollnumMax() || NextRollnum() < RollnumMin()) {
    return RangeWarning(RollnumMin(), RollnumMax(), NextRollnum(), Texts());
  }
  if (Sync3() == 0 || Sync4() == 0) return SyncCodeWarning(Sync4(), Sync3(), Texts());
  return std::nullopt;
}

bool RollnumEngine::CheckRollnumRange() {
  const CpValues& values = config_.values;
  if (values.rollnumMin <= values.nextRollnum && values.nextRollnum <= values.rollnumMax) return true;
  const std::string warning = RangeWarning(values.rollnumMin, values.rollnumMax, values.nextRollnum, Texts());
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, warning + "\r\n");
  seams_.io.prompter.ShowMessage(warning);
  return false;
}

void RollnumEngine::ShowCodes() {
  seams_.view.SetNextRollnumText(StrFormat("%08X", NextRollnum()));
  seams_.view.SetSync4Text(StrFormat("%08X", Sync4()));
  seams_.view.SetSync3Text(StrFormat("%06X", Sync3()));
  seams_.view.SetReservedText(StrFormat("%010X", Reserved()));
}

void RollnumEngine::TakeSourceRange(const SourceRange& range) {
  config_.values.rollnumMin = range.min;
  config_.values.rollnumMax = range.max;
  config_.values.nextRollnum = range.next;
  config_.values.otpAddress = range.recordAddress;
  LoadSyncCodes();
  ShowCodes();
}

void RollnumEngine::ShowRollnum() {
  const std::uint32_t next = NextRollnum();
  ShowCodes();
  const bool unusable =
      next > RollnumMax() || next < RollnumMin() || Sync3() == 0 || Sync4() == 0 || unsaved_.has_value();
  if (unusable && enabled_ && RangeUsedUp()) Warn(RangeUsedUpNotice(RollnumMin(), RollnumMax(), Texts()));
  if (unusable) SetEnabled(false);
}

bool RollnumEngine::ApplyRollnumEdit(std::int32_t delta) {
  // With burning on the typed code is written to the file: not while another station works from it.
  std::optional<CpDirectoryHold> hold;
  if (enabled_) {
    CpHoldResult held = HoldCpDirectory();
    if (!held.hold) {
      seams_.io.log.AppendTimestamp();
      seams_.io.log.Append(0, held.refusal + "\r\n");
      seams_.io.prompter.ShowMessage(held.refusal);
      ShowRollnum();
      return false;
    }
    hold.emplace(std::move(*held.hold));
  }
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
    if (seams_.io.prompter.AskYesNo(Texts().Tr("是否清空缓冲区内的滚码区数据？"))) {
      const std::uint32_t usedSize = seams_.image.UsedSize();
      seams_.image.Fill(OtpAddress(), 0x00, kRollnumRecordSize);
      seams_.image.SetUsedSize(usedSize);
      seams_.grid.RefreshCells(OtpAddress(), kRollnumRecordSize);
      seams_.io.log.AppendTimestamp();
      seams_.io.log.Append(0, Texts().Tr("将缓冲区内的滚码区数据清空为 0x00。\r\n"));
    }
    return;
  }
  ParseCpConfig();
  if (!config_.cpFile1Ok && !config_.cpFile2Ok) {
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(0, Texts().Tr("滚码与CP测试配置文件路径错误，请重新配置。\r\n"));
  }
  // The file may hold a code that chips already carry: the unsaved code decides, once it is in the file.
  if (unsaved_) {
    config_.values.nextRollnum = *unsaved_;
    if (config_.rollnumTail) SaveOrHold();
  }
  LoadSyncCodes();
  ShowRollnum();
}

void RollnumEngine::AdvanceRollnum(const RollnumRecord& stamped) {
  const RollnumRecordBytes record = stamped.Bytes();
  seams_.image.Write(OtpAddress(), record.data(), kRollnumRecordSize);
  seams_.grid.RefreshCells(OtpAddress(), kRollnumRecordSize);
  // The file holds the code after this chip's since the reservation.
  config_.values.nextRollnum = stamped.rollnum + 1U;
  // The chip that took the range's last code is no burn past the range: the refresh says the range is used up.
  if (!RollnumRangeUsedUp(config_.values)) CheckRollnumRange();
  RefreshRollnum();
}

bool RollnumEngine::RollbackRollnum(const RollnumRecord& stamped) {
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, Texts().Tr("滚码自增回撤。\r\n"));
  // The file, not memory, says whether the code after this chip's is still the next one: a code reserved since
  // by anyone would otherwise be handed out a second time.
  ParseCpConfig();
  const std::uint32_t after = stamped.rollnum + 1U;
  // The raw value: a code just beyond Rollnum max makes the parse call file 2 invalid, yet it is the code after
  // the range's last chip, and that code can be given back.
  const std::string& fileNext = config_.raw[Index(CpKey::NextRollnum)];
  if (!config_.rollnumTail || fileNext.empty() || ConvertCpNumber(fileNext, 0) != after) {
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(
        0, StrFormat(Texts().Tr("滚码 %08X 不能回撤：CP_Config_File2.txt 中的下一个滚码不是 %08X，此滚码作废。\r\n"),
                     stamped.rollnum, after));
    LoadSyncCodes();
    ShowRollnum();
    return false;
  }
  config_.values.nextRollnum = stamped.rollnum;
  CheckRollnumRange();
  std::string reason;
  const SaveOutcome outcome = Save(stamped.rollnum, reason);
  if (outcome == SaveOutcome::NotSaved) {
    // The file still holds the code after this chip's: the code stays used up, which is harmless. Holding it as
    // unsaved could later wind the file back over codes handed out meanwhile.
    ReportSaveFailure(reason);
    config_.values.nextRollnum = after;
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(0, StrFormat(Texts().Tr("滚码 %08X 不能回撤，此滚码作废。\r\n"), stamped.rollnum));
  }
  unsaved_.reset();
  RefreshRollnum();
  return outcome != SaveOutcome::NotSaved;
}

CpDirectoryHold::~CpDirectoryHold() {
  if (engine_ != nullptr) engine_->ReleaseHold();
}

CpHoldResult RollnumEngine::HoldCpDirectory() {
  CpHoldResult result;
  if (holds_ == 0) {
    const std::filesystem::path lockFile = SiteInfoPath(cpDirectory_, kCpLockFileName);
    DirectoryLock lock = DirectoryLock::Acquire(lockFile, lockWaitMs_);
    if (lock.GetStatus() == DirectoryLock::Status::Busy) {
      result.refusal = StrFormat(Texts().Tr("警告！ 另一个工位正在使用 CP 目录，等待 %g 秒后放弃：%s"),
                                 lockWaitMs_ / 1000.0, Utf8FromPath(cpDirectory_).c_str());
      return result;
    }
    if (!lock.Held()) {
      result.refusal = StrFormat(Texts().Tr("警告！ 不能锁定 CP 目录：%s：%s"), Utf8FromPath(lockFile).c_str(),
                                 lock.Error().c_str());
      return result;
    }
    lock_.emplace(std::move(lock));
  }
  ++holds_;
  result.hold.emplace(*this);
  return result;
}

void RollnumEngine::ReleaseHold() {
  if (holds_ > 0 && --holds_ == 0) lock_.reset();
}

bool RollnumEngine::CanReserve(std::string& reason) const {
  // A range moved into the code database is handed out there: a code from file 2 would land on a second chip.
  if (const std::optional<CodeDatabaseMark> mark = ReadCodeDatabaseMark(cpDirectory_)) {
    reason = CodeDatabaseMarkRefusal(cpDirectory_, *mark, Texts());
    return false;
  }
  const std::filesystem::path file2 = CpFile2Path(cpDirectory_);
  if (!config_.cpFile1Ok || !config_.cpFile2Ok || !config_.rollnumTail) {
    reason = "the CP configuration files could not be read completely";
    return false;
  }
  if (!CanOpenForUpdate(file2)) {
    reason = Utf8FromPath(file2) + " cannot be opened for writing";
    return false;
  }
  if (!CanCreateFilesIn(file2.parent_path())) {
    reason = "no new file can be made in " + Utf8FromPath(file2.parent_path());
    return false;
  }
  const auto hashFile = CpHashFilePath(cpDirectory_, CpHashEntry::File2, {});
  std::error_code error;
  if (hashFile && std::filesystem::exists(*hashFile, error) &&
      (!CanOpenForUpdate(*hashFile) || !CanCreateFilesIn(hashFile->parent_path()))) {
    reason = hashFile->string() + " cannot be rewritten";
    return false;
  }
  return true;
}

std::optional<RollnumRecord> RollnumEngine::ReserveRollnum() {
  const RollnumRecord record = Record();
  // Asked again here, for callers that reserve without asking CanReserve first: the mark may also have appeared
  // since (db init run while this station was burning).
  if (const std::optional<CodeDatabaseMark> mark = ReadCodeDatabaseMark(cpDirectory_)) {
    Warn(StrFormat(Texts().Tr("警告！ 滚码 %08X 不写入：%s"), record.rollnum,
                   CodeDatabaseMarkRefusal(cpDirectory_, *mark, Texts()).c_str()));
    return std::nullopt;
  }
  const std::uint32_t after = record.rollnum + 1U;
  std::string reason;
  const SaveOutcome outcome = Save(after, reason);
  if (outcome != SaveOutcome::NotSaved) {
    config_.values.nextRollnum = after;
    unsaved_.reset();
  }
  if (outcome == SaveOutcome::Saved) return record;
  if (outcome == SaveOutcome::SavedHashStale) {
    reason = "the MD5 list of CP_Config_File2.txt could not be updated; the code is used up";
  }
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  const std::string warning = StrFormat(Texts().Tr("警告！ 滚码 %08X 未能在 %s 中预留，不写入滚码：%s"), record.rollnum,
                                        Utf8FromPath(CpFile2Path(cpDirectory_)).c_str(), reason.c_str());
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, warning + "\r\n");
  seams_.io.prompter.ShowMessage(warning);
  return std::nullopt;
}

bool RollnumEngine::SaveNextRollnum() { return SaveOrHold(); }

bool RollnumEngine::SaveOrHold() {
  std::string reason;
  const SaveOutcome outcome = Save(NextRollnum(), reason);
  if (outcome == SaveOutcome::NotSaved) {
    ReportSaveFailure(reason);
    unsaved_ = NextRollnum();
    // The file may still hold a code that a chip already carries: no further chip until it holds this one.
    if (enabled_) SetEnabled(false);
  } else {
    unsaved_.reset();
  }
  return outcome == SaveOutcome::Saved;
}

void RollnumEngine::LogLine(const std::string& text) {
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, text + "\r\n");
}

void RollnumEngine::Warn(const std::string& warning) {
  LogLine(warning);
  seams_.io.prompter.ShowMessage(warning);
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

RollnumEngine::SaveOutcome RollnumEngine::Save(std::uint32_t next, std::string& reason) {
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
    reason = "Warning: Failed to open file: CP_Config_File2.txt.\r\n";
    return SaveOutcome::NotSaved;
  }
  const FileBytes current = ReadFileBytes(path);
  if (current.status != FileReadStatus::Ok) {
    reason = StrFormat("Warning: Failed to read file: CP_Config_File2.txt; rolling code 0x%08X not saved.\r\n", next);
    return SaveOutcome::NotSaved;
  }
  const RollnumWriteBack plan = PlanRollnumWriteBack(current.bytes, config_.rollnumTail, next, radix);
  if (plan.check == WriteBackCheck::NoTail) {
    reason = StrFormat(
        "Warning: No \"Rollnum max\" line was read from CP_Config_File2.txt; rolling code 0x%08X "
        "not saved.\r\n",
        next);
    return SaveOutcome::NotSaved;
  }
  if (plan.check == WriteBackCheck::FileChanged) {
    reason = StrFormat(
        "Warning: CP_Config_File2.txt changed on disk since it was read; rolling code 0x%08X not "
        "saved.\r\n",
        next);
    return SaveOutcome::NotSaved;
  }
  ConsolePrintf(seams_.io.console, "\r\nWrite into Chip-Probing Config file: %s\r\n", kCpFile2Name);
  std::string writeError;
  if (!WriteFileDurably(path, plan.content, &writeError)) {
    reason = StrFormat("Warning: Failed to write file: CP_Config_File2.txt (%s); rolling code 0x%08X not saved.\r\n",
                       writeError.c_str(), next);
    return SaveOutcome::NotSaved;
  }
  config_.rollnumTail = plan.newTail;
  const bool hashUpdated = UpdateFile2HashLines(cpDirectory_, plan.lines, seams_.io.prompter, seams_.io.codePage);
  return hashUpdated ? SaveOutcome::Saved : SaveOutcome::SavedHashStale;
}

}  // namespace quillon
