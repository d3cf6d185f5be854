#include "ui/tarn_combo_box.h"

#include <QLineEdit>

#include "image/hex_pattern.h"

namespace quillon::ui {

CTarnComboBox::CTarnComboBox(bool editable, QWidget* parent) : QComboBox(parent) {
  setEditable(editable);
  if (editable) {
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
  }
  // A choice from the list, by mouse or by the arrow keys.
  connect(this, &QComboBox::activated, this, [this](int index) { chosen_ = index; });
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
  if (chosen_ >= position) ++chosen_;
  return true;
}

std::size_t CTarnComboBox::GetHexBytes(std::vector<std::uint8_t>& bytes) const {
  HexPattern pattern = quillon::GetHexBytes(currentText().toStdString());
  bytes = pattern.status == HexPatternStatus::Ok ? std::move(pattern.bytes) : std::vector<std::uint8_t>{};
  return bytes.size();
}

void CTarnComboBox::SetText(const QString& text) {
  if (isEditable()) setEditText(text);
  chosen_ = -1;
}

}  // namespace quillon::ui
