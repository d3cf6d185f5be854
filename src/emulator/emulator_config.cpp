/*
 * Turns emulator.ini text into an EmulatorConfig and writes the default text for a new folder.
 * ParseEmulatorConfig splits the text into entries, hands them one by one to ApplyEntry and adds
 * the file name and line to whatever problem comes back. Checks that depend on the chip model wait
 * until all entries are applied. Model and command names come from their tables, so the messages
 * and the default text follow those tables.
 */
#include "emulator/emulator_config.h"

#include <cstdio>
#include <limits>

#include "emulator/ini_text.h"

namespace quillon::emulator {

namespace {

constexpr std::string_view kResultPrefix = "result.";

// "0x5512": a chip identifier as emulator.ini writes it.
std::string ChipIdText(std::uint16_t id) {
  // "0x", four digits and the closing zero take 7 bytes, and a 16-bit value never needs more
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
  return text;
}

// The lines of the default emulator.ini that name the chip models, from the chip model table: the models a socket can
// hold, the model of a new box and each model's default chip identifier.
std::string ChipModelIniLines() {
  std::string models;
  std::string ids;
  std::size_t left = 0;
  // Counted beforehand, because the separator after a name depends on how many models still
  // follow.
  for (const ChipModelSpec& model : kChipModels) left += model.memorySize != 0 ? 1 : 0;
  for (const ChipModelSpec& model : kChipModels) {
    if (model.memorySize == 0) continue;
    --left;
    // With three models, left is 2, 1 and 0 here, which gives "A, B or C".
    models += std::string(model.name) + (left > 1 ? ", " : left == 1 ? " or " : "");
    ids += std::string(model.name) + " " + ChipIdText(model.defaultChipId) + (left > 0 ? ", " : "");
  }
  const ChipModelSpec& socket = InfoOf(DefaultChipModel());
  // The model line is written live, while chip_id stays commented out: an absent identifier
  // follows the model, so changing the model line alone is enough.
  return "# Chip in the socket: " + models + ".\r\n" + "model = " + std::string(socket.name) + "\r\n" +
         "# Chip identifier answered to get-chip-id (default by model: " + ids + ").\r\n" +
         "# chip_id = " + ChipIdText(socket.defaultChipId) + "\r\n";
}

// Names in table order, for the message about an unknown command.
std::string CommandNameList() {
  std::string names;
  for (const auto& info : AllBoxCommands()) {
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  return names;
}

// Reads a comma-separated list of command names into `flags`. False, with `problem` set, on an unknown name.
bool ParseCommandList(std::string_view text, std::array<bool, kBoxCommandCount>& flags, std::string& problem) {
  for (const std::string& item : SplitIniList(text)) {
    // Lower-cased first, because the table's names are lower case and BoxCommandByName compares
    // exactly.
    const auto command = BoxCommandByName(ToLowerAscii(item));
    if (!command) {
      problem = "unknown command \"" + item + "\" (known: " + CommandNameList() + ")";
      return false;
    }
    // Flags are only ever set here, so naming a command twice changes nothing and flags already
    // set in the incoming config remain.
    flags[static_cast<std::size_t>(*command)] = true;
  }
  return true;
}

// The target is assigned only after the text has parsed. A count of 0 is accepted and differs from
// leaving the key out, which keeps the optional empty.
bool ParseCount(std::string_view text, std::optional<std::uint64_t>& target, std::string& problem) {
  std::uint64_t value = 0;
  if (!ParseIniUnsigned(text, std::numeric_limits<std::uint64_t>::max(), value)) {
    problem = "expected a number of reports, found \"" + std::string(text) + "\"";
    return false;
  }
  target = value;
  return true;
}

// Shared by the on/off settings, so that they accept the same words and fail with the same
// message.
bool ParseBool(std::string_view text, bool& target, std::string& problem) {
  if (ParseIniBool(text, target)) return true;
  problem = "expected 1 or 0 (true/false, yes/no, on/off), found \"" + std::string(text) + "\"";
  return false;
}

// Applies one "key = value" entry. False, with `problem` set, when the key is unknown or the value is bad.
bool ApplyEntry(const IniEntry& entry, EmulatorConfig& config, std::string& problem) {
  // Each key's branch returns, so only a key that matched none of them reaches the end and is
  // reported as unknown. A new setting needs a branch here and, by hand, its lines in
  // DefaultEmulatorIniText.
  const std::string& key = entry.key;
  const std::string& value = entry.value;
  if (key == "model") {
    const auto model = ChipModelByName(value);
    if (!model) {
      problem = "unknown model \"" + value + "\" (known: " + std::string(SocketModelNames()) + ")";
      return false;
    }
    // Addresses in corrupt and stuck_bits are not compared with this model here, since their lines
    // may come before or after this one.
    config.model = *model;
    return true;
  }
  if (key == "chip_id") {
    std::uint64_t id = 0;
    // The limit of 0xFFFF is what makes the narrowing cast below lossless.
    if (!ParseIniUnsigned(value, 0xFFFF, id)) {
      problem = "expected a 16-bit chip identifier such as 0x1234, found \"" + value + "\"";
      return false;
    }
    config.chipId = static_cast<std::uint16_t>(id);
    return true;
  }
  if (key == "firmware_version") {
    // The length is counted in bytes, not characters, so a character encoded in two bytes uses up
    // two of the 60.
    if (value.size() > kMaxFirmwareVersionLength) {
      problem = "the firmware version has " + std::to_string(value.size()) + " bytes; one answer holds at most " +
                std::to_string(kMaxFirmwareVersionLength);
      return false;
    }
    config.firmwareVersion = value;
    return true;
  }
  if (key == "serial_number") {
    // A box's serial number picks it among several (--box), so it must be a word the operator can type.
    if (value.empty() || value.size() > kMaxSerialNumberLength || value.find_first_of(" \t,") != std::string::npos) {
      problem = "expected a serial number of 1 to " + std::to_string(kMaxSerialNumberLength) +
                " characters without blanks or commas, found \"" + value + "\"";
      return false;
    }
    config.serialNumber = value;
    return true;
  }
  if (key == "deny") return ParseCommandList(value, config.denied, problem);
  if (key == "wrong_echo") return ParseCommandList(value, config.wrongEcho, problem);
  if (key == "silent_after") return ParseCount(value, config.silentAfter, problem);
  if (key == "unplug_after") return ParseCount(value, config.unplugAfter, problem);
  if (key == "drop_write_end") return ParseBool(value, config.dropWriteEnd, problem);
  if (key == "absent") return ParseBool(value, config.absent, problem);
  if (key == "report_delay_us") {
    // An hour at most: a larger value is surely a typing error, not a box anyone wants to wait for.
    if (!ParseIniUnsigned(value, 3'600'000'000ULL, config.reportDelayUs)) {
      problem = "expected a delay in microseconds (at most 3600000000), found \"" + value + "\"";
      return false;
    }
    return true;
  }
  if (key == "split_answers") {
    std::uint64_t most = 0;
    // 0 parses as a number and needs its own test: answers without any data would never complete a
    // read. The 52 in the message is a literal, so a change of kMaxDataPerReport has to be carried
    // over to it and to the default text.
    if (!ParseIniUnsigned(value, kMaxDataPerReport, most) || most == 0) {
      problem = "expected the most data bytes per answer, 1 to 52, found \"" + value + "\"";
      return false;
    }
    config.splitAnswers = static_cast<std::uint32_t>(most);
    return true;
  }
  if (key == "short_answers") {
    std::uint64_t bytes = 0;
    // The limit is one below the full answer size, because an answer of full size would not be
    // short; 0 is refused as well.
    if (!ParseIniUnsigned(value, kAnswerSize - 1, bytes) || bytes == 0) {
      problem = "expected the bytes of a short answer, 1 to 63, found \"" + value + "\"";
      return false;
    }
    config.shortAnswers = static_cast<std::uint32_t>(bytes);
    return true;
  }
  if (key == "silent_timeout_ms") {
    // An hour at most, as report_delay_us.
    if (!ParseIniUnsigned(value, 3'600'000ULL, config.silentTimeoutMs)) {
      problem = "expected a time-out in milliseconds (at most 3600000), found \"" + value + "\"";
      return false;
    }
    return true;
  }
  if (key == "stuck_bits") {
    // The list replaces one already in the config instead of adding to it, unlike the command
    // flags of deny and wrong_echo.
    config.stuckBits.clear();
    for (const std::string& item : SplitIniList(value)) {
      const std::size_t colon = item.find(':');
      std::uint64_t address = 0;
      std::uint64_t mask = 0;
      // For "0x1FF4:0x01" the colon is at index 6, so the address is "0x1FF4" and the mask "0x01".
      // The missing colon has to be tested first: npos + 1 wraps to 0, and the mask would then be
      // read from the whole item.
      if (colon == std::string::npos || !ParseIniUnsigned(item.substr(0, colon), 0xFFFFFFFF, address) ||
          !ParseIniUnsigned(item.substr(colon + 1), 0xFF, mask)) {
        problem = "expected ADDRESS:MASK such as 0x1FF4:0x01, found \"" + item + "\"";
        return false;
      }
      // The limits given to ParseIniUnsigned above make both casts lossless. Whether the address
      // exists in the chip is decided in ParseEmulatorConfig.
      config.stuckBits.push_back(StuckBits{static_cast<std::uint32_t>(address), static_cast<std::uint8_t>(mask)});
    }
    return true;
  }
  if (key == "corrupt") {
    config.corrupt.clear();
    for (const std::string& item : SplitIniList(value)) {
      std::uint64_t address = 0;
      // Any 32-bit address passes here; the chip's size is applied after the last entry.
      if (!ParseIniUnsigned(item, 0xFFFFFFFF, address)) {
        problem = "expected an address such as 0x1FF4, found \"" + item + "\"";
        return false;
      }
      config.corrupt.push_back(static_cast<std::uint32_t>(address));
    }
    return true;
  }
  if (key.starts_with(kResultPrefix)) {
    // "result.blank-check" leaves "blank-check".
    const std::string name = key.substr(kResultPrefix.size());
    const auto command = BoxCommandByName(name);
    // A known command is refused too when its answer has no result byte to override:
    // result.mem-read fails here, result.lock passes.
    if (!command || !InfoOf(*command).answersResultByte) {
      std::string withResult;
      for (const auto& info : AllBoxCommands()) {
        if (!info.answersResultByte) continue;
        if (!withResult.empty()) withResult += ", ";
        withResult += info.name;
      }
      problem = "\"" + name + "\" is not a command that answers a result byte (those are: " + withResult + ")";
      return false;
    }
    std::uint64_t result = 0;
    if (!ParseIniUnsigned(value, 0xFF, result)) {
      problem = "expected a result byte 0 to 255 (or 0x00 to 0xFF), found \"" + value + "\"";
      return false;
    }
    // Held as an optional, so an override of 0 is distinct from no override.
    config.result[static_cast<std::size_t>(*command)] = static_cast<std::uint8_t>(result);
    return true;
  }
  problem = "unknown key \"" + key + "\"";
  return false;
}

}  // namespace

bool ParseEmulatorConfig(std::string_view text, const std::string& fileName, EmulatorConfig& config,
                         std::string& error) {
  std::vector<IniEntry> entries;
  if (!SplitIniText(text, fileName, entries, error)) return false;

  // Entries are applied to a copy, so the caller's config is untouched when a later line turns out
  // to be bad.
  EmulatorConfig parsed = config;
  // These lines are remembered for the address checks below, which run when the entry itself is no
  // longer at hand. Each list replaces an earlier one, so the last line seen is the one its
  // addresses came from.
  std::size_t corruptLine = 0;
  std::size_t stuckLine = 0;
  for (const IniEntry& entry : entries) {
    std::string problem;
    if (!ApplyEntry(entry, parsed, problem)) {
      // ApplyEntry only says what is wrong; the place is added here, once for all keys.
      error = IniError(fileName, entry.line, problem);
      return false;
    }
    if (entry.key == "corrupt") corruptLine = entry.line;
    if (entry.key == "stuck_bits") stuckLine = entry.line;
  }
  // Checked once the model is known, wherever the model line stands.
  const std::size_t memorySize = InfoOf(parsed.model).memorySize;
  for (const std::uint32_t address : parsed.corrupt) {
    // Addresses start at 0, so the size itself is already outside: with 8192 bytes, 0x1FFF (8191)
    // passes and 0x2000 is refused. The message shows the address in decimal, as 8192.
    if (address >= memorySize) {
      error = IniError(fileName, corruptLine,
                       "corrupt address " + std::to_string(address) + " lies beyond the " +
                           std::string(InfoOf(parsed.model).name) + "'s " + std::to_string(memorySize) + " bytes");
      return false;
    }
  }
  for (const StuckBits& stuck : parsed.stuckBits) {
    if (stuck.address >= memorySize) {
      error = IniError(fileName, stuckLine,
                       "stuck_bits address " + std::to_string(stuck.address) + " lies beyond the " +
                           std::string(InfoOf(parsed.model).name) + "'s " + std::to_string(memorySize) + " bytes");
      return false;
    }
  }
  // Reached only when every entry and every address has passed.
  config = std::move(parsed);
  return true;
}

// LoadConfig parses this text right after writing it, so a live line that ParseEmulatorConfig
// refuses would keep every new folder from loading. Apart from the model line, all settings are
// comments and leave the values of EmulatorConfig in force.
std::string DefaultEmulatorIniText() {
  // CR LF line ends, so that the file reads well in Notepad too.
  return "# The emulated programmer box (see src/emulator/README.md). Remove the '#' to change a setting.\r\n" +
         ChipModelIniLines() +
         "# Text answered to get-firmware-version (at most 60 bytes).\r\n"
         "# firmware_version = QPB-EMU 1.0\r\n"
         "# Serial number the box is listed and chosen by (--box); default: EMU- and the folder's name.\r\n"
         "# serial_number = EMU-box1\r\n"
         "# Commands answered with the denied flag, e.g. deny = lock, mem-write\r\n"
         "# deny =\r\n"
         "# Commands answered with a wrong command byte.\r\n"
         "# wrong_echo =\r\n"
         "# Result byte of a one-command operation, e.g. result.blank-check = 0\r\n"
         "# result.bist-blank-test = 1\r\n"
         "# Reports answered before the box falls silent (later reads time out).\r\n"
         "# silent_after = 100\r\n"
         "# Reports answered before the box is unplugged (later writes and reads fail, open fails).\r\n"
         "# unplug_after = 100\r\n"
         "# The end-of-write marker gets no answer.\r\n"
         "# drop_write_end = 0\r\n"
         "# Addresses whose byte reads back inverted, e.g. corrupt = 0x1FF4\r\n"
         "# corrupt =\r\n"
         "# Answer every read in data answers of at most this many bytes (1 to 52).\r\n"
         "# split_answers = 52\r\n"
         "# Hand every answer to the host with only this many bytes (1 to 63) instead of 64.\r\n"
         "# short_answers = 20\r\n"
         "# Cells whose masked bits never program, e.g. stuck_bits = 0x0010:0x01, 0x1FF4:0x80\r\n"
         "# stuck_bits =\r\n"
         "# How long a read waits for a box that says nothing, in milliseconds (a real box: 30000).\r\n"
         "# silent_timeout_ms = 30000\r\n"
         "# Time the box takes to answer one report, in microseconds.\r\n"
         "# report_delay_us = 0\r\n"
         "# No box plugged in at all.\r\n"
         "# absent = 0\r\n";
}

}  // namespace quillon::emulator
