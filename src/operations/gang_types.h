#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "device/hid_transport.h"
#include "image/image_buffer.h"
#include "operations/writability_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"
#include "platform/text_catalog.h"
#include "production/station_tally.h"

// What a gang and each of its stations both speak of: the boxes, the services the front end supplies, the image
// and settings of a cycle, a chip's result and the listener that hears it, and the locks the boxes take turns at.
// Kept apart from gang.h so that a station does not include the gang that owns it.
namespace quillon {

// One box of the gang: how tables and logs name it, and the transport that reaches it (owned by the caller, used
// by this box's thread only).
struct GangBox {
  std::string label;
  HidTransport& transport;
};

// What the front end supplies once for every box.
struct GangServices {
  Clock& clock;
  Sleeper& sleeper;
  Console& console;     // console trace lines, each prefixed with "[box] "
  Prompter& prompter;   // message boxes and questions, each prefixed with "[box] "; it answers the questions
  TextCatalog texts{};  // the language of every box's log and messages
};

// An image held in memory, burnt as it stands: the main window's, with its range fields.
struct GangImage {
  ImageBuffer buffer;
  std::string startText = "0000";  // the range fields, as the operator left them
  std::string lengthText;
  bool lengthHex = false;
};

struct GangSettings {
  std::filesystem::path image;            // opened on every box as "打开文件" opens it, unless it is empty
  std::shared_ptr<const GangImage> held;  // burnt when `image` is empty
  std::optional<std::string> chipEntry;   // the chip-type entry every box selects before its chip
  bool rollnum = false;                   // every chip stamps a code from the CP directory
  std::filesystem::path cpDirectory;
  std::optional<std::string> codePage;  // of the CP files; the locale's when nothing
  UncheckedBurn unchecked = UncheckedBurn::Refuse;
};

enum class GangChipState { Idle, Running, Passed, Failed };

struct GangChipResult {
  std::string box;
  std::string chipId;                 // 4 hexadecimal digits, empty when the box did not tell it
  std::optional<std::uint32_t> code;  // the rolling code the chip carries (a code given back is not on it)
  // The code this chip took and gave back (its record never reached the chip, or its record area reads blank): the
  // next chip that asks receives it.
  std::optional<std::uint32_t> givenBack;
  bool passed = false;
  std::string failedStep;  // the step that failed: "chip type", "chip id" or a journal step name
  std::uint64_t durationMs = 0;
  ChipCount counted = ChipCount::None;  // how the chip counts in the station's tally
};

// Called on the box's own thread; a window hands them over to its own thread.
struct GangListener {
  std::function<void(std::size_t box, int percent)> progress;
  std::function<void(std::size_t box, std::size_t tailCount, std::string_view text)> log;
  std::function<void(std::size_t box, const GangChipResult& result)> finished;
};

// What the boxes of one gang take turns at.
struct GangLocks {
  std::mutex& output;    // one console line or message box at a time
  std::mutex& question;  // one question to the operator at a time
  std::mutex& journal;   // one journal append at a time
};

}  // namespace quillon
