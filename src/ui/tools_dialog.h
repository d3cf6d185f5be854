// CDlgTools, the tools dialog ("工具").
#pragma once

#include <QDialog>

#include "platform/console.h"
#include "ui/md5_dialog.h"

// The Tools dialog "工具": "MD5" opens the MD5 tool, "RF Addr Gen" prints the list of RF addresses that pass the
// sync-code quality rule to the console.
namespace quillon::ui {

class CDlgTools final : public QDialog {
  Q_OBJECT

 public:
  CDlgTools(Console& console, const Md5ToolSeams& md5Seams, QWidget* parent = nullptr);

  // A control by its numeric id (objectName "id<id>"); nullptr for an unknown id.
  QWidget* Control(int controlId) const;

  // Button 1000: a fresh MD5 tool, modally.
  void RunMd5Tool();
  // Button 1001: the RF address list on the console.
  void GenerateRfAddressList();

 private:
  Console& console_;
  Md5ToolSeams md5Seams_;
};

}  // namespace quillon::ui
