#include "emulator/emulator_transport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "emulator/emulator_folder.h"
#include "emulator/programmer_box.h"
#include "platform/paths.h"

namespace quillon {

namespace {

using emulator::kAnswerSize;
using emulator::kRequestSize;
using SteadyClock = std::chrono::steady_clock;

// hidapi's conventions over the emulated box: writes and reads count bytes, a read that finds nothing returns 0
// at once (the box will not answer any more, so waiting out the caller's time-out would only cost time), and
// an unplugged box fails everything with -1.
class EmulatorTransport final : public HidTransport {
 public:
  EmulatorTransport(std::filesystem::path folder, emulator::LoadedBox loaded)
      : folder_(std::move(folder)), box_(std::move(loaded.config), std::move(loaded.memory), loaded.locked) {}

  ~EmulatorTransport() override { Close(); }

  std::string BoxName() const override {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder_, error);
    return "emulator:" + Utf8FromPath(error ? folder_ : absolute);
  }

  // A box that is plugged in lists itself, with the serial number of emulator.ini or one made from its folder.
  std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
    if (box_.Config().absent || box_.Unplugged() || vendorId != kProgrammerVendorId ||
        productId != kProgrammerProductId) {
      return {};
    }
    const std::filesystem::path path = PathFromUtf8(EmulatedBoxPath(folder_));
    return {{Utf8FromPath(path), box_.Config().serialNumber.value_or("EMU-" + Utf8FromPath(path.filename())),
             kEmulatedBoxProduct}};
  }

  bool Open(std::uint16_t vendorId, std::uint16_t productId) override {
    Close();
    if (box_.Config().absent || box_.Unplugged() || vendorId != kProgrammerVendorId ||
        productId != kProgrammerProductId) {
      lastError_ = "no device with these ids";
      return false;
    }
    if (saveFailed_) return false;  // lastError_ keeps the reason: the chip could not be saved
    if (!ReloadChip()) return false;
    open_ = true;
    lastError_.clear();
    return true;
  }

  int Write(const std::uint8_t* data, std::size_t length) override {
    if (!open_) return Fail("the device is not open");
    if (box_.Unplugged()) return Fail("the device was unplugged");
    if (data == nullptr || length == 0 || length > kRequestSize) return Fail("a report has 1 to 65 bytes");
    if (data[0] != 0) return Fail("the programmer has only report ID 0");
    std::array<std::uint8_t, kRequestSize> request{};
    std::copy(data, data + length, request.begin());
    box_.Receive(request);
    answerReadyAt_ = SteadyClock::now() + std::chrono::microseconds(box_.Config().reportDelayUs);
    return static_cast<int>(length);
  }

  int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override {
    if (!open_) return Fail("the device is not open");
    if (data == nullptr) return Fail("no buffer to read into");
    if (!box_.HasAnswer()) {
      if (box_.Unplugged()) return Fail("the device was unplugged");
      WaitInSilence(timeoutMs);
      return 0;
    }
    if (!WaitForAnswer(timeoutMs)) return 0;
    const auto answer = box_.NextAnswer();
    std::size_t copied = std::min(length, kAnswerSize);
    if (box_.Config().shortAnswers) copied = std::min<std::size_t>(copied, *box_.Config().shortAnswers);
    std::copy_n(answer->begin(), copied, data);
    return static_cast<int>(copied);
  }

  int SetNonBlocking(bool nonBlocking) override {
    // Reads always carry their own time-out (as with hid_read_timeout), so the mode changes nothing here.
    static_cast<void>(nonBlocking);
    if (!open_) return Fail("the device is not open");
    return 0;
  }

  std::string LastError() override { return lastError_; }

  void Close() override {
    if (!open_) return;
    open_ = false;
    box_.DropAnswers();
    Save();
  }

  void Exit() override { Close(); }

 private:
  int Fail(std::string text) {
    lastError_ = std::move(text);
    return -1;
  }

  // A box that has nothing to say keeps the host waiting for silent_timeout_ms, or for the caller's time-out when
  // that is shorter (a negative time-out waits the whole silent_timeout_ms).
  void WaitInSilence(int timeoutMs) {
    auto wait = std::chrono::milliseconds(box_.Config().silentTimeoutMs);
    if (timeoutMs >= 0) wait = std::min(wait, std::chrono::milliseconds(timeoutMs));
    if (wait.count() > 0) SleepUntil(SteadyClock::now() + wait);
  }

  // A sleep may end a little early (Windows rounds it to its timer's tick): it is repeated until the moment is reached.
  static void SleepUntil(SteadyClock::time_point until) {
    for (auto now = SteadyClock::now(); now < until; now = SteadyClock::now()) std::this_thread::sleep_for(until - now);
  }

  // The box needs report_delay_us to answer a report. False when the caller's time-out ends first; the answer
  // then stays queued for a later read. A negative time-out waits as long as it takes.
  bool WaitForAnswer(int timeoutMs) {
    auto until = answerReadyAt_;
    if (timeoutMs >= 0) until = std::min(until, SteadyClock::now() + std::chrono::milliseconds(timeoutMs));
    SleepUntil(until);
    return SteadyClock::now() >= answerReadyAt_;
  }

  // Each connection starts from the chip as saved, so that another process working on the same folder between two
  // connections (the window and a command-line run) is seen here, and not overwritten by an older copy on Close.
  bool ReloadChip() {
    emulator::ChipMemory memory(box_.Config().model);
    bool locked = false;
    std::string error;
    if (!emulator::LoadChipState(folder_, memory, locked, error)) {
      lastError_ = "the emulated chip could not be loaded: " + error;
      return false;
    }
    box_.ReplaceChip(std::move(memory), locked);
    return true;
  }

  void Save() {
    if (!box_.NeedsSaving()) return;
    std::string error;
    if (!emulator::SaveChipState(folder_, box_.Memory(), box_.Locked(), error)) {
      // The chip on disk no longer matches the box: refuse further connections rather than let the next run
      // see an older chip without a word.
      saveFailed_ = true;
      lastError_ = "the emulated chip could not be saved: " + error;
      return;
    }
    box_.MarkSaved();
  }

  std::filesystem::path folder_;
  emulator::ProgrammerBox box_;
  bool open_ = false;
  bool saveFailed_ = false;
  std::string lastError_;
  SteadyClock::time_point answerReadyAt_{};
};

}  // namespace

std::string EmulatedBoxPath(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  if (error) path = folder;
  path = path.lexically_normal();
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return Utf8FromPath(path);
}

std::unique_ptr<HidTransport> MakeEmulatorTransport(const std::filesystem::path& folder, std::string& error) {
  auto loaded = emulator::LoadEmulatorFolder(folder, error);
  if (!loaded) return nullptr;
  return std::make_unique<EmulatorTransport>(folder, std::move(*loaded));
}

}  // namespace quillon
