/*
 * Checks the sync-code rule from three sides: the verdict on chosen values, a separate count of
 * bits over the whole generated list, and the text the generator prints. A failure in the first
 * two names the value in hexadecimal.
 */
#include "rollnum/sync_code_rule.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace quillon {
namespace {

TEST(SyncCodeRuleTest, KnownValues) {
  struct Case {
    std::uint32_t value;
    bool good;
    const char* why;
  };
  const std::vector<Case> cases{
      {0x12345678, true, "13 ones, 16 changes"},
      {0x13579BDF, true, "20 ones: the upper balance limit"},
      {0x55555555, false, "31 changes"},
      {0xAAAAAAAA, false, "31 changes"},
      {0x11111111, false, "8 ones"},
      {0x01234567, false, "bits 25 to 31 all 0"},
      {0x0F0F0F0F, false, "shift 8 correlates fully"},
      {0x00000000, false, "run of zeros"},
      {0xFFFFFFFF, false, "run of ones"},
      {0x7E000000 | 0x00A5A5A5, false, "run of six ones at the top"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsGoodSyncCode(c.value), c.good) << std::hex << c.value << ": " << c.why;
}

TEST(SyncCodeRuleTest, EveryGeneratedAddressMeetsTheCountingRules) {
  // Counted here bit by bit, independently of the rule's own arithmetic.
  for (const std::uint32_t value : RfAddressList()) {
    int changes = 0;
    // Shifting by i and by i - 1 brings two neighbouring bits to the bottom, 31 pairs in all:
    // 0x0000000F differs only at i = 4, which makes one change.
    for (int i = 1; i < 32; ++i) changes += (((value >> i) ^ (value >> (i - 1))) & 1U) != 0 ? 1 : 0;
    ASSERT_LE(changes, 24) << std::hex << value;
    const int ones = __builtin_popcount(value);
    ASSERT_GE(ones, 12) << std::hex << value;
    ASSERT_LE(ones, 20) << std::hex << value;
  }
}

TEST(SyncCodeRuleTest, GeneratorPrintsTheFixedList) {
  testing::RecordingConsole console;
  GenerateRfAddresses(console);
  std::istringstream lines(console.text);
  std::vector<std::string> list;
  for (std::string line; std::getline(lines, line);) list.push_back(line);
  ASSERT_EQ(list.size(), 1000U);
  // getline yields the same lines with or without a final line break, so the break is checked
  // apart.
  EXPECT_EQ(console.text.back(), '\n');
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 5),
            (std::vector<std::string>{"ab74d951", "ed928e29", "c1435f2b", "1b251853", "4f06d847"}));
  EXPECT_EQ(list.back(), "2e6b9a1c");
  int shortLines = 0;
  for (const std::string& line : list) shortLines += line.size() < 8 ? 1 : 0;
  // Leading zeros are not printed: an address below 0x10000000 gives fewer than eight digits.
  EXPECT_EQ(shortLines, 59);
}

}  // namespace
}  // namespace quillon
