#include "emulator/programmer_box.h"

#include <algorithm>

namespace quillon::emulator {

namespace {

// A wrong echo flips the top bit of the command byte: the category still matches, the command does not.
constexpr std::uint8_t kWrongEchoMask = 0x80;

}  // namespace

ProgrammerBox::ProgrammerBox(EmulatorConfig config, ChipMemory memory, bool locked)
    : config_(std::move(config)), memory_(std::move(memory)), locked_(locked) {}

void ProgrammerBox::Receive(std::span<const std::uint8_t, kRequestSize> request) {
  if (unplugged_) return;
  ++reportsReceived_;
  const bool silent = config_.silentAfter && reportsReceived_ > *config_.silentAfter;
  // unplug_after = 0: the box is pulled out as the first report arrives and answers nothing at all.
  const bool pulled = config_.unplugAfter && reportsReceived_ > *config_.unplugAfter;
  if (!silent && !pulled) Carry(request.data() + 1);  // past the report ID: offsets as in an answer
  if (config_.unplugAfter && reportsReceived_ >= *config_.unplugAfter) unplugged_ = true;
}

std::optional<Answer> ProgrammerBox::NextAnswer() {
  if (outbox_.empty()) return std::nullopt;
  if (auto* answer = std::get_if<Answer>(&outbox_.front())) {
    const Answer ready = *answer;
    outbox_.pop_front();
    return ready;
  }
  auto& read = std::get<PendingRead>(outbox_.front());
  const bool last = read.remaining == 0;
  const Answer next = NextReadAnswer(read);
  if (last) outbox_.pop_front();
  return next;
}

Answer ProgrammerBox::NextReadAnswer(PendingRead& read) {
  const auto most = config_.splitAnswers.value_or(static_cast<std::uint32_t>(kMaxDataPerReport));
  const auto chunk = std::min(read.remaining, most);
  Answer answer{};
  answer[kLengthAt] = static_cast<std::uint8_t>(kMemHeaderLength + chunk);
  answer[kCategoryAt] = static_cast<std::uint8_t>(Category::Mem);
  answer[kCommandAt] = read.echoedCommand;
  PutBigEndian32(&answer[kPayloadAt], read.address);
  PutBigEndian32(&answer[kSecondFieldAt], chunk);
  const auto& cells = memory_.Cells();
  for (std::uint32_t i = 0; i < chunk; ++i) {
    const std::uint32_t address = read.address + i;
    const bool corrupt = std::find(config_.corrupt.begin(), config_.corrupt.end(), address) != config_.corrupt.end();
    answer[kDataAt + i] = corrupt ? static_cast<std::uint8_t>(~cells[address]) : cells[address];
  }
  read.address += chunk;
  read.remaining -= chunk;
  return answer;
}

std::vector<std::uint8_t> ProgrammerBox::WithStuckBits(std::uint32_t address,
                                                       std::span<const std::uint8_t> data) const {
  std::vector<std::uint8_t> cells(data.begin(), data.end());
  const bool otp = memory_.Info().kind == MemoryKind::Otp;
  for (const StuckBits& stuck : config_.stuckBits) {
    if (stuck.address < address || stuck.address - address >= cells.size()) continue;
    std::uint8_t& cell = cells[stuck.address - address];
    // An OTP bit that cannot be set stays 0; a flash bit that cannot be cleared stays 1.
    cell = otp ? static_cast<std::uint8_t>(cell & ~stuck.mask) : static_cast<std::uint8_t>(cell | stuck.mask);
  }
  return cells;
}

std::uint8_t ProgrammerBox::EchoedCommand(BoxCommand command) const {
  const std::uint8_t code = InfoOf(command).code;
  return config_.EchoesWrongly(command) ? static_cast<std::uint8_t>(code ^ kWrongEchoMask) : code;
}

std::uint8_t ProgrammerBox::ResultFor(BoxCommand command, std::uint8_t computed) const {
  return config_.ResultOf(command).value_or(computed);
}

void ProgrammerBox::QueueAnswer(std::uint8_t category, std::uint8_t command, std::span<const std::uint8_t> payload,
                                bool denied) {
  Answer answer{};
  answer[kLengthAt] = static_cast<std::uint8_t>(kBareLength + payload.size());
  answer[kFlagsAt] = denied ? kDeniedFlag : 0;
  answer[kCategoryAt] = category;
  answer[kCommandAt] = command;
  std::copy(payload.begin(), payload.end(), answer.begin() + kPayloadAt);
  outbox_.emplace_back(answer);
}

void ProgrammerBox::QueueResult(std::uint8_t category, std::uint8_t command, std::uint8_t result) {
  const std::uint8_t payload[1]{result};
  QueueAnswer(category, command, payload);
}

void ProgrammerBox::QueueTwoNumbers(std::uint8_t category, std::uint8_t command, std::uint32_t first,
                                    std::uint32_t second) {
  std::uint8_t payload[8]{};
  PutBigEndian32(&payload[0], first);
  PutBigEndian32(&payload[4], second);
  QueueAnswer(category, command, payload);
}

// Carries out one request (offsets as in an answer: length, flags, category, command, payload).
void ProgrammerBox::Carry(const std::uint8_t* request) {
  const std::uint8_t length = request[kLengthAt];
  const std::uint8_t category = request[kCategoryAt];
  const std::uint8_t code = request[kCommandAt];
  const auto known = BoxCommandByCode(category, code);
  // Unknown commands, malformed lengths and commands the fault plan refuses are all answered with the denied
  // flag and the request's own category and command, which is how the box says "not carried out".
  if (!known || length < kBareLength || length > kAnswerSize) {
    QueueDenied(category, code);
    return;
  }
  const BoxCommand command = *known;
  const std::uint8_t echo = EchoedCommand(command);
  if (config_.Denies(command)) {
    QueueDenied(category, echo);
    return;
  }
  const std::uint8_t* payload = request + kPayloadAt;
  const bool flash = memory_.Info().kind == MemoryKind::Flash;

  switch (command) {
    case BoxCommand::BistBlankTest:
      // The blank self test looks at the chip: a programmed one fails it.
      QueueResult(category, echo, ResultFor(command, memory_.IsBlank() ? 1 : 0));
      return;

    case BoxCommand::EnterOtpSpiMode:
    case BoxCommand::ExitOtpSpiMode:
    case BoxCommand::OtpSpiReset:
    case BoxCommand::BistWordBitLineTest:
    case BoxCommand::BistPreProgramTest:
      QueueResult(category, echo, ResultFor(command, 1));
      return;

    case BoxCommand::Lock: {
      const std::uint8_t result = ResultFor(command, 1);
      // A lock answered with result 0 did not take: the chip stays readable.
      if (result != 0 && !locked_) {
        locked_ = true;
        changed_ = true;
      }
      QueueResult(category, echo, result);
      return;
    }

    case BoxCommand::BlankCheck:
      QueueResult(category, echo, ResultFor(command, memory_.IsBlank() ? 1 : 0));
      return;

    case BoxCommand::DetectChip:
      QueueResult(category, echo, ResultFor(command, memory_.Info().detectCode));
      return;

    case BoxCommand::MemRead: {
      if (length < kMemHeaderLength || locked_) {
        QueueDenied(category, echo);
        return;
      }
      const std::uint32_t address = GetBigEndian32(payload);
      const std::uint32_t count = GetBigEndian32(payload + 4);
      if (!memory_.Holds(address, count)) {
        QueueDenied(category, echo);
        return;
      }
      // The model the host selected ends where its memory ends: the read is served up to there and then ended.
      std::uint32_t served = count;
      if (selectedSize_ != 0) {
        served = address >= selectedSize_
                     ? 0
                     : static_cast<std::uint32_t>(std::min<std::size_t>(count, selectedSize_ - address));
      }
      outbox_.emplace_back(PendingRead{address, served, echo});
      return;
    }

    case BoxCommand::MemWrite: {
      const std::uint32_t address = GetBigEndian32(payload);
      const std::uint32_t count = GetBigEndian32(payload + 4);
      // The count must agree with the length: one report carries at most 52 data bytes.
      if (length < kMemHeaderLength || count > kMaxDataPerReport || length != kMemHeaderLength + count) {
        QueueDenied(category, echo);
        return;
      }
      if (count == 0) {
        // The end-of-write marker: nothing to program, only acknowledged (unless the fault plan drops it).
        if (!config_.dropWriteEnd) QueueTwoNumbers(category, echo, address, 0);
        return;
      }
      const bool pastSelected = selectedSize_ != 0 && std::size_t{address} + count > selectedSize_;
      const std::vector<std::uint8_t> cells =
          WithStuckBits(address, std::span<const std::uint8_t>(request + kDataAt, count));
      if (pastSelected || !memory_.Program(address, cells)) {
        QueueDenied(category, echo);
        return;
      }
      changed_ = true;
      QueueTwoNumbers(category, echo, address, count);
      return;
    }

    case BoxCommand::EraseBlocks: {
      const std::uint32_t first = GetBigEndian32(payload);
      const std::uint32_t last = GetBigEndian32(payload + 4);
      if (length < kMemHeaderLength || !memory_.EraseBlocks(first, last)) {
        QueueDenied(category, echo);
        return;
      }
      changed_ = true;
      QueueTwoNumbers(category, echo, first, last);
      return;
    }

    case BoxCommand::EraseAll: {
      const auto last = static_cast<std::uint32_t>(memory_.BlockCount() - 1);
      if (!flash || !memory_.EraseBlocks(0, last)) {
        QueueDenied(category, echo);
        return;
      }
      // Erasing the whole flash also lifts its lock: nothing is left to protect.
      locked_ = false;
      changed_ = true;
      QueueTwoNumbers(category, echo, 0, last);
      return;
    }

    case BoxCommand::SetChipType: {
      if (length < kBareLength + 1 || !IsKnownChipTypeCode(payload[0])) {
        QueueDenied(category, echo);
        return;
      }
      selectedSize_ = MemorySizeOfChipTypeCode(payload[0]);
      QueueResult(category, echo, payload[0]);
      return;
    }

    case BoxCommand::GetChipId: {
      const std::uint16_t id = config_.ChipIdOrDefault();
      const std::uint8_t bytes[2]{static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
      QueueAnswer(category, echo, bytes);
      return;
    }

    case BoxCommand::GetFirmwareVersion: {
      const std::string& text = config_.firmwareVersion;
      QueueAnswer(category, echo,
                  std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      return;
    }
  }
}

}  // namespace quillon::emulator
