#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/hid_transport.h"

// Which programmer box a command works with when several may be connected. A box is named by its serial number or
// its device path (the folder, for an emulated box); nothing is ever picked on the operator's behalf among several.
namespace quillon {

struct [[nodiscard]] BoxChoice {
  enum class Outcome {
    Chosen,      // `index` is the box to use
    NoneListed,  // no box is connected and none was named: go on with the backend's first match (which reports
                 // the missing box as a single-box run always did)
    Several,     // several boxes are connected and none was named
    Unknown,     // the named box is not among the connected ones
    Ambiguous,   // the name fits more than one connected box (two boxes share a serial number): name it by path
  };
  Outcome outcome = Outcome::NoneListed;
  std::size_t index = 0;
};

// The rules: a named box must be listed (by serial number or path); without a name, one box is taken, none leaves
// the choice to the backend, several are refused.
BoxChoice ChooseBox(const std::vector<HidDeviceInfo>& boxes, const std::optional<std::string>& id);

// The indices of the boxes named `id` (serial number or path).
std::vector<std::size_t> FindBoxes(const std::vector<HidDeviceInfo>& boxes, const std::string& id);

// How logs and tables name a box: its serial number, or its path when it reports none.
std::string BoxLabel(const HidDeviceInfo& box);

// One line per box, "PATH  SERIAL  PRODUCT" separated by tabs, each ending in "\n"; for listings and refusals.
std::string BoxListText(const std::vector<HidDeviceInfo>& boxes);

}  // namespace quillon
