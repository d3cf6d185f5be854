// Read-back and verify against the emulated box.
#include <gtest/gtest.h>

#include "operations/labelled_commands.h"
#include "operations_fixture.h"

namespace quillon {
namespace {

class ReadBackTest : public OperationsFixture {};

TEST_F(ReadBackTest, ReadsTheRangeIntoTheImageAndLogsItsDigest) {
  UseBox();
  SetChipBytes(0, Bytes({1, 2, 3}));
  SetRange("0000", "3");
  EXPECT_TRUE(ops->ReadBack());
  // The digest is the MD5 of the bytes 01 02 03. The working text shown during the read must be
  // gone by now.
  EXPECT_EQ(log.Text(),
            std::string(kTs) + "实际读取字节数：3\r\n" + kTs + "md5(buffer) = 5289df737df57326fcdd22597afb1fac\r\n");
  EXPECT_EQ(ImageBytes(0, 3), Bytes({1, 2, 3}));
  EXPECT_EQ(image.UsedSize(), 3U);
  EXPECT_EQ(grid.refreshed, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 3}}));
}

TEST_F(ReadBackTest, DigestCoversTheWholeUsedPart) {
  UseBox();
  SetRange("0000", "128");
  EXPECT_TRUE(ops->ReadBack());
  EXPECT_EQ(log.Text(),
            std::string(kTs) + "实际读取字节数：128\r\n" + kTs + "md5(buffer) = f09f35a5637839458e462e6350ecbce4\r\n");
  // Reading 64 bytes from 0x40 again leaves the used part at 128 bytes: the same digest.
  SetRange("40", "64");
  EXPECT_TRUE(ops->ReadBack());
  EXPECT_TRUE(log.Text().ends_with("md5(buffer) = f09f35a5637839458e462e6350ecbce4\r\n"));
}

TEST_F(ReadBackTest, WithoutProgrammerTheUnchangedImageIsStillShownAndHashed) {
  UseBox("absent = 1\n");
  // These are the same three bytes as in the first test, hence the same digest. Although no byte
  // is read, the call still hashes the image and refreshes the requested range in the grid before
  // it returns false.
  image.Write(0, reinterpret_cast<const std::uint8_t*>("\x01\x02\x03"), 3);
  SetRange("0100", "16");
  EXPECT_FALSE(ops->ReadBack());
  EXPECT_EQ(log.Text(),
            std::string(kTs) + "实际读取字节数：0\r\n" + kTs + "md5(buffer) = 5289df737df57326fcdd22597afb1fac\r\n");
  EXPECT_EQ(grid.refreshed, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x100, 16}}));
}

TEST_F(ReadBackTest, LeavesLastOkAlone) {
  UseBox();
  // LastOk is set to true first, so a failed read that touched it would be noticed. The range
  // below would end at 0x8010.
  ASSERT_TRUE(ops->RunLabelledCommand(kOtpSpiResetCommand));
  SetRange("7FF0", "32");  // runs past the chip's end: refused
  EXPECT_FALSE(ops->ReadBack());
  EXPECT_TRUE(ops->LastOk());
}

TEST_F(ReadBackTest, FieldThatIsNoNumberSendsNothing) {
  UseBox();
  SetRange("0000", "K123", true);
  EXPECT_FALSE(ops->ReadBack());
  EXPECT_EQ(log.Text(), std::string(kTs) + "警告！ “数据长度”不是十六进制数：K123\r\n");
  // The fields are parsed before the box is addressed, so a bad length costs no request.
  EXPECT_TRUE(box->requests.empty());
}

class VerifyTest : public OperationsFixture {
 protected:
  // A chip holding the image's first 0x2000 bytes, except `differing` bytes at the given addresses.
  void BurntChip(std::initializer_list<std::uint32_t> differing = {}) {
    // The order matters: the image is filled first, the chip is copied from it, and only the copy
    // is altered. UseBox must have run before, because SetChipBytes edits the box's memory file.
    // The range covers all 0x2000 bytes, written in decimal as 8192.
    LoadPattern(0x2000);
    std::string chip = ImageBytes(0, 0x2000);
    // The complement differs from the image's byte whatever its value. Addresses must be below
    // 0x2000, the size of the copy.
    for (const std::uint32_t address : differing) chip[address] = static_cast<char>(~chip[address]);
    SetChipBytes(0, chip);
    SetRange("0000", "8192");
  }
  static std::string Difference(std::uint32_t address, int chip, int image) {
    char text[128];
    // The chip's byte comes before the image's. Both must be passed as values from 0 to 255, since
    // a negative int would print as eight hex digits.
    std::snprintf(text, sizeof text, "Verification fails!\r\n (addr | mem_data | buffer_data): %08X | %02X | %02X\r\n",
                  address, chip, image);
    return text;
  }
};

TEST_F(VerifyTest, MatchingChip) {
  UseBox();
  BurntChip();
  EXPECT_TRUE(ops->VerifyChip());
  EXPECT_TRUE(ops->LastOk());
  EXPECT_EQ(log.Text(), std::string(kTs) + "校验成功！\r\n");  // rolling-code burning off: one line
  EXPECT_EQ(progress.Last(), 100);
  EXPECT_NE(console.text.find("Verification succeeds!"), std::string::npos);
}

TEST_F(VerifyTest, DifferenceIsReportedWithBothBytes) {
  UseBox();
  BurntChip({0x1FF4});
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_FALSE(ops->LastOk());
  EXPECT_EQ(log.Text(), std::string(kTs) + "校验失败！\r\n");
  const auto byte = static_cast<std::uint8_t>(image.ByteAt(0x1FF4));
  // The operator ~ works on an int, so the cast is needed to get back to one byte. At 0x1FF4 the
  // pattern gives 1 + 8180 * 7 + 31 = 57292, whose low byte is 0xCC, so the message ends in
  // "00001FF4 | 33 | CC".
  EXPECT_EQ(prompter.messages, std::vector<std::string>{Difference(0x1FF4, static_cast<std::uint8_t>(~byte), byte)});
}

TEST_F(VerifyTest, SkipWindowIgnoresItsBytes) {
  UseBox();
  BurntChip({0x1FF4});
  // The window's bounds keep their defaults, which must include 0x1FF4 for this test to pass.
  fields.verifySkip = true;
  EXPECT_TRUE(ops->VerifyChip());
  EXPECT_EQ(log.Text(), std::string(kTs) + "校验成功！\r\n");
  EXPECT_GT(progress.repaints, 0);
}

TEST_F(VerifyTest, SkipWindowTakenOnlyWhenChecked) {
  UseBox();
  BurntChip({0x1FF4});
  fields.skipFirst = "not a number";  // not read while the box is unchecked
  EXPECT_FALSE(ops->VerifyChip());
  // A single message about the difference, and none about the field, shows that the bad text was
  // never parsed.
  EXPECT_EQ(prompter.messages.size(), 1U);
  EXPECT_TRUE(prompter.messages[0].starts_with("Verification fails!"));
}

TEST_F(VerifyTest, InvertedWindowSkipsNothing) {
  UseBox();
  BurntChip({0x1FF4});
  fields.verifySkip = true;
  // No address is both at or above 0x1FFF and at or below 0x1FF0, so the byte at 0x1FF4 is still
  // compared.
  fields.skipFirst = "1FFF";
  fields.skipLast = "1FF0";
  EXPECT_FALSE(ops->VerifyChip());
}

TEST_F(VerifyTest, DifferenceJustBeforeTheWindowIsCaught) {
  UseBox();
  // One difference lies just below the default window and one inside it. Exactly one message, for
  // 0x1FEF, is expected.
  BurntChip({0x1FEF, 0x1FF5});
  fields.verifySkip = true;
  EXPECT_FALSE(ops->VerifyChip());
  const auto byte = static_cast<std::uint8_t>(image.ByteAt(0x1FEF));
  EXPECT_EQ(prompter.messages, std::vector<std::string>{Difference(0x1FEF, static_cast<std::uint8_t>(~byte), byte)});
}

struct SkipFieldCase {
  const char* first;
  const char* last;
  const char* warning;
};
void PrintTo(const SkipFieldCase& c, std::ostream* out) { *out << c.first << '-' << c.last; }

class VerifySkipFieldTest : public VerifyTest, public ::testing::WithParamInterface<SkipFieldCase> {};

TEST_P(VerifySkipFieldTest, WindowFieldThatIsNoNumberStopsTheVerify) {
  UseBox();
  BurntChip();
  // A successful verify first sets LastOk to true, so the false below is due to the bad field. Its
  // requests are then cleared, so that the final check covers the second verify alone.
  ASSERT_TRUE(ops->VerifyChip());
  box->requests.clear();
  const std::size_t mark = log.Text().size();
  fields.verifySkip = true;
  fields.skipFirst = GetParam().first;
  fields.skipLast = GetParam().last;
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_FALSE(ops->LastOk());
  // The warning takes the place of the working text "校验 ... ".
  EXPECT_EQ(log.Text().substr(mark), std::string(kTs) + GetParam().warning + "\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{GetParam().warning});
  EXPECT_TRUE(box->requests.empty());
}

// Each case spoils one bound, so the warning must name the right field. "123456789" has nine hex
// digits and does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(Fields, VerifySkipFieldTest,
                         ::testing::Values(SkipFieldCase{"XYZ", "1FFF", "警告！ “校验忽略 从”不是十六进制数：XYZ"},
                                           SkipFieldCase{"1FF0", "123456789",
                                                         "警告！ “校验忽略 到”超出 32 位：123456789"}));

TEST_F(VerifyTest, StartFieldThatIsNoNumberStopsTheVerify) {
  UseBox();
  BurntChip();
  // strtoul would accept the minus sign and wrap the value around, but the field must reject it as
  // not hexadecimal.
  range.startText = "-1";
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_EQ(log.Text(), std::string(kTs) + "警告！ “起始地址(Hex)”不是十六进制数：-1\r\n");
  EXPECT_TRUE(box->requests.empty());
}

TEST_F(VerifyTest, EmptyImageFails) {
  UseBox();
  // Nothing was loaded into the image, and that is a failure, whereas a count of zero over a
  // loaded image succeeds in the next test.
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_EQ(log.Text(), std::string(kTs) + "校验失败！\r\n");
  EXPECT_EQ(prompter.messages, std::vector<std::string>{"There's no data in the buffer to verify."});
}

TEST_F(VerifyTest, CountZeroSucceedsAndGoesOnToTheRecord) {
  UseBox();
  RollnumOn();
  LoadPattern(0x100);
  SetRange("0000", "0");
  // The mark is taken after the setup, so the comparison covers only what the verify logs: one
  // line for the range and one for the rolling-code record.
  const std::size_t mark = log.Text().size();
  EXPECT_TRUE(ops->VerifyChip());
  EXPECT_EQ(log.Text().substr(mark), std::string(kTs) + "校验成功！\r\n" + kTs + "滚码校验成功！\r\n");
}

TEST_F(VerifyTest, RecordThatDiffersFailsTheVerify) {
  // The chip's record area reads back wrong; the main range lies below it.
  UseBox("corrupt = 0x1FF3\n");
  RollnumOn();
  BurntChip();
  // This must follow BurntChip, which sets the range to 0x2000 bytes and would include the
  // corrupted address 0x1FF3. With 0x1000 bytes the main verify ends at 0x0FFF and passes, leaving
  // the record as the only cause of failure.
  SetRange("0000", "1000", true);
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->VerifyChip());
  EXPECT_FALSE(ops->LastOk());
  EXPECT_EQ(log.Text().substr(mark), std::string(kTs) + "校验成功！\r\n" + kTs + "滚码校验失败！\r\n");
}

TEST_F(VerifyTest, FailedMainVerifySkipsTheRecord) {
  UseBox();
  RollnumOn();
  BurntChip({0x10});
  const std::size_t mark = log.Text().size();
  EXPECT_FALSE(ops->VerifyChip());
  // The single line shows that the record check does not run once the main range has failed, even
  // with rolling-code burning on.
  EXPECT_EQ(log.Text().substr(mark), std::string(kTs) + "校验失败！\r\n");
}

}  // namespace
}  // namespace quillon
