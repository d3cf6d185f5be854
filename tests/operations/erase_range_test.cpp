/*
 * Feeds erase-range texts to ParseEraseRange and checks the status, the two block bounds and the
 * part reported as bad. A table of cases drives one parameterized test for status and bounds; a
 * separate test covers badPart, which the table has no column for.
 */
#include "operations/erase_range.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct RangeCase {
  const char* text;
  EraseRangeStatus status;
  // Both bounds are inclusive, so the single number "5" gives 5 and 5. Rows with a status other
  // than Ok hold 0 as filler.
  std::uint32_t first;
  std::uint32_t last;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RangeCase's namespace;
// otherwise failures show the struct's raw bytes.
void PrintTo(const RangeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class EraseRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(EraseRangeTest, Parses) {
  const RangeCase& c = GetParam();
  const EraseRange range = ParseEraseRange(c.text);
  EXPECT_EQ(range.status, c.status) << '"' << c.text << '"';
  // A refused text promises nothing about its bounds, so they are compared for Ok alone.
  if (c.status == EraseRangeStatus::Ok) {
    EXPECT_EQ(range.first, c.first) << c.text;
    EXPECT_EQ(range.last, c.last) << c.text;
  }
}

// Dashes at either end are dropped, but an empty part between two numbers still counts: "-3-7-" is
// 3 to 7, while "3--7" has too many parts.
INSTANTIATE_TEST_SUITE_P(
    Texts, EraseRangeTest,
    ::testing::Values(RangeCase{"5", EraseRangeStatus::Ok, 5, 5}, RangeCase{"  3 - 7  ", EraseRangeStatus::Ok, 3, 7},
                      RangeCase{"-3-7-", EraseRangeStatus::Ok, 3, 7}, RangeCase{"--12", EraseRangeStatus::Ok, 12, 12},
                      RangeCase{"3x-7y", EraseRangeStatus::Ok, 3, 7},  // strtoul stops at the first non-digit
                      RangeCase{"7-3", EraseRangeStatus::Ok, 7, 3},    // the box judges the order
                      RangeCase{"4294967295", EraseRangeStatus::Ok, 0xFFFFFFFF, 0xFFFFFFFF},
                      RangeCase{"", EraseRangeStatus::Empty, 0, 0}, RangeCase{"   ", EraseRangeStatus::Empty, 0, 0},
                      RangeCase{"3--7", EraseRangeStatus::TooManyParts, 0, 0},
                      RangeCase{"1-2-3", EraseRangeStatus::TooManyParts, 0, 0},
                      RangeCase{"---", EraseRangeStatus::NoPart, 0, 0},
                      RangeCase{"- -", EraseRangeStatus::NotANumber, 0, 0},  // a blank part is no block 0
                      RangeCase{"a-3", EraseRangeStatus::NotANumber, 0, 0},
                      RangeCase{"3-b", EraseRangeStatus::NotANumber, 0, 0},
                      RangeCase{"0x5", EraseRangeStatus::Ok, 0, 0},  // decimal: the value ends at the x
                      RangeCase{"4294967296", EraseRangeStatus::OutOfRange, 0, 0}));

TEST(EraseRangeBadPartTest, NamesThePartThatIsNoNumber) {
  // The reported part comes without its surrounding blanks.
  EXPECT_EQ(ParseEraseRange("3 - zz ").badPart, "zz");
  // A number too large for 32 bits is named too, here from the first part.
  EXPECT_EQ(ParseEraseRange("99999999999-1").badPart, "99999999999");
}

}  // namespace
}  // namespace quillon
