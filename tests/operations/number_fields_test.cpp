/*
 * Checks how typed text becomes a number, from the bare parser up to the length field of a range.
 * ParseUnsigned32 hands back a status with the value, while ParseHex32 reports a failure through
 * the prompter and returns 0. ReadLength and ShowLength choose the radix from the field's hex
 * flag. Each test builds its own objects, so no order between them matters.
 */
#include "platform/number_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/range_fields.h"
#include "support/fakes.h"

namespace quillon {
namespace {

TEST(NumberFieldsTest, StrtoulRules) {
  struct Case {
    const char* text;
    int radix;
    NumberStatus status;
    std::uint32_t value;
  };
  // Parsing stops at the first character that is no digit, so "A1B2C3G4" gives 0xA1B2C3. Failures
  // give 0, where strtoul itself would return its maximum on overflow, and the limit is 32 bits
  // whatever the width of unsigned long.
  const std::vector<Case> cases{
      {"", 16, NumberStatus::Ok, 0},
      {"   ", 10, NumberStatus::Ok, 0},
      {"  1FF0", 16, NumberStatus::Ok, 0x1FF0},
      {"0x1a2b", 16, NumberStatus::Ok, 0x1A2B},
      {"A1B2C3G4", 16, NumberStatus::Ok, 0xA1B2C3},
      {"100", 10, NumberStatus::Ok, 100},
      {"12ab", 10, NumberStatus::Ok, 12},
      {"FFFFFFFF", 16, NumberStatus::Ok, 0xFFFFFFFF},
      {"4294967295", 10, NumberStatus::Ok, 4294967295U},
      {"G1", 16, NumberStatus::NotANumber, 0},
      {"x5", 10, NumberStatus::NotANumber, 0},
      {"0x", 16, NumberStatus::Ok, 0},  // strtoul reads the 0 and stops at x
      {"100000000", 16, NumberStatus::OutOfRange, 0},
      {"4294967296", 10, NumberStatus::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    const ParsedNumber parsed = ParseUnsigned32(c.text, c.radix);
    EXPECT_EQ(parsed.status, c.status) << c.text;
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
}

TEST(NumberFieldsTest, ParseHex32ShowsItsMessages) {
  testing::ScriptedPrompter prompter;
  EXPECT_EQ(ParseHex32("1a2b", prompter), 0x1A2BU);
  EXPECT_EQ(ParseHex32("G1", prompter), 0U);
  EXPECT_EQ(ParseHex32("123456789", prompter), 0U);
  EXPECT_EQ(ParseHex32("", prompter), 0U);
  // Four calls give three messages: the empty text is an error here, although ParseUnsigned32
  // accepts it as 0.
  EXPECT_EQ(prompter.messages, (std::vector<std::string>{"Invalid digitals!", "Out of range!", "Invalid digitals!"}));
}

TEST(RangeFieldsTest, LengthFollowsTheHexBox) {
  PlainRangeFields fields;
  fields.lengthText = "100";
  EXPECT_EQ(ReadLength(fields).value, 100U);
  // Setting the flag leaves the text alone and only changes its reading: "100" is now 0x100, or
  // 256.
  fields.lengthHex = true;
  EXPECT_EQ(ReadLength(fields).value, 256U);
  ShowLength(fields, 1000);
  EXPECT_EQ(fields.lengthText, "3E8");
  fields.lengthHex = false;
  ShowLength(fields, 1000);
  EXPECT_EQ(fields.lengthText, "1000");
}

}  // namespace
}  // namespace quillon
