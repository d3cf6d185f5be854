#pragma once

#include <array>
#include <memory>
#include <string>

#include "hash/cp_hash_panel.h"
#include "ui/widget_text_target.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

// The "Hash验证" panel of the CP configuration dialog over its widgets: group box 1087 and the five check boxes
// 1014, 1016, 1015, 1017 and 1018, one on the row of each guarded file. A check box's caption is its entry's status
// text; its colour, and the group caption's, tell the flags.
namespace quillon::ui {

// The check box of each entry, in entry order (File1, Firmware, File2, Sync4, Sync3).
inline constexpr std::array<int, kCpHashEntryCount> kCpHashCheckBoxIds{1014, 1016, 1015, 1017, 1018};

class CpHashPanelWidget final : public CpHashPanel {
 public:
  struct Widgets {
    QGroupBox* group = nullptr;                              // 1087
    std::array<QCheckBox*, kCpHashEntryCount> checkBoxes{};  // in entry order
    std::array<QLineEdit*, kCpHashEntryCount> nameBoxes{};   // 1034, 1035, 1036 at Firmware, Sync4, Sync3
    QWidget* dialog = nullptr;                               // redrawn at once after a run
  };

  explicit CpHashPanelWidget(const Widgets& widgets);
  ~CpHashPanelWidget() override;

  // The state of an opening: empty captions, the three files of the configuration checked, the two sync-code
  // files not.
  void Reset();

  bool IsChecked(CpHashEntry entry) override;
  TextTarget& StatusOf(CpHashEntry entry) override;
  std::string FileNameOf(CpHashEntry entry) override;
  void ShowHashOk(const CpHashFlags& hashOk) override;

 private:
  Widgets widgets_;
  std::array<std::unique_ptr<WidgetTextTarget>, kCpHashEntryCount> status_;
};

}  // namespace quillon::ui
