/*
 * Covers small helpers for text formatting, code pages, path joining and the in-memory settings
 * store, each with fixed inputs and expected results.
 */
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"

namespace quillon {
namespace {

TEST(TextFormatTest, FormatsTextsOfAnyLength) {
  const std::string longText(5000, 'x');
  EXPECT_EQ(StrFormat("%s!", longText.c_str()).size(), 5001U);
  EXPECT_EQ(StrFormat("%08X | %02X", 0x100U, 0xAU), "00000100 | 0A");
}

TEST(TextFormatTest, CountsCodePoints) {
  EXPECT_EQ(Utf8Length("读取 ... "), 7U);
  // The result is a byte offset: the last two characters start after the two bytes of ab. Asking
  // for more than the text holds gives 0.
  EXPECT_EQ(Utf8OffsetOfTail("ab读取", 2), 2U);
  EXPECT_EQ(Utf8OffsetOfTail("ab", 5), 0U);
}

TEST(CodePageTest, ConvertsBothWaysAndRefusesWhatTheCodePageCannotHold) {
  const CodePage gbk("GBK");
  const auto bytes = gbk.FromUtf8("滚码");
  // Stops the test on failure, since the lines below dereference bytes.
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, "\xB9\xF6\xC2\xEB");
  EXPECT_EQ(gbk.ToUtf8(*bytes), "滚码");
  // ISO-8859-1 has no Chinese characters, so the conversion yields no value instead of a partial
  // text.
  EXPECT_FALSE(CodePage("ISO-8859-1").FromUtf8("滚码").has_value());
}

TEST(PathsTest, JoinsBackslashSeparatedPaths) {
  EXPECT_EQ(JoinWindowsPath("/cp", "SiteInfo\\CP_Config_File2.txt"),
            std::filesystem::path("/cp") / "SiteInfo" / "CP_Config_File2.txt");
}

TEST(SettingsTest, MemoryStoreFallsBackToDefaults) {
  MemorySettingsStore store;
  EXPECT_EQ(store.GetInt(kSettingEnableRollnum, 0), 0);
  store.SetInt(kSettingEnableRollnum, 1);
  store.SetString(kSettingCpConfigFilePath, "cp");
  EXPECT_EQ(store.GetInt(kSettingEnableRollnum, 0), 1);
  EXPECT_EQ(store.GetString(kSettingCpConfigFilePath, ""), "cp");
}

}  // namespace
}  // namespace quillon
