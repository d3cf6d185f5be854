#include "app/cli/cli_device.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "app/cli/cli_boxes.h"
#include "device/command_operations.h"
#include "platform/progress.h"
#include "platform/text_format.h"

namespace quillon::cli {

namespace {

// A whole word as an unsigned number: decimal, or hexadecimal with "0x". Nothing for anything else.
std::optional<std::uint32_t> ParseWord(std::string_view word) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Runs the operation and fills the line to print on success; false when the box did not carry it out.
using Runner = std::function<bool(DeviceSeams&, std::string& line)>;

Runner ResultByte(bool (*operation)(DeviceSeams&, std::uint32_t&)) {
  return [operation](DeviceSeams& seams, std::string& line) {
    std::uint32_t result = 0;
    if (!operation(seams, result)) return false;
    line = StrFormat("0x%02X", result);
    return true;
  };
}

// Makes the runner from the command's arguments (already counted); nothing when an argument is not a number.
using RunnerMaker = std::optional<Runner> (*)(const CommandArgs& args);

template <bool (*Operation)(DeviceSeams&, std::uint32_t&)>
std::optional<Runner> MakeResultByte(const CommandArgs&) {
  return ResultByte(Operation);
}

std::optional<Runner> MakeErase(bool (*operation)(DeviceSeams&, std::uint32_t&, std::uint32_t&), std::uint32_t first,
                                std::uint32_t last) {
  return [operation, first, last](DeviceSeams& seams, std::string& line) mutable {
    if (!operation(seams, first, last)) return false;
    line = StrFormat("%u-%u", first, last);
    return true;
  };
}

std::optional<Runner> MakeEraseBlocks(const CommandArgs& args) {
  const auto first = ParseWord(args[1]);
  const auto last = ParseWord(args[2]);
  if (!first || !last) return std::nullopt;
  return MakeErase(EraseBlocks, *first, *last);
}

std::optional<Runner> MakeEraseAll(const CommandArgs&) { return MakeErase(EraseAll, 0, 0); }

std::optional<Runner> MakeSetChipType(const CommandArgs& args) {
  const auto code = ParseWord(args[1]);
  if (!code || *code > 0xFF) return std::nullopt;
  return [code = static_cast<std::uint8_t>(*code)](DeviceSeams& seams, std::string& line) {
    if (!SetChipType(seams, code)) return false;
    line = "OK";
    return true;
  };
}

std::optional<Runner> MakeGetChipId(const CommandArgs&) {
  return [](DeviceSeams& seams, std::string& line) {
    std::uint16_t id = 0;
    if (!GetChipId(seams, id)) return false;
    line = StrFormat("0x%04X", id);
    return true;
  };
}

std::optional<Runner> MakeGetFirmwareVersion(const CommandArgs&) {
  return [](DeviceSeams& seams, std::string& line) { return GetFirmwareVersion(seams, line); };
}

struct DeviceCommand {
  const char* name;
  const char* arguments;  // for the usage line
  std::size_t argumentCount;
  RunnerMaker make;
};

constexpr DeviceCommand kDeviceCommands[]{
    {"enter-otp-spi-mode", "", 0, MakeResultByte<EnterOtpSpiMode>},
    {"exit-otp-spi-mode", "", 0, MakeResultByte<ExitOtpSpiMode>},
    {"lock", "", 0, MakeResultByte<Lock>},
    {"blank-check", "", 0, MakeResultByte<BlankCheck>},
    {"otp-spi-reset", "", 0, MakeResultByte<OtpSpiReset>},
    {"bist-blank-test", "", 0, MakeResultByte<BistBlankTest>},
    {"bist-word-bit-line-test", "", 0, MakeResultByte<BistWordBitLineTest>},
    {"bist-pre-program-test", "", 0, MakeResultByte<BistPreProgramTest>},
    {"erase-blocks", " FIRST LAST", 2, MakeEraseBlocks},
    {"erase-all", "", 0, MakeEraseAll},
    {"set-chip-type", " CODE", 1, MakeSetChipType},
    {"detect-chip", "", 0, MakeResultByte<DetectChip>},
    {"get-chip-id", "", 0, MakeGetChipId},
    {"get-firmware-version", "", 0, MakeGetFirmwareVersion},
};

std::string CommandList() {
  std::string list;
  for (const auto& command : kDeviceCommands) list += StrFormat("\n  %s%s", command.name, command.arguments);
  return list;
}

}  // namespace

int RunDeviceCommand(CliEnvironment& env, const CommandArgs& args) {
  if (args.empty()) {
    // The list is the answer asked for, not a mistake.
    std::printf("programmer commands (quillon-cli command NAME [ARGS]):%s\n", CommandList().c_str());
    return kExitOk;
  }
  const std::string& name = args[0];
  const DeviceCommand* command = nullptr;
  for (const auto& candidate : kDeviceCommands) {
    if (name == candidate.name) command = &candidate;
  }
  if (command == nullptr) return UsageError("unknown device command: " + name + "; known:" + CommandList());
  if (args.size() != 1 + command->argumentCount) {
    return UsageError(StrFormat("usage: command %s%s", command->name, command->arguments));
  }
  const auto runner = command->make(args);
  if (!runner) {
    return UsageError(StrFormat("usage: command %s%s (numbers in decimal or 0x hexadecimal%s)", command->name,
                                command->arguments, command->argumentCount == 1 ? ", CODE at most 0xFF" : ""));
  }

  const ChosenTransport chosen = ChooseTransport(env.Options());
  if (!chosen.transport) return chosen.exitStatus;
  NullProgress progress;
  DeviceSeams seams{*chosen.transport, env.console(), env.prompter(), progress, env.sleeper()};
  std::string line;
  if (!(*runner)(seams, line)) {
    std::fprintf(stderr, "quillon-cli: %s failed\n", name.c_str());
    return kExitFailed;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace quillon::cli
