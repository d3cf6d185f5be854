// The device link's answer parsing: a scripted transport hands out the input as the box's answers (a step byte
// then 64 answer bytes; step bytes 250 to 252 are a time-out, 253 to 255 a read error; an exhausted input times
// out) while the block transfers and single commands run against it.
#include <algorithm>
#include <cstring>
#include <string>

#include "device/block_transfer.h"
#include "device/command_operations.h"
#include "device/device_seams.h"
#include "device/hid_transport.h"
#include "fuzz_support.h"
#include "image/image_buffer.h"

using namespace quillon;

namespace {

// One view of the input serves the whole run: a read cuts its bytes off the front, so the next
// command starts where the previous one stopped reading.
class AnswerTransport final : public HidTransport {
 public:
  explicit AnswerTransport(std::string_view input) : input_(input) {}

  bool Open(std::uint16_t, std::uint16_t) override { return true; }
  int Write(const std::uint8_t*, std::size_t length) override { return static_cast<int>(length); }
  int ReadTimeout(std::uint8_t* data, std::size_t length, int) override {
    if (input_.empty()) return 0;
    const auto step = static_cast<std::uint8_t>(input_.front());
    input_.remove_prefix(1);
    // Tested before the 250 limit, which 253 to 255 would also meet, turning a read error into a
    // time-out.
    if (step >= 253) return -1;
    if (step >= 250) return 0;
    // The answer is cut to what the caller's buffer and the input still hold. With length 64 and
    // 10 bytes left, 10 are copied over the zeros and 64 is still returned, so a short last answer
    // looks like a full one.
    const std::size_t taken = std::min<std::size_t>({64, length, input_.size()});
    std::memset(data, 0, length);
    std::memcpy(data, input_.data(), taken);
    input_.remove_prefix(taken);
    return static_cast<int>(std::min<std::size_t>(64, length));
  }
  int SetNonBlocking(bool) override { return 0; }
  std::string LastError() override { return "scripted"; }
  void Close() override {}
  void Exit() override {}

 private:
  std::string_view input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AnswerTransport transport(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::QuietConsole console;
  fuzz::QuietPrompter prompter;
  fuzz::NoProgress progress;
  fuzz::NoSleep sleeper;
  DeviceSeams seams{transport, console, prompter, progress, sleeper};

  ImageBuffer image;
  std::vector<std::uint8_t> pattern(300);
  // The cast keeps the low eight bits: i = 37 gives 259, stored as 3. As 7 is odd, no value
  // repeats within 256 neighbouring bytes.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7);
  image.Write(0, pattern.data(), static_cast<std::uint32_t>(pattern.size()));
  (void)ReadBlock(seams, image, 0x10, 200);
  (void)VerifyBlock(seams, image, 0, 120);
  (void)VerifyBlockExcept(seams, image, 0, 120, AddressWindow{8, 16});
  (void)WriteBlock(seams, image, 0, 100);
  std::uint32_t result = 0;
  (void)BlankCheck(seams, result);
  std::uint32_t model = 0;
  (void)DetectChip(seams, model);
  std::uint16_t chipId = 0;
  (void)GetChipId(seams, chipId);
  std::string version;
  (void)GetFirmwareVersion(seams, version);
  std::uint32_t first = 0;
  std::uint32_t last = 3;
  (void)EraseBlocks(seams, first, last);
  // The results are dropped and no property is checked, so an input fails only when a command
  // crashes or trips the fuzzer's own limits.
  return 0;
}
