/*
 * The dialog digests a file or a typed string with MD5 and writes, checks or opens a one-line MD5
 * file. The text boxes are its working state: ComputeFileDigest fills the digest box and proposes
 * the MD5 file's path, and the write and check steps then use those boxes without reading the data
 * file again. A digest therefore has to be computed before either step. Construction places the
 * controls, sets their initial state and only then connects the signals.
 */
#include "ui/md5_dialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "hash/md5_hasher.h"
#include "hash/text_bytes.h"
#include "platform/durable_file.h"
#include "platform/text_format.h"
#include "ui/dialog_controls.h"
#include "ui/dialog_units.h"
#include "ui/path_text.h"
#include "ui/tarn_edit_browse_ctrl.h"
#include "ui/widget_text_target.h"
#include "ui/ui_text.h"

namespace quillon::ui {

namespace {

namespace mid {
// These ids belong to this dialog alone and overlap the main window's: 1002 is the encoding list
// here but the chip type there. The separate namespace keeps the two sets apart.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kEncoding = 1002;
constexpr int kCheck = 1006;
constexpr int kWrite = 1007;
constexpr int kOpen = 1008;
constexpr int kFileDigest = 1035;
constexpr int kString = 1036;
constexpr int kStringDigest = 1037;
constexpr int kProgress = 1054;
constexpr int kFile = 1057;
constexpr int kMd5File = 1058;
}  // namespace mid

// The size in dialog units leaves a margin of 7: the groups end at 7 + 302 = 309 of 316, and the
// bottom buttons at 162 + 14 = 176 of 183.
constexpr int kDialogWidth = 316;
constexpr int kDialogHeight = 183;

// Each filter is a run of caption and pattern pairs separated by '|', with ';' between the
// patterns of one pair.
const char* const kFileFilter = "All Files|*.*|Hex or Bin Files|*.hex;*.bin|";
const char* const kMd5FileFilter = "MD5 Files (*.md5)|*.md5|All Files (*.*)|*.*||";

// A file that can be read as a stream of bytes (a folder opens on some systems, but is no file).
bool IsFolder(const std::filesystem::path& path) {
  // The error_code overload reports a missing or unreadable path as false instead of throwing, so
  // the caller's attempt to open it decides the outcome.
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// The part of a path after its last separator, or the whole path when it has none.
QString FileNameOf(const QString& path) {
  // lastIndexOf gives -1 for a separator that does not occur, so the larger index is the last
  // separator of either kind. In "C:\a/b.bin" the indexes are 2 and 4, and the name starts at 5.
  const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return separator < 0 ? path : path.mid(separator + 1);
}

}  // namespace

// The seams are held by reference, so the prompter, code page and clock must outlive the dialog.
CDlgMD5::CDlgMD5(const Md5ToolSeams& seams, QWidget* parent) : QDialog(parent), seams_(seams) {
  setObjectName(QStringLiteral("CDlgMD5"));
  setWindowTitle(QStringLiteral("MD5"));
  setFont(DialogFont(8));
  opener_ = [](const QUrl& file) { return QDesktopServices::openUrl(file); };
  CreateControls();

  ControlAs<QComboBox>(mid::kEncoding)->setCurrentIndex(0);
  ControlAs<QLabel>(mid::kProgress)->clear();
  ControlAs<CTarnEditBrowseCtrl>(mid::kFile)->SetFilter(QString::fromLatin1(kFileFilter));
  ControlAs<CTarnEditBrowseCtrl>(mid::kMd5File)->SetFilter(QString::fromLatin1(kMd5FileFilter));
  // Connecting comes last so that the initial settings above do not start a digest; the string's
  // digest box stays empty until the text or the encoding changes.
  ConnectControls();
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
CDlgMD5::~CDlgMD5() = default;

QWidget* CDlgMD5::Control(int controlId) const { return controls_->Find(controlId); }

void CDlgMD5::CreateControls() {
  controls_ = std::make_unique<DialogControls>(*this);
  DialogControls& place = *controls_;
  // Auto-default lets Enter press the button that has the focus. The placed button is returned so
  // that the caller can set it up further.
  const auto button = [&](int controlId, const char* caption, int x, int y, int width) {
    auto* control = new QPushButton(UiText(caption), this);
    control->setAutoDefault(true);
    return place.Place(controlId, control, x, y, width, 14);
  };
  // The digest boxes are read-only: their text can be selected and copied but not typed over, so a
  // check compares against a computed value.
  const auto edit = [&](int controlId, int x, int y, int width, bool readOnly) {
    auto* control = new QLineEdit(this);
    control->setReadOnly(readOnly);
    return place.Place(controlId, control, x, y, width, 14);
  };

  // The upper group holds the file, the lower one the string.
  auto* fileGroup = place.Place(0, new QGroupBox(this), 7, 4, 302, 92);
  auto* stringGroup = place.Place(0, new QGroupBox(this), 7, 100, 302, 56);

  place.Label(QUILLON_TEXT("文件："), 14, 17, 38, 8);
  place.Place(mid::kFile, new CTarnEditBrowseCtrl(this), 54, 15, 248, 14);
  place.Label(QUILLON_TEXT("MD5："), 14, 35, 38, 8);
  edit(mid::kFileDigest, 54, 33, 180, true);
  auto* progress = place.Place(mid::kProgress, new QLabel(QStringLiteral("Progress%"), this), 240, 36, 62, 8);
  // ComputeFileDigest hands this wrapper to the hasher, which reports its progress through it into
  // the label.
  progress_ = std::make_unique<WidgetTextTarget>(*progress);
  place.Label(QUILLON_TEXT("MD5文件："), 14, 53, 38, 8);
  place.Place(mid::kMd5File, new CTarnEditBrowseCtrl(this), 54, 51, 248, 14);
  button(mid::kCheck, QUILLON_TEXT("校验MD5文件"), 54, 73, 66);
  button(mid::kWrite, QUILLON_TEXT("生成MD5文件"), 126, 73, 66);
  button(mid::kOpen, QUILLON_TEXT("打开MD5文件"), 198, 73, 66);

  place.Label(QUILLON_TEXT("字符串："), 14, 115, 38, 8);
  edit(mid::kString, 54, 113, 180, false);
  auto* encoding = place.Place(mid::kEncoding, new QComboBox(this), 240, 113, 62, 40);
  // ComputeStringDigest tells the encodings apart by these texts, so "Unicode" must stay the same
  // in both places.
  encoding->addItems({QStringLiteral("ANSI"), QStringLiteral("Unicode")});
  place.Label(QUILLON_TEXT("MD5："), 14, 135, 38, 8);
  edit(mid::kStringDigest, 54, 133, 248, true);

  QPushButton* ok = button(mid::kOk, QUILLON_TEXT("确定"), 205, 162, 50);
  ok->setDefault(true);
  button(mid::kCancel, QUILLON_TEXT("取消"), 259, 162, 50);

  // The group boxes are siblings of the controls they surround, not their parents, so they go to
  // the bottom of the stacking order and cannot cover them.
  fileGroup->lower();
  stringGroup->lower();
  setFixedSize(place.ClientSize(kDialogWidth, kDialogHeight));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

void CDlgMD5::ConnectControls() {
  auto* fileBox = ControlAs<CTarnEditBrowseCtrl>(mid::kFile);
  // A path chosen with 1057's browse button is digested at once; one chosen for the MD5 file only fills its box.
  connect(fileBox, &CTarnEditBrowseCtrl::BrowseFinished, this, [this, fileBox](CTarnEditBrowseCtrl* source) {
    if (source == fileBox) ComputeFileDigest();
  });
  connect(ControlAs<QLineEdit>(mid::kString), &QLineEdit::textChanged, this, [this] { ComputeStringDigest(); });
  connect(ControlAs<QComboBox>(mid::kEncoding), &QComboBox::currentIndexChanged, this,
          [this] { ComputeStringDigest(); });
  connect(ControlAs<QPushButton>(mid::kCheck), &QPushButton::clicked, this, [this] { CheckMd5File(); });
  connect(ControlAs<QPushButton>(mid::kWrite), &QPushButton::clicked, this, [this] { WriteMd5File(); });
  connect(ControlAs<QPushButton>(mid::kOpen), &QPushButton::clicked, this, [this] { OpenMd5File(); });
  // The click goes through the override of accept(), which looks at the focus before closing;
  // Cancel closes wherever the focus is.
  connect(ControlAs<QPushButton>(mid::kOk), &QPushButton::clicked, this, [this] { accept(); });
  connect(ControlAs<QPushButton>(mid::kCancel), &QPushButton::clicked, this, [this] { reject(); });
}

void CDlgMD5::ShowMessage(const QString& text) { seams_.prompter.ShowMessage(text.toStdString()); }

// Enter in a text box presses the default button while the focus stays in the box, so the focus
// tells that case from a real press of OK. Enter in the file box thus starts a digest, and in the
// string box it leaves the dialog open.
void CDlgMD5::accept() {
  QWidget* focus = focusWidget();
  if (focus == Control(mid::kOk)) {
    QDialog::accept();
  } else if (focus == Control(mid::kFile)) {
    ComputeFileDigest();
  }
}

void CDlgMD5::ComputeFileDigest() {
  const QString path = ControlAs<QLineEdit>(mid::kFile)->text();
  auto* digestBox = ControlAs<QLineEdit>(mid::kFileDigest);
  // The old digest goes first, so that a failed open or read leaves an empty box and not the
  // digest of another file. The repaint shows this at once, as the hashing below runs before
  // control returns to the event loop.
  digestBox->clear();
  digestBox->repaint();
  auto* md5FileBox = ControlAs<QLineEdit>(mid::kMd5File);
  // The proposed path replaces whatever the box held, even when the file turns out not to open:
  // "fw.bin" gives "fw.bin.md5".
  md5FileBox->setText(path + QStringLiteral(".md5"));
  md5FileBox->repaint();

  const std::filesystem::path file = TextPath(path);
  std::ifstream stream;
  // A folder leaves the stream closed and so ends in the same message as a file that cannot be
  // opened.
  if (!IsFolder(file)) stream.open(file, std::ios::binary);
  if (!stream.is_open()) {
    progress_->SetText({});
    progress_->ShowNow();
    ShowMessage(UiText("无法打开文件：\r\n\r\n%1").arg(path));
    return;
  }
  Md5Hasher hasher(seams_.codePage);
  const std::optional<std::string> digest = hasher.HashFile(stream, *progress_, seams_.clock);
  if (!digest) {
    // The progress text stays where the read stopped; no digest of part of a file is ever shown.
    ShowMessage(UiText("读取文件失败：\r\n\r\n%1").arg(path));
    return;
  }
  digestBox->setText(QString::fromStdString(*digest));
}

void CDlgMD5::ComputeStringDigest() {
  const QString text = ControlAs<QLineEdit>(mid::kString)->text();
  const bool unicode =
      ControlAs<QComboBox>(mid::kEncoding)->currentText().compare(QStringLiteral("Unicode"), Qt::CaseInsensitive) == 0;
  Md5Hasher hasher(seams_.codePage);
  // The text is passed as UTF-8; the encoding argument selects the form whose bytes are digested.
  const std::string digest = hasher.HashText(text.toStdString(), unicode ? TextEncoding::Unicode : TextEncoding::Ansi);
  ControlAs<QLineEdit>(mid::kStringDigest)->setText(QString::fromStdString(digest));
}

// Compares the MD5 file with the digest on display; the data file itself is not read again, so
// later changes to it go unnoticed until it is digested anew.
void CDlgMD5::CheckMd5File() {
  const std::string digest = ControlAs<QLineEdit>(mid::kFileDigest)->text().toStdString();
  const std::filesystem::path md5File = TextPath(ControlAs<QLineEdit>(mid::kMd5File)->text());
  std::ifstream stream;
  if (!IsFolder(md5File)) stream.open(md5File, std::ios::binary);
  if (!stream.is_open()) {
    ShowMessage(UiText("文件不存在！"));
    return;
  }
  std::string line;
  std::getline(stream, line);
  // Binary mode keeps the '\r' of a CRLF line end, which would otherwise count as part of the
  // digest.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t separator = line.find(" = ");
  if (separator == std::string::npos) return;
  // The digest starts 3 characters after the separator's index: in "md5(fw.bin) = 0a1b" the
  // separator is at 11 and the digest at 14.
  ShowMessage(SameDigestText(std::string_view(line).substr(separator + 3), digest) ? QStringLiteral("Correct!")
                                                                                   : QStringLiteral("Fail!"));
}

void CDlgMD5::WriteMd5File() {
  const QString name = FileNameOf(ControlAs<QLineEdit>(mid::kFile)->text());
  const QString digest = ControlAs<QLineEdit>(mid::kFileDigest)->text();
  const QString md5Path = ControlAs<QLineEdit>(mid::kMd5File)->text();
  // Characters the code page cannot hold become '?': the name only labels the line; the check reads the digest.
  const std::string line =
      AnsiBytes(StrFormat("md5(%s) = %s", name.toStdString().c_str(), digest.toStdString().c_str()), seams_.codePage);
  const std::filesystem::path file = TextPath(md5Path);
  // Written beside the old MD5 file and renamed over it when complete: a failed write leaves the old one intact.
  const bool written = !IsFolder(file) && WriteFileDurably(file, line);
  if (!written) ShowMessage(UiText("无法创建MD5文件：\r\n\r\n%1").arg(md5Path));
}

void CDlgMD5::OpenMd5File() {
  const QString md5Path = ControlAs<QLineEdit>(mid::kMd5File)->text();
  // fromLocalFile makes a proper file URL; parsed as a plain URL, a drive letter would be taken
  // for a scheme and a '#' for the start of a fragment.
  if (!opener_(QUrl::fromLocalFile(md5Path))) ShowMessage(UiText("无法打开MD5文件：\r\n\r\n%1").arg(md5Path));
}

}  // namespace quillon::ui
