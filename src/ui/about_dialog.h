// CAboutDlg, the About box.
#pragma once

#include <QDialog>

// The About box of the window menu: "关于 Quillon".
namespace quillon::ui {

class CAboutDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace quillon::ui
