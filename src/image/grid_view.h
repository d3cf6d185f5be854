#pragma once

#include <cstdint>

// The hex grid as the core sees it: it shows the first 16384 cells of the image buffer. Operations that change the
// buffer ask it to show cells anew; the search highlights hits.
namespace quillon {

class GridView {
 public:
  virtual ~GridView() = default;
  // Commits (or drops) an edit in progress, so that the buffer holds what the operator typed.
  virtual void EndEdit(bool commit) = 0;
  // Shows the cells start … start + count − 1 anew; addresses beyond the grid change nothing.
  virtual void RefreshCells(std::uint32_t start, std::uint32_t count) = 0;
  // Scrolls the row of `address` into view.
  virtual void EnsureVisible(std::uint32_t address) = 0;
  // Highlights the cells first … last (inclusive); earlier highlights stay.
  virtual void HighlightRange(std::uint32_t first, std::uint32_t last) = 0;
  // Removes every highlight.
  virtual void ClearHighlight() = 0;
};

// For front ends without a grid (the command line).
class NullGridView final : public GridView {
 public:
  void EndEdit(bool) override {}
  void RefreshCells(std::uint32_t, std::uint32_t) override {}
  void EnsureVisible(std::uint32_t) override {}
  void HighlightRange(std::uint32_t, std::uint32_t) override {}
  void ClearHighlight() override {}
};

}  // namespace quillon
