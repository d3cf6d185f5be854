/*
 * Keeps the next rolling code in step between memory and CP_Config_File2.txt. ParseCpConfig fills
 * config_, including the tail of file 2 that a later write is checked against, so it has to run
 * before any save. Save does the one write of file 2 and its MD5 list for both Reserve and
 * SaveNextOrKeepUnsaved; it reports failure as text and leaves the next code and unsaved_ to them.
 * WriteCpConfig takes the directory's lock itself, while Reserve and Save take none and rely on
 * the caller's hold.
 */
#include "rollnum/cp_file_store.h"

#include "cpconfig/code_database_mark.h"
#include "cpconfig/cp_directory.h"
#include "hash/cp_hash_files.h"
#include "platform/durable_file.h"
#include "platform/folder_access.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "platform/text_format.h"
#include "rollnum/rollnum_write_back.h"

namespace quillon {

std::string RangeWarning(std::uint32_t min, std::uint32_t max, std::uint32_t next, const TextCatalog& texts) {
  return StrFormat(texts.Tr("警告！ 滚码超限 [%08X, %08X]： %08X"), min, max, next);
}

std::string RangeUsedUpNotice(std::uint32_t min, std::uint32_t max, const TextCatalog& texts) {
  return StrFormat(texts.Tr("提示！ 滚码已用完 [%08X, %08X]： 区间内的滚码都已烧录，滚码烧录关闭。"), min, max);
}

// The qualified name reaches the free function; unqualified, it would find this member, which
// takes no arguments.
void CpFileStore::ParseCpConfig() { quillon::ParseCpConfig(config_, cpDirectory_, io_); }

CpWriteResult CpFileStore::WriteCpConfig(const CpWrittenTexts& texts) {
  // Another station burning from this directory must not have its next code replaced under its feet.
  const CpHoldResult held = HoldCpDirectory();
  if (!held.hold) {
    io_.log.AppendTimestamp();
    io_.log.Append(0, held.refusal + "\r\n");
    io_.prompter.ShowMessage(held.refusal);
    return CpWriteResult{};
  }
  // config_ takes no part in this write: it keeps its earlier values and tail until ParseCpConfig
  // reads the files again.
  const CpWriteResult result = quillon::WriteCpConfig(cpDirectory_, texts, io_);
  // A code left here would win over the operator's at the next RefreshRollnum, which puts the
  // unsaved code in place of the one just parsed.
  if (result.file2Written) unsaved_.reset();
  return result;
}

bool CpFileStore::CheckRollnumRange() {
  const CpValues& values = config_.values;
  // Both ends belong to the range: with 00000100 to 000001FF, 000001FF passes and 00000200 warns.
  // A range just used up fails here too, so AdvanceRollnum asks RollnumRangeUsedUp first.
  if (values.rollnumMin <= values.nextRollnum && values.nextRollnum <= values.rollnumMax) return true;
  const std::string warning = RangeWarning(values.rollnumMin, values.rollnumMax, values.nextRollnum, Texts());
  io_.log.AppendTimestamp();
  io_.log.Append(0, warning + "\r\n");
  io_.prompter.ShowMessage(warning);
  return false;
}

CpDirectoryHold::~CpDirectoryHold() {
  // A hold that was moved from has a null store, so passing a hold along still releases it once.
  if (store_ != nullptr) store_->ReleaseHold();
}

CpHoldResult CpFileStore::HoldCpDirectory() {
  CpHoldResult result;
  // Only the outermost hold touches the lock file. If a caller holds the directory and
  // WriteCpConfig holds it again, holds_ goes 1, 2, 1, 0 and the lock is released at 0.
  if (holds_ == 0) {
    const std::filesystem::path lockFile = SiteInfoPath(cpDirectory_, kCpLockFileName);
    DirectoryLock lock = DirectoryLock::Acquire(lockFile, lockWaitMs_);
    if (lock.GetStatus() == DirectoryLock::Status::Busy) {
      // Dividing by 1000.0 keeps fractions: 5000 ms shows as 5, 2500 ms as 2.5.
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
  // The hold keeps a plain pointer to this store, so the store must outlive it. Its destructor
  // takes back the count raised above.
  result.hold.emplace(*this);
  return result;
}

void CpFileStore::ReleaseHold() {
  if (holds_ > 0 && --holds_ == 0) lock_.reset();
}

bool CpFileStore::CanReserve(std::string& reason) const {
  // A range moved into the code database is handed out there: a code from file 2 would land on a second chip.
  if (const std::optional<CodeDatabaseMark> mark = ReadCodeDatabaseMark(cpDirectory_)) {
    reason = CodeDatabaseMarkRefusal(cpDirectory_, *mark, Texts());
    return false;
  }
  const std::filesystem::path file2 = CpFile2Path(cpDirectory_);
  // Save needs the tail to find its place in file 2, so a parse without one cannot lead to a
  // reservation.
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
  // A missing MD5 list is no obstacle, only one that exists and cannot be rewritten. The
  // error_code form of exists returns false on an error instead of throwing.
  if (hashFile && std::filesystem::exists(*hashFile, error) &&
      (!CanOpenForUpdate(*hashFile) || !CanCreateFilesIn(hashFile->parent_path()))) {
    reason = hashFile->string() + " cannot be rewritten";
    return false;
  }
  return true;
}

std::optional<RollnumRecord> CpFileStore::Reserve(const RollnumRecord& record) {
  // Asked again here, for callers that reserve without asking CanReserve first: the mark may also have appeared
  // since (db init run while this station was burning).
  if (const std::optional<CodeDatabaseMark> mark = ReadCodeDatabaseMark(cpDirectory_)) {
    Warn(StrFormat(Texts().Tr("警告！ 滚码 %08X 不写入：%s"), record.rollnum,
                   CodeDatabaseMarkRefusal(cpDirectory_, *mark, Texts()).c_str()));
    return std::nullopt;
  }
  const std::uint32_t after = record.rollnum + 1U;
  std::string reason;
  const CpSaveOutcome outcome = Save(after, reason);
  // Memory follows file 2 whenever file 2 was written, even if the MD5 list was not. For code
  // 00000120 the next code is then 00000121; with a stale list no record is returned, so 00000120
  // is skipped rather than used twice. After NotSaved it stays 00000120.
  if (outcome != CpSaveOutcome::NotSaved) {
    config_.values.nextRollnum = after;
    unsaved_.reset();
  }
  if (outcome == CpSaveOutcome::Saved) return record;
  if (outcome == CpSaveOutcome::SavedHashStale) {
    // Save gives no reason for this outcome, so it is filled in here.
    reason = "the MD5 list of CP_Config_File2.txt could not be updated; the code is used up";
  }
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  const std::string warning = StrFormat(Texts().Tr("警告！ 滚码 %08X 未能在 %s 中预留，不写入滚码：%s"), record.rollnum,
                                        Utf8FromPath(CpFile2Path(cpDirectory_)).c_str(), reason.c_str());
  io_.log.AppendTimestamp();
  io_.log.Append(0, warning + "\r\n");
  io_.prompter.ShowMessage(warning);
  return std::nullopt;
}

CpSaveOutcome CpFileStore::SaveNextOrKeepUnsaved() {
  const std::uint32_t next = config_.values.nextRollnum;
  std::string reason;
  const CpSaveOutcome outcome = Save(next, reason);
  if (outcome == CpSaveOutcome::NotSaved) {
    ReportSaveFailure(reason);
    // Unlike Reserve, the code in memory stands although the file lacks it. Keeping it lets
    // RefreshRollnum restore it after parsing the older code from the file.
    unsaved_ = next;
  } else {
    unsaved_.reset();
  }
  return outcome;
}

void CpFileStore::LogLine(const std::string& text) {
  io_.log.AppendTimestamp();
  io_.log.Append(0, text + "\r\n");
}

void CpFileStore::Warn(const std::string& warning) {
  LogLine(warning);
  io_.prompter.ShowMessage(warning);
}

void CpFileStore::ReportSaveFailure(const std::string& text) {
  io_.console.Print(text);
  io_.prompter.ShowMessage(text);
}

CpSaveOutcome CpFileStore::Save(std::uint32_t next, std::string& reason) {
  const int radix = config_.values.nextRollnumRadix;
  if (radix == 16) {
    ConsolePrintf(io_.console, "Write rollnum to SD: 0x%08X\r\n", next);
  } else if (radix == 10) {
    ConsolePrintf(io_.console, "Write rollnum to SD: %d\r\n", static_cast<int>(next));
  } else {
    // Eleven octal digits hold any 32-bit code (FFFFFFFF is 37777777777); the leading 0 marks the
    // radix, so 0x100 prints as 000000000400.
    ConsolePrintf(io_.console, "Write rollnum to SD: 0%011o\r\n", next);
  }
  const std::filesystem::path path = CpFile2Path(cpDirectory_);
  if (!CanOpenForUpdate(path)) {
    reason = "Warning: Failed to open file: CP_Config_File2.txt.\r\n";
    return CpSaveOutcome::NotSaved;
  }
  // The file is read anew so that the plan compares the tail remembered from the last parse or
  // save with what is on disk now.
  const FileBytes current = ReadFileBytes(path);
  if (current.status != FileReadStatus::Ok) {
    reason = StrFormat("Warning: Failed to read file: CP_Config_File2.txt; rolling code 0x%08X not saved.\r\n", next);
    return CpSaveOutcome::NotSaved;
  }
  const RollnumWriteBack plan = PlanRollnumWriteBack(current.bytes, config_.rollnumTail, next, radix);
  if (plan.check == WriteBackCheck::NoTail) {
    reason = StrFormat(
        "Warning: No \"Rollnum max\" line was read from CP_Config_File2.txt; rolling code 0x%08X "
        "not saved.\r\n",
        next);
    return CpSaveOutcome::NotSaved;
  }
  if (plan.check == WriteBackCheck::FileChanged) {
    reason = StrFormat(
        "Warning: CP_Config_File2.txt changed on disk since it was read; rolling code 0x%08X not "
        "saved.\r\n",
        next);
    return CpSaveOutcome::NotSaved;
  }
  ConsolePrintf(io_.console, "\r\nWrite into Chip-Probing Config file: %s\r\n", kCpFile2Name);
  std::string writeError;
  if (!WriteFileDurably(path, plan.content, &writeError)) {
    reason = StrFormat("Warning: Failed to write file: CP_Config_File2.txt (%s); rolling code 0x%08X not saved.\r\n",
                       writeError.c_str(), next);
    return CpSaveOutcome::NotSaved;
  }
  // The remembered tail must match what was just written, or the next Save without a parse in
  // between would take this write for a change by someone else.
  config_.rollnumTail = plan.newTail;
  // The list is touched only once file 2 is written, so a failed write leaves both as they were.
  // If the list fails, file 2 keeps the new code.
  const bool hashUpdated = UpdateFile2HashLines(cpDirectory_, plan.lines, io_.prompter, io_.codePage);
  return hashUpdated ? CpSaveOutcome::Saved : CpSaveOutcome::SavedHashStale;
}

}  // namespace quillon
