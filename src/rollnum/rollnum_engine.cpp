#include "rollnum/rollnum_engine.h"

#include "cpconfig/cp_directory.h"
#include "platform/number_reader.h"
#include "platform/text_catalog.h"
#include "platform/text_format.h"

namespace quillon {

void RollnumEngine::StartUp() {
  SetCpDirectory(ResolveCpDirectoryFromSettings(seams_.settings));
  enabled_ = seams_.settings.GetInt(kSettingEnableRollnum, 0) != 0;
  if (enabled_) {
    RefreshRollnum();
  } else {
    stamp_.ShowBurning(false);
  }
}

std::optional<std::string> RollnumEngine::RecordRefusal() const {
  if (NextRollnum() > RollnumMax() || NextRollnum() < RollnumMin()) {
    return RangeWarning(RollnumMin(), RollnumMax(), NextRollnum(), Texts());
  }
  if (Sync3() == 0 || Sync4() == 0) return SyncCodeWarning(Sync4(), Sync3(), Texts());
  return std::nullopt;
}

void RollnumEngine::TakeSourceRange(const SourceRange& range) {
  CpValues& values = Config().values;
  values.rollnumMin = range.min;
  values.rollnumMax = range.max;
  values.nextRollnum = range.next;
  values.otpAddress = range.recordAddress;
  LoadSyncCodes();
  ShowCodes();
}

void RollnumEngine::ShowRollnum() {
  const std::uint32_t next = NextRollnum();
  ShowCodes();
  const bool unusable =
      next > RollnumMax() || next < RollnumMin() || Sync3() == 0 || Sync4() == 0 || UnsavedRollnum().has_value();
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
  const std::uint32_t typed = ParseHex32(stamp_.TypedNextRollnum(), seams_.io.prompter);
  Config().values.nextRollnum = typed + static_cast<std::uint32_t>(delta);
  const bool inRange = CheckRollnumRange();
  bool saved = false;
  if (inRange && enabled_) {
    saved = SaveOrHold();
  } else if (UnsavedRollnum()) {
    // Burning is off with a code still to be written: the operator's latest choice is what gets written.
    store_.SetUnsavedRollnum(NextRollnum());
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
  stamp_.ShowBurning(enabled_);
  if (!enabled_) {
    if (seams_.io.prompter.AskYesNo(Texts().Tr("是否清空缓冲区内的滚码区数据？"))) {
      stamp_.ClearInImage(OtpAddress());
      seams_.io.log.AppendTimestamp();
      seams_.io.log.Append(0, Texts().Tr("将缓冲区内的滚码区数据清空为 0x00。\r\n"));
    }
    return;
  }
  ParseCpConfig();
  CpConfig& config = Config();
  if (!config.cpFile1Ok && !config.cpFile2Ok) {
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(0, Texts().Tr("滚码与CP测试配置文件路径错误，请重新配置。\r\n"));
  }
  // The file may hold a code that chips already carry: the unsaved code decides, once it is in the file.
  if (const std::optional<std::uint32_t> unsaved = UnsavedRollnum()) {
    config.values.nextRollnum = *unsaved;
    if (config.rollnumTail) SaveOrHold();
  }
  LoadSyncCodes();
  ShowRollnum();
}

void RollnumEngine::AdvanceRollnum(const RollnumRecord& stamped) {
  stamp_.WriteIntoImage(OtpAddress(), stamped);
  // The file holds the code after this chip's since the reservation.
  CpValues& values = Config().values;
  values.nextRollnum = stamped.rollnum + 1U;
  // The chip that took the range's last code is no burn past the range: the refresh says the range is used up.
  if (!RollnumRangeUsedUp(values)) CheckRollnumRange();
  RefreshRollnum();
}

bool RollnumEngine::RollbackRollnum(const RollnumRecord& stamped) {
  seams_.io.log.AppendTimestamp();
  seams_.io.log.Append(0, Texts().Tr("滚码自增回撤。\r\n"));
  // The file, not memory, says whether the code after this chip's is still the next one: a code reserved since
  // by anyone would otherwise be handed out a second time.
  ParseCpConfig();
  CpConfig& config = Config();
  const std::uint32_t after = stamped.rollnum + 1U;
  // The raw value: a code just beyond Rollnum max makes the parse call file 2 invalid, yet it is the code after
  // the range's last chip, and that code can be given back.
  const std::string& fileNext = config.raw[Index(CpKey::NextRollnum)];
  if (!config.rollnumTail || fileNext.empty() || ConvertCpNumber(fileNext, 0) != after) {
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(
        0, StrFormat(Texts().Tr("滚码 %08X 不能回撤：CP_Config_File2.txt 中的下一个滚码不是 %08X，此滚码作废。\r\n"),
                     stamped.rollnum, after));
    LoadSyncCodes();
    ShowRollnum();
    return false;
  }
  config.values.nextRollnum = stamped.rollnum;
  CheckRollnumRange();
  std::string reason;
  const CpSaveOutcome outcome = store_.Save(stamped.rollnum, reason);
  if (outcome == CpSaveOutcome::NotSaved) {
    // The file still holds the code after this chip's: the code stays used up, which is harmless. Holding it as
    // unsaved could later wind the file back over codes handed out meanwhile.
    store_.ReportSaveFailure(reason);
    config.values.nextRollnum = after;
    seams_.io.log.AppendTimestamp();
    seams_.io.log.Append(0, StrFormat(Texts().Tr("滚码 %08X 不能回撤，此滚码作废。\r\n"), stamped.rollnum));
  }
  store_.SetUnsavedRollnum(std::nullopt);
  RefreshRollnum();
  return outcome != CpSaveOutcome::NotSaved;
}

bool RollnumEngine::SaveNextRollnum() { return SaveOrHold(); }

bool RollnumEngine::SaveOrHold() {
  const CpSaveOutcome outcome = store_.SaveNextOrKeepUnsaved();
  // The file may still hold a code that a chip already carries: no further chip until it holds this one.
  if (outcome == CpSaveOutcome::NotSaved && enabled_) SetEnabled(false);
  return outcome == CpSaveOutcome::Saved;
}

void RollnumEngine::SetEnabled(bool enabled) {
  enabled_ = enabled;
  seams_.settings.SetInt(kSettingEnableRollnum, enabled ? 1 : 0);
  stamp_.ShowBurning(enabled);
}

}  // namespace quillon
