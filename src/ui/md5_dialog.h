// CDlgMD5, the MD5 tool dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/seconds_clock.h"
#include "platform/code_page.h"
#include "platform/prompter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The MD5 tool "MD5": the digest of a file with a running progress text, a one-line MD5 file written from it or
// checked against it, and the digest of a typed string in its ANSI or UTF-16 bytes, following every keystroke.
//
// The tool's MD5 file is one line without a line end, "md5(<file name>) = <digest>", in the 8-bit code page; a
// check reads its first line and compares what follows the first " = " with the shown digest, ignoring case.
namespace quillon::ui {

class CTarnEditBrowseCtrl;
class DialogControls;
class WidgetTextTarget;

// What the MD5 tool works with; the main window owns all of it.
struct Md5ToolSeams {
  Prompter& prompter;
  const CodePage& codePage;  // "ANSI": the bytes of a string, the MD5 file's line
  SecondsClock& clock;       // elapsed seconds of the progress text
};

class CDlgMD5 final : public QDialog {
  Q_OBJECT

 public:
  // Opens the file in the desktop's application for it; false when that could not be started.
  using FileOpener = std::function<bool(const QUrl& file)>;

  // Opens with empty boxes, an empty progress text and "ANSI" selected.
  explicit CDlgMD5(const Md5ToolSeams& seams, QWidget* parent = nullptr);
  ~CDlgMD5() override;

  // A control by its numeric id (objectName "id<id>"); nullptr for an unknown id.
  QWidget* Control(int controlId) const;
  template <class T>
  T* ControlAs(int controlId) const {
    return dynamic_cast<T*>(Control(controlId));
  }

  void SetFileOpener(FileOpener opener) { opener_ = std::move(opener); }

  // The digest of the file in 1057 into 1035, with the progress in 1054; 1058 gets the path plus ".md5".
  void ComputeFileDigest();
  // The digest of 1036's text, in the encoding chosen in 1002, into 1037.
  void ComputeStringDigest();
  // Button 1006: the digest shown in 1035 against the MD5 file in 1058: "Correct!" or "Fail!".
  void CheckMd5File();
  // Button 1007: the MD5 file in 1058 written with the name of 1057's file and the digest shown in 1035.
  void WriteMd5File();
  // Button 1008: the MD5 file in 1058 opened in the desktop's text editor.
  void OpenMd5File();
  // The default command (Enter, or button 1): closes when button 1 has the focus, digests the file when 1057 has
  // it, and does nothing anywhere else.
  void accept() override;

 private:
  void CreateControls();
  void ConnectControls();
  void ShowMessage(const QString& text);

  Md5ToolSeams seams_;
  std::unique_ptr<DialogControls> controls_;
  std::unique_ptr<WidgetTextTarget> progress_;
  FileOpener opener_;
};

}  // namespace quillon::ui
