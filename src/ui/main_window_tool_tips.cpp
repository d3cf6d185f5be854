/*
 * The code gives the main window's controls their tool tips from a constant table of control ids
 * and source texts. Applying it is one pass: each id goes to the caller's lookup, and a widget
 * that comes back gets the translated text. The controls must therefore exist before the call, and
 * a translator must be installed by then for its texts to appear.
 */
#include "ui/main_window_tool_tips.h"

#include <QCoreApplication>
#include <QWidget>
#include <array>

#include "ui/main_window_layout.h"

namespace quillon::ui {

namespace {

struct ToolTipSpec {
  int controlId;
  // The untranslated literal is the key for the translation and also what the user sees when none
  // is found, so rewording it detaches it from existing translations.
  const char* text;
};

// Marked for translation here, translated when applied, in the main window's context.
constexpr std::array kToolTips{
    ToolTipSpec{id::kDetectChip, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "读出插座中芯片的型号")},
    ToolTipSpec{id::kOptions, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "程序选项，如控制台输出")},
    ToolTipSpec{id::kTools, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "MD5 与 RF 地址等工具")},
    ToolTipSpec{id::kRollnumBurning,
                QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "开关滚码烧录；箭头：滚码与 CP 配置文件设置")},
    ToolTipSpec{id::kOpenFile, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "打开要烧录的数据文件")},
    ToolTipSpec{id::kSaveFile, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "把缓冲区的数据存为文件")},
    ToolTipSpec{id::kBurn, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "把缓冲区的数据写入芯片")},
    ToolTipSpec{id::kRead, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "把芯片的数据读入缓冲区")},
    ToolTipSpec{id::kVerify, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "比较芯片与缓冲区的数据")},
    ToolTipSpec{id::kLock, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "加密芯片：之后不能再读出")},
    ToolTipSpec{id::kErase, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "擦除 Flash 芯片右边所填的块")},
    ToolTipSpec{id::kBlankCheck, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "检查芯片是否空白")},
    ToolTipSpec{id::kAuto, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "自测试、烧写与校验一次完成")},
    ToolTipSpec{id::kBlankTest, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "芯片内建的查空测试")},
    ToolTipSpec{id::kWordBitLineTest, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "芯片内建的字线与位线测试")},
    ToolTipSpec{id::kPreProgramTest, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "芯片内建的预编程测试")},
    ToolTipSpec{id::kOtpSpiReset, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "复位芯片的 OTP SPI 接口")},
    ToolTipSpec{id::kFill, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "用右边的值填充缓冲区；箭头：清除缓冲区")},
    ToolTipSpec{id::kFind, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "在缓冲区中查找右边的数据；箭头：清除查找")},
    ToolTipSpec{id::kOverview, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "缓冲区数据的概况")},
    ToolTipSpec{id::kVersions, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "烧录器固件与本程序的版本")},
    ToolTipSpec{id::kEnterOtpSpi, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "让芯片进入 OTP SPI 模式")},
    ToolTipSpec{id::kLeaveOtpSpi, QT_TRANSLATE_NOOP("quillon::ui::CQuillonDlg", "让芯片退出 OTP SPI 模式")},
};

}  // namespace

// The tips are translated at the moment of the call. After a change of language a second call sets
// them anew, since the table keeps the source texts.
void ApplyMainWindowToolTips(const std::function<QWidget*(int controlId)>& control) {
  for (const ToolTipSpec& spec : kToolTips) {
    // An id without a widget is skipped, and the remaining entries still get their tips.
    if (QWidget* widget = control(spec.controlId)) {
      // The context must match the one in the table's QT_TRANSLATE_NOOP marks exactly, or the
      // lookup finds nothing.
      widget->setToolTip(QCoreApplication::translate("quillon::ui::CQuillonDlg", spec.text));
    }
  }
}

}  // namespace quillon::ui
