#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "emulator/chip_memory.h"
#include "emulator/emulator_config.h"
#include "emulator/emulator_protocol.h"

// The emulated programmer box: takes request reports and queues the answers it gives, carrying the commands out
// on the chip in its socket and following the fault plan of its configuration. It knows nothing of files or
// time; EmulatorTransport puts it behind the HidTransport seam.
namespace quillon::emulator {

using Answer = std::array<std::uint8_t, kAnswerSize>;

class ProgrammerBox {
 public:
  ProgrammerBox(EmulatorConfig config, ChipMemory memory, bool locked);

  // Takes one request of kRequestSize bytes, report ID first, and queues its answers (none when the box has
  // fallen silent or drops the answer). Counts the report; after the configured number the box is unplugged.
  void Receive(std::span<const std::uint8_t, kRequestSize> request);
  // The next queued answer, or nothing when the box has nothing (more) to say.
  std::optional<Answer> NextAnswer();
  bool HasAnswer() const { return !outbox_.empty(); }
  // Forgets queued answers: the connection they were meant for is closed.
  void DropAnswers() { outbox_.clear(); }

  // Puts another chip of the same model into the socket (the saved chip, reloaded at the start of a connection).
  void ReplaceChip(ChipMemory memory, bool locked) {
    memory_ = std::move(memory);
    locked_ = locked;
    changed_ = false;
  }

  const EmulatorConfig& Config() const { return config_; }
  const ChipMemory& Memory() const { return memory_; }
  bool Locked() const { return locked_; }
  // True once unplug_after reports were received: the box no longer takes or gives reports.
  bool Unplugged() const { return unplugged_; }
  std::uint64_t ReportsReceived() const { return reportsReceived_; }
  // True when memory or lock changed since the last call of MarkSaved.
  bool NeedsSaving() const { return changed_; }
  void MarkSaved() { changed_ = false; }

 private:
  // A memory read still streaming out: data answers of at most 52 bytes, then one with count 0.
  struct PendingRead {
    std::uint32_t address = 0;
    std::uint32_t remaining = 0;
    std::uint8_t echoedCommand = 0;
  };

  void Carry(const std::uint8_t* request);
  void QueueAnswer(std::uint8_t category, std::uint8_t command, std::span<const std::uint8_t> payload,
                   bool denied = false);
  void QueueDenied(std::uint8_t category, std::uint8_t command) { QueueAnswer(category, command, {}, true); }
  void QueueResult(std::uint8_t category, std::uint8_t command, std::uint8_t result);
  void QueueTwoNumbers(std::uint8_t category, std::uint8_t command, std::uint32_t first, std::uint32_t second);
  std::uint8_t EchoedCommand(BoxCommand command) const;
  std::uint8_t ResultFor(BoxCommand command, std::uint8_t computed) const;
  Answer NextReadAnswer(PendingRead& read);
  // The bytes a write leaves in the cells once the stuck bits have kept their blank value.
  std::vector<std::uint8_t> WithStuckBits(std::uint32_t address, std::span<const std::uint8_t> data) const;

  EmulatorConfig config_;
  ChipMemory memory_;
  bool locked_ = false;
  bool changed_ = false;
  bool unplugged_ = false;
  std::uint64_t reportsReceived_ = 0;
  // The memory size of the model the host last selected with set-chip-type (0: none selected). The box serves no
  // more of the chip than that model has.
  std::size_t selectedSize_ = 0;
  std::deque<std::variant<Answer, PendingRead>> outbox_;
};

}  // namespace quillon::emulator
