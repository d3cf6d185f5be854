/*
 * Turns a serial number or path, or the lack of one, into a choice by counting matches in the
 * caller's list. A returned index refers to that same list, so it holds only while the list keeps
 * its order.
 */
#include "device/box_selection.h"

namespace quillon {

std::vector<std::size_t> FindBoxes(const std::vector<HidDeviceInfo>& boxes, const std::string& id) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Without the empty test, an empty id would match every box that reports no serial number.
    if (!id.empty() && (boxes[i].serialNumber == id || boxes[i].path == id)) found.push_back(i);
  }
  return found;
}

BoxChoice ChooseBox(const std::vector<HidDeviceInfo>& boxes, const std::optional<std::string>& id) {
  // An id that is present but empty ends as Unknown, even with a single box connected.
  if (id) {
    const std::vector<std::size_t> found = FindBoxes(boxes, *id);
    if (found.empty()) return {BoxChoice::Outcome::Unknown, 0};
    if (found.size() > 1) return {BoxChoice::Outcome::Ambiguous, 0};
    return {BoxChoice::Outcome::Chosen, found.front()};
  }
  if (boxes.empty()) return {BoxChoice::Outcome::NoneListed, 0};
  if (boxes.size() > 1) return {BoxChoice::Outcome::Several, 0};
  return {BoxChoice::Outcome::Chosen, 0};
}

std::string BoxLabel(const HidDeviceInfo& box) { return box.serialNumber.empty() ? box.path : box.serialNumber; }

std::string BoxListText(const std::vector<HidDeviceInfo>& boxes) {
  std::string text;
  for (const HidDeviceInfo& box : boxes) text += box.path + "\t" + box.serialNumber + "\t" + box.product + "\n";
  return text;
}

}  // namespace quillon
