#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_target.h"

// The "Hash验证" panel of the CP configuration dialog as the CP hash operations see it: five entries, one per
// guarded file, each a check box whose caption is the entry's status text and whose colour tells its hashOk flag.
namespace quillon {

// The five guarded files, always processed in this order.
enum class CpHashEntry : std::size_t { File1 = 0, Firmware, File2, Sync4, Sync3 };
inline constexpr std::size_t kCpHashEntryCount = 5;
inline constexpr std::array<CpHashEntry, kCpHashEntryCount> kCpHashEntries{
    CpHashEntry::File1, CpHashEntry::Firmware, CpHashEntry::File2, CpHashEntry::Sync4, CpHashEntry::Sync3};

constexpr std::size_t Index(CpHashEntry entry) { return static_cast<std::size_t>(entry); }

// One flag per entry: the last generation or verification of the entry succeeded. True when the dialog opens.
using CpHashFlags = std::array<bool, kCpHashEntryCount>;
inline constexpr CpHashFlags kCpHashFlagsAtStart{true, true, true, true, true};

class CpHashPanel {
 public:
  virtual ~CpHashPanel() = default;
  // The entry's check box is checked: the entry takes part in generation and verification.
  virtual bool IsChecked(CpHashEntry entry) = 0;
  // The entry's check-box caption, where the runs show progress and outcome.
  virtual TextTarget& StatusOf(CpHashEntry entry) = 0;
  // The file name typed for the firmware (box 1034, relative to the CP directory) or a sync-code file (boxes 1035,
  // 1036, relative to its SiteInfo folder), read at the moment of the run. Not asked for the two fixed files.
  virtual std::string FileNameOf(CpHashEntry entry) = 0;
  // Colours every entry's caption green (RGB(0, 153, 0)) or red (RGB(255, 0, 0)) by its flag, the group caption
  // green only when all five are true, and redraws the panel at once.
  virtual void ShowHashOk(const CpHashFlags& hashOk) = 0;
};

// A caption that keeps its last text (for the command line and tests).
class PlainTextTarget final : public TextTarget {
 public:
  std::string text;
  void SetText(std::string_view value) override { text = value; }
};

// The panel over plain fields: entries 1 to 3 checked, 4 and 5 not, as when the dialog opens.
class PlainCpHashPanel final : public CpHashPanel {
 public:
  std::array<bool, kCpHashEntryCount> checked{true, true, true, false, false};
  std::array<std::string, kCpHashEntryCount> names;  // used for Firmware, Sync4 and Sync3
  std::array<PlainTextTarget, kCpHashEntryCount> status;
  CpHashFlags shown{kCpHashFlagsAtStart};
  int redraws = 0;

  bool IsChecked(CpHashEntry entry) override { return checked[Index(entry)]; }
  TextTarget& StatusOf(CpHashEntry entry) override { return status[Index(entry)]; }
  std::string FileNameOf(CpHashEntry entry) override { return names[Index(entry)]; }
  void ShowHashOk(const CpHashFlags& hashOk) override {
    shown = hashOk;
    ++redraws;
  }
};

}  // namespace quillon
