/*
 * Turns the raw texts of the CP configuration into typed values and then judges whether those
 * values can be used. ParseCpConfig calls the conversion first and the check second, and only when
 * both files were read with no required text missing. The check reports through the prompter and
 * can only clear the two file flags, so they must be set before it runs. Range tests share one
 * notion of a used-up range, which keeps a finished lot from being reported as an error.
 */
#include "cpconfig/cp_config.h"

#include "platform/number_reader.h"
#include "platform/text_format.h"

namespace quillon {

CpValues ConvertCpConfig(const CpRawValues& raw, Console& console) {
  CpValues values;
  const auto text = [&raw](CpKey key) -> const std::string& { return raw[Index(key)]; };
  const std::string& mode = text(CpKey::EnableOtpWriting);
  // An empty text would convert to 0, which is a valid mode; 0xFFFFFFFF makes the check refuse it
  // instead.
  values.mode = mode.empty() ? 0xFFFFFFFFU : ConvertCpNumber(mode, 10);
  values.firmwareFile = text(CpKey::FirmwareFile);
  values.sync4File = text(CpKey::Sync4File);
  values.sync3File = text(CpKey::Sync3File);
  values.testFrequency[0] = ConvertCpNumber(text(CpKey::TestFrequency1), 10);
  values.testFrequency[1] = ConvertCpNumber(text(CpKey::TestFrequency2), 10);
  values.testFrequency[2] = ConvertCpNumber(text(CpKey::TestFrequency3), 10);
  values.otpAddress = static_cast<std::uint16_t>(ConvertCpNumber(text(CpKey::OtpAddress), 16) & 0xFFFFU);
  // Radix 0 lets each text choose its own notation: "0x10" gives 16, "010" gives 8 and "10" gives
  // 10.
  values.rollnumMin = ConvertCpNumber(text(CpKey::RollnumMin), 0);
  values.rollnumMax = ConvertCpNumber(text(CpKey::RollnumMax), 0);
  values.nextRollnum = ConvertCpNumber(text(CpKey::NextRollnum), 0);
  // The number no longer shows how it was typed, so the notation is taken from the text.
  values.nextRollnumRadix = NextRollnumRadixOf(text(CpKey::NextRollnum));
  ConsolePrintf(console, "\r\nRadix of \"Next rollnum\" in config file is %d.\r\n\r\n", values.nextRollnumRadix);
  return values;
}

bool RollnumRangeUsedUp(const CpValues& values) {
  const bool inRange = values.rollnumMin <= values.nextRollnum && values.nextRollnum <= values.rollnumMax;
  // The sum wraps in 32 bits: for [1, 0xFFFFFFFF] a next rollnum of 0 means used up. For [0,
  // 0xFFFFFFFF] the same 0 is the first code, which is why a value inside the range is ruled out
  // first.
  return !inRange && values.rollnumMin <= values.rollnumMax && values.nextRollnum == values.rollnumMax + 1U;
}

bool ValidateCpConfig(const CpValues& values, const CpRawValues& raw, bool& file1Ok, bool& file2Ok,
                      Prompter& prompter) {
  if (values.mode > 3) {
    prompter.ShowMessage(
        StrFormat("Warning: Value of \"Enable OTP writing\" out of range: %d\r\n", static_cast<int>(values.mode)));
    file1Ok = false;
  }
  if (values.firmwareFile.empty()) {
    prompter.ShowMessage("Warning: Value of \"Firmware file to write\" can not be empty!\r\n");
    file1Ok = false;
  }
  if (values.sync4File.empty()) {
    prompter.ShowMessage("Warning: Value of \"4_bytes_RF_syncode file\" can not be empty!\r\n");
    file2Ok = false;
  }
  if (values.sync3File.empty()) {
    prompter.ShowMessage("Warning: Value of \"3_bytes_RF_syncode file\" can not be empty!\r\n");
    file2Ok = false;
  }
  for (int k = 1; k <= 3; ++k) {
    const std::uint32_t frequency = values.testFrequency[static_cast<std::size_t>(k - 1)];
    // Both limits are accepted. An empty or non-numeric text was converted to 0 and fails here.
    if (frequency < 2399 || frequency > 2529) {
      prompter.ShowMessage(StrFormat("Warning: Value of \"RF communication test Frequency %d\" out of range: %d\r\n", k,
                                     static_cast<int>(frequency)));
      file2Ok = false;
    }
  }
  bool anyEmpty = false;
  for (const CpKey key : {CpKey::EnableOtpWriting, CpKey::TestFrequency1, CpKey::TestFrequency2, CpKey::TestFrequency3,
                          CpKey::OtpAddress, CpKey::RollnumMin, CpKey::RollnumMax, CpKey::NextRollnum}) {
    anyEmpty = anyEmpty || raw[Index(key)].empty();
  }
  // One message serves all empty texts and no flag changes; ParseCpConfig has already cleared the
  // flag of a file with a missing value and then skips this check.
  if (anyEmpty) prompter.ShowMessage("Warning: Value can not be empty!\r\n");
  if (values.otpAddress >= 0x4000) {
    prompter.ShowMessage(StrFormat("Warning: Value of \"OTP address to write rollnum\" out of range: %04X\r\n",
                                   static_cast<unsigned>(values.otpAddress)));
    file2Ok = false;
  }
  if (values.rollnumMin > values.rollnumMax) {
    prompter.ShowMessage(
        StrFormat("Warning: Rollnum range error: [%08X, %08X]\r\n", values.rollnumMin, values.rollnumMax));
    file2Ok = false;
  }
  // With the range [0x100, 0x1FF], 0x200 passes as used up and 0x201 is refused. The value
  // 0xFFFFFFFF is exempt from this test.
  if (values.nextRollnum != 0xFFFFFFFFU && !RollnumRangeUsedUp(values) &&
      (values.nextRollnum < values.rollnumMin || values.nextRollnum > values.rollnumMax)) {
    prompter.ShowMessage(StrFormat("Warning: Rollnum out of range: %08X is out of [%08X, %08X]\r\n", values.nextRollnum,
                                   values.rollnumMin, values.rollnumMax));
    file2Ok = false;
  }
  return file1Ok && file2Ok;
}

}  // namespace quillon
