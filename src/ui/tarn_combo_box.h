#pragma once

#include <QComboBox>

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

 private:
  bool sorted_ = false;
};

}  // namespace quillon::ui
