// COption, the options dialog ("Option", opened by "选项").
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "platform/prompter.h"

class QCheckBox;

// The options of the running program (not saved): the console window, the write-by-used-size switch (shown,
// always off) and the packet data length (checked and kept; the transfers always send 52 data bytes).
namespace quillon::ui {

class CTarnComboBox;

struct OptionValues {
  bool consoleOutput = false;
  bool writeByUsedSize = false;
  std::int32_t packetDataLength = 52;
};

// Reading the packet data length as the dialog does: a decimal integer (blanks around it allowed) from 1 to 52.
enum class PacketLengthCheck { Ok, NotAnInteger, OutOfRange };
struct PacketLengthReading {
  PacketLengthCheck check = PacketLengthCheck::Ok;
  std::int32_t value = 0;
};
PacketLengthReading ReadPacketDataLength(const QString& text);

class COption final : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::int32_t kMinPacketDataLength = 1;
  static constexpr std::int32_t kMaxPacketDataLength = 52;

  // Fills the controls from `values`; "确定" stores them back after the checks, "取消" leaves them alone.
  COption(OptionValues& values, Prompter& prompter, QWidget* parent = nullptr);

  // "确定": reads the controls back; a bad packet data length is refused with its message and the dialog stays.
  void accept() override;

 private:
  OptionValues& values_;
  Prompter& prompter_;
  QCheckBox* consoleOutput_;
  QCheckBox* writeByUsedSize_;
  CTarnComboBox* packetDataLength_;
};

}  // namespace quillon::ui
