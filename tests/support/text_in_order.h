#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// Checks a program's output for pieces that must come in a given order (a report's lines, with parts that vary
// between runs left out), and names the first piece missing from where the one before it ended.
namespace quillon::testing {

inline ::testing::AssertionResult HoldsInOrder(const std::string& output, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = output.find(piece, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing, in order: " << piece << "\n" << output;
    }
    at = found + piece.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quillon::testing
