#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_catalog.h"

// The main window's search and fill controls as the buffer commands see them: the find box (1038) with its list,
// the fill value box (1031) and the check box "已用单元" (1032). The window implements this over its controls; the
// command line and tests over plain fields.
namespace quillon {

// The first entry of the find box's list; choosing it clears the search.
inline constexpr char kClearFindEntry[] = "<清除查找>";
// The find box's list at start-up, in this order (the list is not sorted).
inline constexpr std::array<const char*, 5> kFindBoxEntries{kClearFindEntry, "00", "00 00", "FF", "FF FF"};
// Shown in the find box while it is empty.
inline constexpr char kFindCueText[] = QUILLON_TEXT("例如：02 E8");
// The fill value box's list at start-up (the list is sorted).
inline constexpr std::array<const char*, 2> kFillBoxEntries{"00", "FF"};

class SearchFillView {
 public:
  virtual ~SearchFillView() = default;
  // The text of the find box.
  virtual std::string FindText() = 0;
  virtual void SetFindText(const std::string& text) = 0;
  // True when the entry chosen in the find box's list is its first one, kClearFindEntry (a typed text chooses
  // no entry).
  virtual bool ClearFindEntryChosen() = 0;
  // Adds `text` at the end of the find box's list unless an entry equal to it apart from letter case is there.
  virtual void AddFindEntry(const std::string& text) = 0;
  // The text of the fill value box.
  virtual std::string FillValueText() = 0;
  // The check box "已用单元": fill and clear act on the used cells instead of the typed window.
  virtual bool UsedCellsChecked() = 0;
};

// Plain fields for the command line and tests.
class PlainSearchFillView final : public SearchFillView {
 public:
  std::vector<std::string> findEntries{kFindBoxEntries.begin(), kFindBoxEntries.end()};
  std::optional<std::size_t> chosenEntry;  // the list entry chosen, if the text came from the list
  std::string findText;
  std::string fillText;
  bool usedCells = false;

  // The operator types into the find box.
  void TypeFindText(const std::string& text) {
    findText = text;
    chosenEntry.reset();
  }
  // The operator chooses an entry of the find box's list.
  void ChooseFindEntry(std::size_t index) {
    findText = findEntries.at(index);
    chosenEntry = index;
  }

  std::string FindText() override { return findText; }
  void SetFindText(const std::string& text) override { TypeFindText(text); }
  bool ClearFindEntryChosen() override { return chosenEntry == std::size_t{0}; }
  void AddFindEntry(const std::string& text) override {
    const auto sameIgnoringCase = [&text](const std::string& entry) {
      return std::equal(entry.begin(), entry.end(), text.begin(), text.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      });
    };
    if (!text.empty() && std::none_of(findEntries.begin(), findEntries.end(), sameIgnoringCase)) {
      findEntries.push_back(text);
    }
  }
  std::string FillValueText() override { return fillText; }
  bool UsedCellsChecked() override { return usedCells; }
};

}  // namespace quillon
