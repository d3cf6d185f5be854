/*
 * Pins how number text becomes a 32-bit value and which radix its notation selects, by calling two
 * conversion functions on literal strings.
 */
#include "platform/number_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

TEST(CpNumbersTest, ConversionFollowsUnsignedTextRules) {
  struct Case {
    const char* text;
    int radix;
    std::uint32_t value;
  };
  // Radix 0 lets the prefix choose: "010" is octal and gives 8, while "08" stops at the 8 and
  // gives 0. A minus wraps modulo 2^32, so "-1" gives 0xFFFFFFFF, but a value too large sticks at
  // that maximum.
  const std::vector<Case> cases{
      {"010", 0, 8},
      {"0x10", 0, 16},
      {"0X1f", 0, 31},
      {"10", 0, 10},
      {"0", 0, 0},
      {"  42abc", 0, 42},
      {"", 0, 0},
      {"abc", 10, 0},
      {"-1", 10, 0xFFFFFFFF},
      {"-0x10", 0, 0xFFFFFFF0},
      {"+7", 0, 7},
      {"08", 0, 0},
      {"4294967295", 10, 0xFFFFFFFF},
      {"4294967296", 10, 0xFFFFFFFF},
      {"99999999999", 0, 0xFFFFFFFF},
      {"1FF0", 16, 0x1FF0},
      {"0x1FF0", 16, 0x1FF0},
      {"14000", 16, 0x14000},
      {"0xg", 0, 0},
      {"0x", 16, 0},
      {"2486", 10, 2486},
      {"-2147483648", 10, 0x80000000},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertCpNumber(c.text, c.radix), c.value) << c.text << " radix " << c.radix;
}

TEST(CpNumbersTest, NextRollnumNotation) {
  EXPECT_EQ(NextRollnumRadixOf("0X1f"), 16);
  EXPECT_EQ(NextRollnumRadixOf("0x00001A2B"), 16);
  EXPECT_EQ(NextRollnumRadixOf("0"), 8);
  EXPECT_EQ(NextRollnumRadixOf("015053"), 8);
  EXPECT_EQ(NextRollnumRadixOf("31"), 10);
  EXPECT_EQ(NextRollnumRadixOf("-5"), 10);
  EXPECT_EQ(NextRollnumRadixOf(""), 10);
}

}  // namespace
}  // namespace quillon
