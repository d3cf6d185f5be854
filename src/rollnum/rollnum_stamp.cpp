/*
 * Holds the sync codes of the last load and passes them on to the group's edits, while the image
 * writes take a finished record. ShowCodes reads no list, so LoadSyncCodes has to run first
 * whenever the next code changes.
 */
#include "rollnum/rollnum_stamp.h"

#include "platform/text_format.h"

namespace quillon {

std::string SyncCodeWarning(std::uint32_t sync4, std::uint32_t sync3, const TextCatalog& texts) {
  return StrFormat(texts.Tr("警告！ RF 同步码无效 [4B, 3B]： %08X, %06X"), sync4, sync3);
}

void RollnumStamp::LoadSyncCodes(const CpConfig& config, const std::filesystem::path& cpDirectory, Prompter& prompter) {
  // Qualified because the plain name would find this member instead of the free function.
  codes_ = quillon::LoadSyncCodes(config, cpDirectory, prompter);
}

void RollnumStamp::ShowCodes(std::uint32_t next) {
  view_.SetNextRollnumText(StrFormat("%08X", next));
  view_.SetSync4Text(StrFormat("%08X", codes_.sync4));
  view_.SetSync3Text(StrFormat("%06X", codes_.sync3));
  view_.SetReservedText(StrFormat("%010X", codes_.reserved));
}

void RollnumStamp::ShowBurning(bool on) {
  view_.SetBurningCaption(on ? kRollnumBurningOnCaption : kRollnumBurningOffCaption);
}

void RollnumStamp::WriteIntoImage(std::uint16_t address, const RollnumRecord& record) {
  const RollnumRecordBytes bytes = record.Bytes();
  image_.Write(address, bytes.data(), kRollnumRecordSize);
  grid_.RefreshCells(address, kRollnumRecordSize);
}

void RollnumStamp::ClearInImage(std::uint16_t address) {
  // Read before the fill, so that the size can be put back whatever the fill does to it.
  const std::uint32_t usedSize = image_.UsedSize();
  image_.Fill(address, 0x00, kRollnumRecordSize);
  static_cast<void>(image_.SetUsedSize(usedSize));  // the size it had: the buffer already holds it
  grid_.RefreshCells(address, kRollnumRecordSize);
}

}  // namespace quillon
