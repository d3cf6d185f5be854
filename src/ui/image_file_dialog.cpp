#include "ui/image_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "image/image_format_texts.h"
#include "ui/tarn_edit_browse_ctrl.h"

namespace quillon::ui {

QString ImageFileNameFilters() { return WindowsFilterToQt(QString::fromStdString(ImageFileFilter())); }

std::optional<std::filesystem::path> ShowImageFileDialog(QWidget* parent, ImageFileDialog kind, QString& folder) {
  // Qt's dialogs add no default suffix unless told to, and the save dialog confirms an overwrite by default.
  const QString chosen = kind == ImageFileDialog::Open
                             ? QFileDialog::getOpenFileName(parent, QString(), folder, ImageFileNameFilters())
                             : QFileDialog::getSaveFileName(parent, QString(), folder, ImageFileNameFilters());
  if (chosen.isEmpty()) return std::nullopt;
  folder = QFileInfo(chosen).absolutePath();
  return std::filesystem::path(chosen.toStdU16String());
}

}  // namespace quillon::ui
