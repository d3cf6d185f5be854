#pragma once

#include <string>
#include <string_view>

#include "platform/text_catalog.h"

// The main window's rolling-code group "待烧滚码区" as the rolling-code engine sees it: the next-code edit 1051
// (typed in hexadecimal), the three disabled edits 1040, 1041 and 1042 (sync codes and reserved word), and the
// caption of the split button 1083 that switches rolling-code burning. The window implements it over its controls;
// the command line and tests over plain fields.
namespace quillon {

inline constexpr const char* kRollnumBurningOnCaption = QUILLON_TEXT(" 滚码烧录 [√]");
inline constexpr const char* kRollnumBurningOffCaption = QUILLON_TEXT(" 滚码烧录 [  ]");

class RollnumView {
 public:
  virtual ~RollnumView() = default;
  virtual std::string NextRollnumText() = 0;
  virtual void SetNextRollnumText(std::string_view text) = 0;
  virtual void SetSync4Text(std::string_view text) = 0;
  virtual void SetSync3Text(std::string_view text) = 0;
  virtual void SetReservedText(std::string_view text) = 0;
  virtual void SetBurningCaption(std::string_view caption) = 0;
};

// The group over plain fields; all edits empty and the caption "off", as the window starts.
class PlainRollnumView final : public RollnumView {
 public:
  std::string nextText;
  std::string sync4Text;
  std::string sync3Text;
  std::string reservedText;
  std::string caption = kRollnumBurningOffCaption;

  std::string NextRollnumText() override { return nextText; }
  void SetNextRollnumText(std::string_view text) override { nextText = text; }
  void SetSync4Text(std::string_view text) override { sync4Text = text; }
  void SetSync3Text(std::string_view text) override { sync3Text = text; }
  void SetReservedText(std::string_view text) override { reservedText = text; }
  void SetBurningCaption(std::string_view text) override { caption = text; }
};

}  // namespace quillon
