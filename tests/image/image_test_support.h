#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "image/grid_view.h"
#include "image/image_buffer.h"
#include "image/image_file_io.h"

// Helpers shared by the image tests.
namespace quillon::testing {

// Records what the commands asked the grid to do.
class RecordingGrid final : public GridView {
 public:
  struct Cells {
    std::uint32_t start;
    std::uint32_t count;
    bool operator==(const Cells&) const = default;
  };
  std::vector<bool> endEdits;
  std::vector<Cells> refreshes;
  std::vector<std::uint32_t> scrolledTo;
  std::vector<Cells> highlights;  // first and count of each highlighted range
  int clearHighlights = 0;

  void EndEdit(bool commit) override { endEdits.push_back(commit); }
  void RefreshCells(std::uint32_t start, std::uint32_t count) override { refreshes.push_back({start, count}); }
  void EnsureVisible(std::uint32_t address) override { scrolledTo.push_back(address); }
  void HighlightRange(std::uint32_t first, std::uint32_t last) override {
    highlights.push_back({first, last - first + 1});
  }
  void ClearHighlight() override {
    ++clearHighlights;
    highlights.clear();
  }
};

// Random bytes, the same for the same seed.
inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// The used part of a buffer as a vector.
inline std::vector<std::uint8_t> UsedBytes(const ImageBuffer& buffer) {
  return {buffer.Data(), buffer.Data() + buffer.UsedSize()};
}

// Cells first … first + count − 1 of a buffer, marked or not.
inline std::vector<std::uint8_t> Cells(const ImageBuffer& buffer, std::uint32_t first, std::uint32_t count) {
  return {buffer.Data() + first, buffer.Data() + first + count};
}

// Counts marked cells in the whole buffer.
inline std::uint32_t MarkedCount(const ImageBuffer& buffer) {
  std::uint32_t count = 0;
  for (std::uint32_t a = 0; a < buffer.Size(); ++a) count += buffer.Marks()[a] != 0 ? 1U : 0U;
  return count;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Runs a shell command; true when it exited with 0.
inline bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

inline bool SrecCatInstalled() { return RunCommand("srec_cat -version > /dev/null 2>&1"); }

}  // namespace quillon::testing
