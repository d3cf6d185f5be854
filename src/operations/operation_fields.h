#pragma once

#include <string>

// The main window's fields that the device operations read besides the address and length boxes (RangeFields):
// the verify skip window (check box "校验忽略" 1021 with its first and last address 1018 and 1023, hexadecimal),
// the erase range (edit 1013, decimal block numbers) with its check box "全部块" 1014, and the chip-type list 1002.
// The window implements it over its controls; the command line and tests over plain fields.
namespace quillon {

class OperationFields {
 public:
  virtual ~OperationFields() = default;
  virtual bool VerifySkipChecked() = 0;
  virtual std::string SkipFirstText() = 0;
  virtual std::string SkipLastText() = 0;
  virtual std::string EraseRangeText() = 0;
  virtual bool EraseAllChecked() = 0;
  // The text of the selected entry of the chip-type list; empty when no entry is selected.
  virtual std::string ChipTypeEntry() = 0;
  // Selects the entry with this text; an empty text (or one the list does not hold) leaves no entry selected.
  // Selecting this way does not run the list's own selection handling.
  virtual void SelectChipTypeEntry(const std::string& entry) = 0;
};

// Plain fields, as the window starts: skip window unchecked with "1FF0" to "1FFF", erase range empty, "全部块"
// unchecked, "None" selected.
class PlainOperationFields final : public OperationFields {
 public:
  bool verifySkip = false;
  std::string skipFirst = "1FF0";
  std::string skipLast = "1FFF";
  std::string eraseRange;
  bool eraseAll = false;
  std::string chipTypeEntry = "None";

  bool VerifySkipChecked() override { return verifySkip; }
  std::string SkipFirstText() override { return skipFirst; }
  std::string SkipLastText() override { return skipLast; }
  std::string EraseRangeText() override { return eraseRange; }
  bool EraseAllChecked() override { return eraseAll; }
  std::string ChipTypeEntry() override { return chipTypeEntry; }
  void SelectChipTypeEntry(const std::string& entry) override;
};

}  // namespace quillon
