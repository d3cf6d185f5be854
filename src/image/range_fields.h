#pragma once

#include <cstdint>
#include <string>

#include "platform/number_reader.h"

// The main window's start-address box (always hexadecimal), length box and its "Hex" check box, as the operations
// see them. The window implements this over its controls; the command line and tests over plain fields.
namespace quillon {

class RangeFields {
 public:
  virtual ~RangeFields() = default;
  virtual std::string StartAddressText() = 0;
  virtual void SetStartAddressText(const std::string& text) = 0;
  virtual std::string LengthText() = 0;
  virtual void SetLengthText(const std::string& text) = 0;
  virtual bool LengthIsHex() = 0;
  // Sets the check box without running its click handling (the text is not converted).
  virtual void SetLengthIsHex(bool hex) = 0;
};

// The start address, read as hexadecimal; an empty box gives 0.
ParsedNumber ReadStartAddress(RangeFields& fields);
// The length, hexadecimal when "Hex" is checked, else decimal; an empty box gives 0.
ParsedNumber ReadLength(RangeFields& fields);
// Shows `count` in the length box: "%X" when "Hex" is checked, "%d" otherwise.
void ShowLength(RangeFields& fields, std::uint32_t count);

// Plain fields for the command line and tests.
class PlainRangeFields final : public RangeFields {
 public:
  std::string startText = "0000";
  std::string lengthText = "16384";
  bool lengthHex = false;

  std::string StartAddressText() override { return startText; }
  void SetStartAddressText(const std::string& text) override { startText = text; }
  std::string LengthText() override { return lengthText; }
  void SetLengthText(const std::string& text) override { lengthText = text; }
  bool LengthIsHex() override { return lengthHex; }
  void SetLengthIsHex(bool hex) override { lengthHex = hex; }
};

}  // namespace quillon
