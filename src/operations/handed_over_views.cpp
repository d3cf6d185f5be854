/*
 * Forwards each view call through calls_ to the wrapped view in one of two forms. Getters, EndEdit
 * and the prompter's boxes use Ask, so the value is there, or the call is over, when the method
 * returns. Setters, grid refreshes, progress and console lines use Post and may return before the
 * view has changed. A posted lambda therefore owns its arguments, but it reaches inner_ through
 * this when it runs, so the wrapper and the view behind it must outlive whatever is still queued.
 * Repaint uses neither form.
 */
#include "operations/handed_over_views.h"

namespace quillon {

std::string HandedOverRangeFields::StartAddressText() {
  return calls_.Ask([this] { return inner_.StartAddressText(); });
}
void HandedOverRangeFields::SetStartAddressText(const std::string& text) {
  // text is a reference parameter, yet capturing it by value copies the string itself, so the
  // lambda does not depend on the caller's string after this returns.
  calls_.Post([this, text] { inner_.SetStartAddressText(text); });
}
std::string HandedOverRangeFields::LengthText() {
  return calls_.Ask([this] { return inner_.LengthText(); });
}
void HandedOverRangeFields::SetLengthText(const std::string& text) {
  calls_.Post([this, text] { inner_.SetLengthText(text); });
}
bool HandedOverRangeFields::LengthIsHex() {
  return calls_.Ask([this] { return inner_.LengthIsHex(); });
}
void HandedOverRangeFields::SetLengthIsHex(bool hex) {
  calls_.Post([this, hex] { inner_.SetLengthIsHex(hex); });
}

void HandedOverGridView::EndEdit(bool commit) {
  calls_.Ask([this, commit] { inner_.EndEdit(commit); });
}
void HandedOverGridView::RefreshCells(std::uint32_t start, std::uint32_t count) {
  // Only the cell range travels with the call, not the bytes of the cells.
  calls_.Post([this, start, count] { inner_.RefreshCells(start, count); });
}
void HandedOverGridView::EnsureVisible(std::uint32_t address) {
  calls_.Post([this, address] { inner_.EnsureVisible(address); });
}
void HandedOverGridView::HighlightRange(std::uint32_t first, std::uint32_t last) {
  calls_.Post([this, first, last] { inner_.HighlightRange(first, last); });
}
void HandedOverGridView::ClearHighlight() {
  calls_.Post([this] { inner_.ClearHighlight(); });
}

bool HandedOverOperationFields::VerifySkipChecked() {
  // Each field is an Ask of its own, so reading the skip window takes three waits, and its three
  // values are not one snapshot of the window.
  return calls_.Ask([this] { return inner_.VerifySkipChecked(); });
}
std::string HandedOverOperationFields::SkipFirstText() {
  return calls_.Ask([this] { return inner_.SkipFirstText(); });
}
std::string HandedOverOperationFields::SkipLastText() {
  return calls_.Ask([this] { return inner_.SkipLastText(); });
}
std::string HandedOverOperationFields::EraseRangeText() {
  return calls_.Ask([this] { return inner_.EraseRangeText(); });
}
bool HandedOverOperationFields::EraseAllChecked() {
  return calls_.Ask([this] { return inner_.EraseAllChecked(); });
}
std::string HandedOverOperationFields::ChipTypeEntry() {
  return calls_.Ask([this] { return inner_.ChipTypeEntry(); });
}
void HandedOverOperationFields::SelectChipTypeEntry(const std::string& entry) {
  // The worker is not told whether the list held the entry; ChipTypeEntry, which gives an empty
  // text when nothing is selected, can tell it.
  calls_.Post([this, entry] { inner_.SelectChipTypeEntry(entry); });
}

std::string HandedOverRollnumView::NextRollnumText() {
  return calls_.Ask([this] { return inner_.NextRollnumText(); });
}
void HandedOverRollnumView::SetNextRollnumText(std::string_view text) {
  // Capturing the string_view itself would copy only a pointer and a length, which could dangle by
  // the time the lambda runs, hence the std::string built here.
  calls_.Post([this, copy = std::string(text)] { inner_.SetNextRollnumText(copy); });
}
void HandedOverRollnumView::SetSync4Text(std::string_view text) {
  calls_.Post([this, copy = std::string(text)] { inner_.SetSync4Text(copy); });
}
void HandedOverRollnumView::SetSync3Text(std::string_view text) {
  calls_.Post([this, copy = std::string(text)] { inner_.SetSync3Text(copy); });
}
void HandedOverRollnumView::SetReservedText(std::string_view text) {
  calls_.Post([this, copy = std::string(text)] { inner_.SetReservedText(copy); });
}
void HandedOverRollnumView::SetBurningCaption(std::string_view caption) {
  calls_.Post([this, copy = std::string(caption)] { inner_.SetBurningCaption(copy); });
}

std::string HandedOverSearchFillView::FindText() {
  return calls_.Ask([this] { return inner_.FindText(); });
}
void HandedOverSearchFillView::SetFindText(const std::string& text) {
  calls_.Post([this, text] { inner_.SetFindText(text); });
}
bool HandedOverSearchFillView::ClearFindEntryChosen() {
  return calls_.Ask([this] { return inner_.ClearFindEntryChosen(); });
}
void HandedOverSearchFillView::AddFindEntry(const std::string& text) {
  calls_.Post([this, text] { inner_.AddFindEntry(text); });
}
std::string HandedOverSearchFillView::FillValueText() {
  return calls_.Ask([this] { return inner_.FillValueText(); });
}
bool HandedOverSearchFillView::UsedCellsChecked() {
  return calls_.Ask([this] { return inner_.UsedCellsChecked(); });
}

void HandedOverProgress::SetPosition(int percent) {
  // Positions are neither merged nor dropped here: ten calls post ten lambdas.
  calls_.Post([this, percent] { inner_.SetPosition(percent); });
}
void HandedOverProgress::Repaint() {
  // Off the owning thread the request is dropped, not posted; on it the view repaints at once,
  // without going through calls_.
  if (calls_.OnOwnerThread()) inner_.Repaint();
}

void HandedOverPrompter::ShowMessage(std::string_view text) {
  // The text is captured without a copy because the caller stays blocked in Ask until the box is
  // closed, so its characters outlive the lambda. Changing this to Post would need a copy first.
  calls_.Ask([this, text] { inner_.ShowMessage(text); });
}
bool HandedOverPrompter::AskYesNo(std::string_view text) {
  // The worker stands still until the operator answers, so a lock it holds across this call stays
  // held just as long.
  return calls_.Ask([this, text] { return inner_.AskYesNo(text); });
}
bool HandedOverPrompter::AskOkCancel(std::string_view text) {
  return calls_.Ask([this, text] { return inner_.AskOkCancel(text); });
}
bool HandedOverPrompter::AskOkCancelWarning(std::string_view text) {
  return calls_.Ask([this, text] { return inner_.AskOkCancelWarning(text); });
}

void HandedOverConsole::Print(std::string_view text) {
  calls_.Post([this, copy = std::string(text)] { inner_.Print(copy); });
}

}  // namespace quillon
