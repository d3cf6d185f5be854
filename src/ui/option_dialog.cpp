/*
 * Builds the options dialog and moves three values between its controls and an OptionValues struct
 * that the caller owns. The constructor fills the controls from the struct and keeps a reference
 * to it, so the struct must outlive the dialog. On confirmation, accept passes the length text
 * through ReadPacketDataLength and stores the values when the check is Ok. Cancelling goes to
 * reject and stores nothing.
 */
#include "ui/option_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/text_format.h"
#include "ui/dialog_units.h"
#include "ui/tarn_combo_box.h"
#include "ui/ui_text.h"

namespace quillon::ui {

// A failed parse is sorted into two kinds so that accept can choose its message. The value means
// something only with Ok; both failures carry 0.
PacketLengthReading ReadPacketDataLength(const QString& text) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  // Base 10 is fixed, so "010" reads as 10 and "0x10" is refused.
  const qlonglong value = trimmed.toLongLong(&ok, 10);
  if (!ok) {
    // Digits beyond what 64 bits hold are still an integer, just far out of range.
    const QString digits =
        trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1) : trimmed;
    // Starting from the emptiness test makes a blank box or a lone "-" not an integer; the loop
    // alone would pass them as all digits.
    bool allDigits = !digits.isEmpty();
    for (const QChar c : digits) allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return {allDigits ? PacketLengthCheck::OutOfRange : PacketLengthCheck::NotAnInteger, 0};
  }
  if (value < COption::kMinPacketDataLength || value > COption::kMaxPacketDataLength) {
    return {PacketLengthCheck::OutOfRange, 0};
  }
  return {PacketLengthCheck::Ok, static_cast<std::int32_t>(value)};
}

COption::COption(OptionValues& values, Prompter& prompter, QWidget* parent)
    : QDialog(parent), values_(values), prompter_(prompter) {
  setObjectName(QStringLiteral("COption"));
  setWindowTitle(QStringLiteral("Option"));
  setFont(DialogFont(8));
  const DialogUnits units = DialogUnits::ForFont(font());

  consoleOutput_ = new QCheckBox(UiText("控制台输出"), this);
  consoleOutput_->setObjectName(QStringLiteral("id1018"));
  consoleOutput_->setGeometry(units.ToPixels(18, 6, 70, 11));

  writeByUsedSize_ = new QCheckBox(UiText("按实际使用缓冲区大小烧写"), this);
  writeByUsedSize_->setObjectName(QStringLiteral("id1025"));
  writeByUsedSize_->setGeometry(units.ToPixels(18, 18, 112, 10));
  // The user cannot change this box, so accept stores back the state loaded below.
  writeByUsedSize_->setEnabled(false);

  auto* label = new QLabel(UiText("包数据长度（字节）"), this);
  label->setGeometry(units.ToPixels(18, 32, 73, 9));

  packetDataLength_ = new CTarnComboBox(true, this);
  packetDataLength_->setObjectName(QStringLiteral("id1020"));
  packetDataLength_->SetSorted(true);
  for (const char* entry : {"16", "32", "48", "52"}) packetDataLength_->addItem(QString::fromLatin1(entry));
  // Only the position and width of this rectangle are used; the height comes from the size hint of
  // the closed box.
  const QRect comboRect = units.ToPixels(90, 30, 30, 30);
  packetDataLength_->setGeometry(comboRect.x(), comboRect.y(), comboRect.width(),
                                 packetDataLength_->sizeHint().height());

  auto* ok = new QPushButton(UiText("确定"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setGeometry(units.ToPixels(205, 162, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(UiText("取消"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  cancel->setGeometry(units.ToPixels(259, 162, 50, 14));
  connect(ok, &QPushButton::clicked, this, &COption::accept);
  connect(cancel, &QPushButton::clicked, this, &COption::reject);

  const QSize client = units.ToPixels(0, 0, 316, 183).size();
  setFixedSize(client);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  consoleOutput_->setChecked(values_.consoleOutput);
  writeByUsedSize_->setChecked(values_.writeByUsedSize);
  // Setting the text instead of choosing an entry also shows a length that is not in the list,
  // such as 20.
  packetDataLength_->setEditText(QString::number(values_.packetDataLength));
}

void COption::accept() {
  const PacketLengthReading reading = ReadPacketDataLength(packetDataLength_->currentText());
  // All or nothing: a refused length leaves every value as it was, so "取消" afterwards changes nothing.
  if (reading.check != PacketLengthCheck::Ok) {
    prompter_.ShowMessage(
        reading.check == PacketLengthCheck::NotAnInteger
            ? UiText("请输入一个整数。").toStdString()
            : UiFormat("请输入一个 %d 至 %d 之间的整数。", kMinPacketDataLength, kMaxPacketDataLength));
    // With the refused text focused and selected, the next typing replaces it.
    packetDataLength_->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = packetDataLength_->lineEdit()) edit->selectAll();
    return;
  }
  values_.consoleOutput = consoleOutput_->isChecked();
  values_.writeByUsedSize = writeByUsedSize_->isChecked();
  values_.packetDataLength = reading.value;
  // Closing comes last, so the values are already stored when exec returns Accepted to the caller.
  QDialog::accept();
}

}  // namespace quillon::ui
