/*
 * Presents a hash run over widgets: each check box carries the operator's selection, the entry's
 * status text as its caption and the result as its colour. The constructor wraps the boxes in text
 * targets, which StatusOf hands out; Reset restores the start state and ShowHashOk colours the
 * panel from the flags.
 */
#include "ui/cp_hash_panel_widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

namespace quillon::ui {

CpHashPanelWidget::CpHashPanelWidget(const Widgets& widgets) : widgets_(widgets) {
  for (const CpHashEntry entry : kCpHashEntries) {
    // Each check box is dereferenced here, so the whole array has to be filled before
    // construction.
    status_[Index(entry)] = std::make_unique<WidgetTextTarget>(*widgets_.checkBoxes[Index(entry)]);
  }
}

CpHashPanelWidget::~CpHashPanelWidget() = default;

void CpHashPanelWidget::Reset() {
  for (const CpHashEntry entry : kCpHashEntries) {
    QCheckBox* box = widgets_.checkBoxes[Index(entry)];
    box->setText(QString());
    box->setChecked(entry == CpHashEntry::File1 || entry == CpHashEntry::Firmware || entry == CpHashEntry::File2);
  }
}

bool CpHashPanelWidget::IsChecked(CpHashEntry entry) { return widgets_.checkBoxes[Index(entry)]->isChecked(); }

TextTarget& CpHashPanelWidget::StatusOf(CpHashEntry entry) { return *status_[Index(entry)]; }

std::string CpHashPanelWidget::FileNameOf(CpHashEntry entry) {
  const QLineEdit* box = widgets_.nameBoxes[Index(entry)];
  // Entries without a name box give an empty name.
  return box == nullptr ? std::string() : box->text().toStdString();
}

void CpHashPanelWidget::ShowHashOk(const CpHashFlags& hashOk) {
  for (const CpHashEntry entry : kCpHashEntries) {
    SetCaptionColour(*widgets_.checkBoxes[Index(entry)], hashOk[Index(entry)] ? kPassColour : kFailColour);
  }
  // One false flag is enough to turn the group caption to the fail colour, whether or not that
  // entry is checked.
  const bool allOk = std::all_of(hashOk.begin(), hashOk.end(), [](bool ok) { return ok; });
  SetCaptionColour(*widgets_.group, allOk ? kPassColour : kFailColour);
  if (widgets_.dialog != nullptr) widgets_.dialog->repaint();
}

}  // namespace quillon::ui
