/*
 * Puts a browse button inside a line edit and fills the edit from a file dialog. A click runs
 * OnBrowse, which converts the kept filter to Qt's form, asks chooser_ for a path and announces a
 * choice by signal.
 */
#include "ui/tarn_edit_browse_ctrl.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QToolButton>

namespace quillon::ui {

QString WindowsFilterToQt(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  // Parts are taken in pairs: "Sums (*.md5)|*.md5;*.txt||" gives "Sums (*.md5 *.txt)", then stops
  // at the empty pair. A last part without a partner is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = parts[i + 1].trimmed();
    if (description.isEmpty() && patterns.isEmpty()) break;  // the closing "||"
    // Qt reads the patterns from the last parentheses, so a description's own "(*.md5)" is replaced.
    if (description.endsWith(QLatin1Char(')'))) {
      const qsizetype open = description.lastIndexOf(QLatin1Char('('));
      if (open >= 0) description = description.left(open).trimmed();
    }
    QStringList patternList = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patternList) pattern = pattern.trimmed();
    entries << QStringLiteral("%1 (%2)").arg(description, patternList.join(QLatin1Char(' ')));
  }
  return entries.join(QStringLiteral(";;"));
}

CTarnEditBrowseCtrl::CTarnEditBrowseCtrl(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
  button_->setText(QStringLiteral("..."));
  button_->setCursor(Qt::ArrowCursor);
  button_->setFocusPolicy(Qt::NoFocus);
  connect(button_, &QToolButton::clicked, this, [this] { OnBrowse(); });
  chooser_ = [](QWidget* owner, const QString& qtFilter, const QString& startPath) {
    return QFileDialog::getOpenFileName(owner, QString(), startPath, qtFilter);
  };
}

void CTarnEditBrowseCtrl::OnBrowse() {
  const QString startPath = text().isEmpty() ? QString() : QFileInfo(text()).absolutePath();
  const QString chosen = chooser_(this, WindowsFilterToQt(filter_), startPath);
  // Cancelling keeps the old text and sends no signal.
  if (chosen.isEmpty()) return;
  setText(chosen);
  emit BrowseFinished(this);
}

void CTarnEditBrowseCtrl::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // At height 24 the button is 20 square with 2 pixels around it, and the text margin of 22 keeps
  // typed text from running under it.
  const int side = height() - 4;
  button_->setGeometry(width() - side - 2, 2, side, side);
  setTextMargins(0, 0, side + 2, 0);
}

}  // namespace quillon::ui
