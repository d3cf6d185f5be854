#include "ui/main_window_loop.h"

#include <QEventLoop>

#include "ui/quillon_dlg.h"

namespace quillon::ui {

void RunMainWindow(CQuillonDlg& window) {
  // QDialog::exec() would make the window application-modal and so block every other window of the program,
  // the console window among them.
  window.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
  window.show();
  loop.exec();
}

}  // namespace quillon::ui
