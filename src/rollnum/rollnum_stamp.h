#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cpconfig/cp_config.h"
#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "platform/prompter.h"
#include "platform/text_catalog.h"
#include "rollnum/rollnum_record.h"
#include "rollnum/rollnum_view.h"
#include "rollnum/sync_code_files.h"

// The record a chip receives, as the program-wide image and the rolling-code group hold it: the sync codes that go
// with the next rolling code, the record made of them, its 16 bytes written into (or cleared from) the image at the
// record address, and the group's edits and switch caption. It reads no CP file but the sync-code lists and writes
// none; what the next code is, and whether it may be used, the engine and its store decide.
namespace quillon {

// The warning that refuses a record whose sync code is 0, without line end:
// "警告！ RF 同步码无效 [4B, 3B]： SYNC4, SYNC3".
std::string SyncCodeWarning(std::uint32_t sync4, std::uint32_t sync3, const TextCatalog& texts);

class RollnumStamp {
 public:
  RollnumStamp(ImageBuffer& image, GridView& grid, RollnumView& view) : image_(image), grid_(grid), view_(view) {}
  RollnumStamp(const RollnumStamp&) = delete;
  RollnumStamp& operator=(const RollnumStamp&) = delete;

  // Reloads sync4, sync3 and reserved for the configuration's next rollnum.
  void LoadSyncCodes(const CpConfig& config, const std::filesystem::path& cpDirectory, Prompter& prompter);
  const SyncCodes& Codes() const { return codes_; }
  // The record of `rollnum` with the sync codes loaded.
  RollnumRecord RecordOf(std::uint32_t rollnum) const { return {rollnum, codes_.sync4, codes_.sync3, codes_.reserved}; }

  // Shows `next` and its sync codes in the group.
  void ShowCodes(std::uint32_t next);
  // The caption of the switch "rolling-code burning".
  void ShowBurning(bool on);
  // The text of the next-code edit, as the operator typed it.
  std::string TypedNextRollnum() { return view_.NextRollnumText(); }

  // Writes `record` into the image at `address` and refreshes those cells of the grid.
  void WriteIntoImage(std::uint16_t address, const RollnumRecord& record);
  // Clears the record area at `address` to 0x00, leaving the image's used size as it was.
  void ClearInImage(std::uint16_t address);

 private:
  ImageBuffer& image_;
  GridView& grid_;
  RollnumView& view_;
  SyncCodes codes_;
};

}  // namespace quillon
