#pragma once

#include <QComboBox>
#include <cstddef>
#include <cstdint>
#include <vector>

// A combo box that keeps a history of the texts the operator used. Editable boxes behave like the Windows ones:
// typed text is neither completed from the list nor added to it by Enter (Enter goes to the window's default
// button).
namespace quillon::ui {

class CTarnComboBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit CTarnComboBox(bool editable, QWidget* parent = nullptr);

  // A sorted box keeps its entries in order, compared ignoring case.
  void SetSorted(bool sorted) { sorted_ = sorted; }
  bool IsSorted() const { return sorted_; }

  // Adds `text` to the list unless it is empty or an entry equal to it (ignoring case) is there already: at the
  // end, or at its sorted place in a sorted box. True when it was added.
  bool AddToList(const QString& text);

  // The box's text read as hexadecimal byte values (see image/hex_pattern.h: "2E8" gives 02 E8, "12 3456" gives
  // 12 34 56). Returns the count written to `bytes`; 0, with `bytes` empty, when the text holds no number or is not
  // a usable pattern (a character that is no hexadecimal digit, a token of more than 16 digits, more than 1024
  // bytes).
  std::size_t GetHexBytes(std::vector<std::uint8_t>& bytes) const;

  // The index of the list entry the operator chose, as long as its text stands in the box; -1 once text was typed
  // (or set by SetText) after the choice.
  int ChosenEntry() const { return chosen_; }
  // Sets the text as if typed: no list entry counts as chosen.
  void SetText(const QString& text);

 private:
  bool sorted_ = false;
  int chosen_ = -1;
};

}  // namespace quillon::ui
