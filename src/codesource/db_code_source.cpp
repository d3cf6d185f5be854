#include "codesource/db_code_source.h"

#include "codesource/db_reason_text.h"
#include "platform/printable_text.h"
#include "platform/paths.h"
#include "platform/text_format.h"
#include "production/journal_file.h"
#include "platform/text_catalog.h"

namespace quillon {

namespace {

// The next code as the engine holds it: a range used up shows a code beyond Rollnum max, which the burn refuses
// before anything is sent. (A range reaching FFFFFFFF cannot show that; its reservation then refuses.)
std::uint32_t EngineNext(const CodeRange& range) {
  if (range.next <= range.max) return static_cast<std::uint32_t>(range.next);
  return range.max < 0xFFFFFFFFU ? range.max + 1U : range.max;
}

}  // namespace

DbCodeSource::DbCodeSource(DbConnection connection, std::string station)
    : store_(std::move(connection)), station_(std::move(station)) {}

std::string DbCodeSource::Unavailable(const std::string& reason, const TextCatalog& texts) const {
  return StrFormat(texts.Tr("数据库 %s 不可用：%s"), ServerName().c_str(),
                   BriefDbReason(reason, ServerName(), texts).c_str());
}

bool DbCodeSource::StartAndSettle(RollnumEngine& box, std::string& reason) {
  if (!started_) {
    // The name first: a running namesake's reserved codes are on chips being burnt now, and marking them
    // interrupted would leave good chips without their record. A dead holder has let go of the name.
    const DbResult<StationClaim> claim = store_.ClaimStation(station_);
    if (!claim.Ok()) {
      reason = Unavailable(claim.reason, box.Texts());
      return false;
    }
    if (*claim.value == StationClaim::HeldByAnother) {
      reason = StrFormat(
          box.Texts().Tr(
              "站名 %s 已被另一个正在运行的程序用于数据库 %s，本站不烧录，以免两者把对方正在烧录的滚码标为中断。"
              "请给本站另起一个名字：环境变量 QUILLON_STATION=名字，或 quillon-cli 的 --station 名字。"),
          PrintableText(station_).c_str(), ServerName().c_str());
      return false;
    }
    const auto left = store_.MarkInterrupted(station_);
    if (!left.Ok()) {
      reason = Unavailable(left.reason, box.Texts());
      return false;
    }
    started_ = true;
    for (const ReservationRow& row : *left.value) {
      box.LogLine(StrFormat(box.Texts().Tr("滚码 %08X 由本站（%s）上次运行预留而未结束，数据库中标为中断。"), row.code,
                            PrintableText(station_).c_str()));
    }
  }
  std::vector<Unsettled> waiting = std::move(unsettled_);
  unsettled_.clear();
  // What still cannot be sent is kept again, and refuses the chip just below.
  for (const Unsettled& outcome : waiting) static_cast<void>(Send(outcome, box));
  if (!unsettled_.empty()) {
    reason = Unavailable(
        StrFormat(box.Texts().Tr("滚码 %08X 的结果仍未能写入"), unsettled_.front().held.record.rollnum), box.Texts());
    return false;
  }
  return true;
}

bool DbCodeSource::Refresh(RollnumEngine& box, std::string& refusal) {
  const std::lock_guard guard(mutex_);
  // The CP directory still supplies the code lists (and the engine's view of the files); the database decides
  // range, next code and record address.
  if (!box.RollnumEnabled()) box.SetRollnumEnabled(true);
  box.RefreshRollnum();
  if (!StartAndSettle(box, refusal)) return false;
  const DbResult<CodeRange> upcoming = store_.Upcoming();
  if (!upcoming.Ok()) {
    refusal = Unavailable(upcoming.reason, box.Texts());
    return false;
  }
  TakeUpcoming(box, *upcoming.value);
  if (!box.RollnumEnabled()) box.SetRollnumEnabled(true);
  return true;
}

void DbCodeSource::TakeUpcoming(RollnumEngine& box, const CodeRange& upcoming) {
  // The rolling-code group shows the database's next code, not the CP file's the engine read first. Nothing is
  // judged here: the burn judges the code it reserves.
  box.TakeSourceRange(SourceRange{upcoming.min, upcoming.max, EngineNext(upcoming), upcoming.recordAddress});
}

std::optional<RollnumRecord> DbCodeSource::Reserve(RollnumEngine& box, const CodeClaim& claim) {
  const std::lock_guard guard(mutex_);
  const CodeHolder holder{station_, claim.box, claim.operation, claim.kind, claim.chipId, claim.imageMd5};
  const DbResult<CodeReservation> reserved = store_.Reserve(holder);
  if (!reserved.Ok()) {
    box.Warn(StrFormat(box.Texts().Tr("警告！ 数据库 %s 未能预留滚码，不写入滚码：%s"), ServerName().c_str(),
                       BriefDbReason(reserved.reason, ServerName(), box.Texts()).c_str()));
    return std::nullopt;
  }
  if (const std::optional<std::string> refusal = JournalRefusal(box, reserved.value->code)) {
    box.Warn(*refusal);
    // Given back, the code would go to the next station that asks: it stays used up.
    RollnumRecord code;
    code.rollnum = reserved.value->code;
    // Kept for the next chip when the server cannot be told now (said on the box's log).
    static_cast<void>(Send(Unsettled{Held{reserved.value->id, code}, CodeState::Failed,
                                     ChipResult{claim.chipId, claim.imageMd5, {}, {}, kStepReserve}},
                           box));
    return std::nullopt;
  }
  // The engine makes the record of the reserved code (its sync codes from the CP directory's lists).
  box.TakeSourceRange(
      SourceRange{box.RollnumMin(), box.RollnumMax(), reserved.value->code, reserved.value->recordAddress});
  const RollnumRecord record = box.Record();
  const Held held{reserved.value->id, record};
  if (record.sync4 == 0 || record.sync3 == 0) {
    // No record can be made for this code here: it goes back, for a station whose code lists hold it.
    box.Warn(SyncCodeWarning(record.sync4, record.sync3, box.Texts()));
    static_cast<void>(
        Send(Unsettled{held, CodeState::GivenBack, ChipResult{claim.chipId, claim.imageMd5, {}, {}, "reserve"}}, box));
    return std::nullopt;
  }
  held_[record.rollnum] = held;
  box.LogLine(StrFormat(box.Texts().Tr("滚码 %08X 由数据库 %s 预留。"), record.rollnum, ServerName().c_str()));
  return record;
}

std::optional<std::string> DbCodeSource::JournalRefusal(RollnumEngine& box, std::uint32_t code) {
  // The journal is kept where the station writes it: in a CP directory with its SiteInfo folder.
  const std::filesystem::path& directory = box.CpDirectory();
  std::error_code error;
  if (directory.empty() || !std::filesystem::is_directory(directory / "SiteInfo", error)) return std::nullopt;
  const std::filesystem::path path = JournalPath(directory);
  JournalCodeIndex& journal = journals_.try_emplace(path, path).first->second;
  std::string reason;
  if (!journal.Update(reason)) {
    return StrFormat(
        box.Texts().Tr("警告！ 不能核对本站生产记录 %s：%s；数据库 %s 预留的滚码 %08X 标为失败，不写入滚码。"),
        Utf8FromPath(path).c_str(), reason.c_str(), ServerName().c_str(), code);
  }
  const std::optional<CodeUse> used = journal.UsedBy(code);
  if (!used) return std::nullopt;
  return StrFormat(
      box.Texts().Tr(
          "警告！ 数据库 %s 预留的滚码 %08X 已记录在本站生产记录 %s 中（%s，%s，操作 %s，%s）：数据库可能由旧备份恢复。"
          "此滚码在数据库中标为失败，不写入滚码；请停线核对（journal check --db URL --cp DIR）。"),
      ServerName().c_str(), code, Utf8FromPath(path).c_str(), used->time.c_str(), used->station.c_str(),
      used->operation.c_str(), used->verdict.c_str());
}

DbResult<DbDone> DbCodeSource::Record(const Unsettled& outcome) {
  switch (outcome.state) {
    case CodeState::Passed:
      return store_.MarkPassed(outcome.held.reservation, outcome.result);
    case CodeState::GivenBack:
      return store_.GiveBack(outcome.held.reservation, outcome.result);
    default:
      return store_.MarkFailed(outcome.held.reservation, outcome.result);
  }
}

std::vector<UnrecordedOutcome> DbCodeSource::SendUnsettled() {
  const std::lock_guard guard(mutex_);
  std::vector<Unsettled> waiting = std::move(unsettled_);
  unsettled_.clear();
  std::vector<UnrecordedOutcome> unsent;
  for (const Unsettled& outcome : waiting) {
    const DbResult<DbDone> done = Record(outcome);
    if (done.Ok()) continue;
    unsettled_.push_back(outcome);
    unsent.push_back(UnrecordedOutcome{outcome.held.record.rollnum, CodeStateName(outcome.state), done.reason});
  }
  return unsent;
}

bool DbCodeSource::Send(const Unsettled& outcome, RollnumEngine& box) {
  const DbResult<DbDone> done = Record(outcome);
  if (done.Ok()) return true;
  unsettled_.push_back(outcome);
  box.Warn(StrFormat(box.Texts().Tr("警告！ 滚码 %08X 的结果（%s）未能写入数据库 %s：%s；下一颗芯片前再写。"),
                     outcome.held.record.rollnum, CodeStateName(outcome.state), ServerName().c_str(),
                     BriefDbReason(done.reason, ServerName(), box.Texts()).c_str()));
  return false;
}

void DbCodeSource::Settle(RollnumEngine& box, const RollnumRecord& record, CodeState state,
                          const std::string& failedStep) {
  const std::lock_guard guard(mutex_);
  const auto found = held_.find(record.rollnum);
  if (found == held_.end()) return;
  const Held held = found->second;
  held_.erase(found);
  ChipResult result;
  result.sync4 = record.sync4;
  result.sync3 = record.sync3;
  result.failedStep = failedStep;
  if (!Send(Unsettled{held, state, result}, box)) return;
  // Between chips the group shows the code the database hands out next (other stations take codes meanwhile, and a
  // code given back comes first again); while the server cannot answer, it keeps what it showed.
  const DbResult<CodeRange> upcoming = store_.Upcoming();
  if (upcoming.Ok()) TakeUpcoming(box, *upcoming.value);
}

void DbCodeSource::MarkPassed(RollnumEngine& box, const RollnumRecord& record) {
  Settle(box, record, CodeState::Passed, {});
}

void DbCodeSource::MarkFailed(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) {
  Settle(box, record, CodeState::Failed, failedStep);
}

void DbCodeSource::GiveBack(RollnumEngine& box, const RollnumRecord& record, const std::string& failedStep) {
  Settle(box, record, CodeState::GivenBack, failedStep);
}

std::vector<RollnumRecord> DbCodeSource::Outstanding() const {
  const std::lock_guard guard(mutex_);
  std::vector<RollnumRecord> reserved;
  for (const auto& [code, held] : held_) reserved.push_back(held.record);
  return reserved;
}

}  // namespace quillon
