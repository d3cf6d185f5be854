/*
 * Builds the tools dialog at fixed positions and connects its buttons. The two tool buttons run
 * their tool and leave the dialog open, while the other two close it with accept or reject.
 */
#include "ui/tools_dialog.h"

#include <QPushButton>

#include "rollnum/sync_code_rule.h"
#include "ui/dialog_controls.h"
#include "ui/dialog_units.h"
#include "ui/ui_text.h"

namespace quillon::ui {

namespace {
// The size leaves a margin of 7 beyond the last button: 259 + 50 + 7 = 316 across and 162 + 14 + 7
// = 183 down.
constexpr int kDialogWidth = 316;
constexpr int kDialogHeight = 183;
}  // namespace

CDlgTools::CDlgTools(Console& console, const Md5ToolSeams& md5Seams, QWidget* parent)
    : QDialog(parent), console_(console), md5Seams_(md5Seams) {
  setObjectName(QStringLiteral("CDlgTools"));
  setWindowTitle(UiText("工具"));
  setFont(DialogFont(8));
  DialogControls place(*this);
  const auto button = [&](int controlId, const char* caption, int x, int y, int width) {
    auto* control = new QPushButton(UiText(caption), this);
    // Enter presses whichever of these buttons has the focus; the default set below serves when
    // none has.
    control->setAutoDefault(true);
    return place.Place(controlId, control, x, y, width, 14);
  };
  QPushButton* md5 = button(1000, "MD5", 7, 7, 60);
  QPushButton* rfAddresses = button(1001, "RF Addr Gen", 73, 7, 60);
  QPushButton* ok = button(1, QUILLON_TEXT("确定"), 205, 162, 50);
  ok->setDefault(true);
  QPushButton* cancel = button(2, QUILLON_TEXT("取消"), 259, 162, 50);
  connect(md5, &QPushButton::clicked, this, &CDlgTools::RunMd5Tool);
  connect(rfAddresses, &QPushButton::clicked, this, &CDlgTools::GenerateRfAddressList);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(place.ClientSize(kDialogWidth, kDialogHeight));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

QWidget* CDlgTools::Control(int controlId) const {
  // Searching direct children only keeps out the controls of an open MD5 tool, which is itself a
  // child of this dialog.
  return findChild<QWidget*>(QStringLiteral("id%1").arg(controlId), Qt::FindDirectChildrenOnly);
}

void CDlgTools::RunMd5Tool() {
  CDlgMD5 tool(md5Seams_, this);
  tool.exec();
}

void CDlgTools::GenerateRfAddressList() { GenerateRfAddresses(console_); }

}  // namespace quillon::ui
