#include "ui/tarn_combo_box.h"

namespace quillon::ui {

CTarnComboBox::CTarnComboBox(bool editable, QWidget* parent) : QComboBox(parent) {
  setEditable(editable);
  if (editable) {
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
  }
  setMaxVisibleItems(12);
}

bool CTarnComboBox::AddToList(const QString& text) {
  if (text.isEmpty()) return false;
  // Qt::MatchFixedString compares whole texts ignoring case, like the combo box's exact-match search.
  if (findText(text, Qt::MatchFixedString) >= 0) return false;
  int position = count();
  if (sorted_) {
    position = 0;
    while (position < count() && itemText(position).compare(text, Qt::CaseInsensitive) <= 0) ++position;
  }
  // Inserting must not change what the operator sees in the box.
  const QString shown = currentText();
  insertItem(position, text);
  if (isEditable() && currentText() != shown) setEditText(shown);
  return true;
}

}  // namespace quillon::ui
