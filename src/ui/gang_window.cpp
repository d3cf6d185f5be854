/*
 * Runs a burning cycle over the ticked boxes and shows each one's state, code, progress and log.
 * Start prepares a Gang on the window's thread and leaves RunCycle to a worker thread; the
 * listener's callbacks queue their work back to the window's thread, where the widgets and logs
 * are changed, and Finish ends the cycle there. Questions travel through LogPrompter::Ask, which
 * blocks its caller until Answer or the destructor marks the question answered under
 * questionLock_. During a cycle cycleBoxes_ translates the Gang's box numbers into table rows.
 */
#include "ui/gang_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "device/chip_models.h"
#include "platform/text_format.h"
#include "production/journal_record.h"
#include "ui/path_text.h"
#include "ui/ui_text.h"

namespace quillon::ui {

namespace {

// The order is that of the header labels set in the constructor; kColumnCount has to stay last, as
// it gives the table its width.
enum Column { kBoxColumn, kStateColumn, kCodeColumn, kProgressColumn, kStepColumn, kColumnCount };

QString StateText(GangChipState state) {
  switch (state) {
    case GangChipState::Idle:
      return UiText("空闲");
    case GangChipState::Running:
      return UiText("烧录中");
    case GangChipState::Passed:
      return UiText("合格");
    case GangChipState::Failed:
      return UiText("不合格");
  }
  // Reached only for a value outside the enumeration.
  return {};
}

}  // namespace

// Looks the step up in a fixed table and translates the name found; a step that is not in the
// table is shown under its own name.
QString GangWindow::StepName(const std::string& step) {
  // The journal's own names (and the two checks before a chip is burnt), as the operator reads them; the journal
  // name itself stays in the cell's tool tip for whoever compares with the journal.
  struct Named {
    std::string_view step;
    const char* name;
  };
  static constexpr Named kNames[] = {{"chip type", QT_TR_NOOP("选择芯片型号")},
                                     {"chip id", QT_TR_NOOP("读芯片ID")},
                                     {kStepCheck, QT_TR_NOOP("烧写前检查")},
                                     {kStepBurn, QT_TR_NOOP("烧写")},
                                     {kStepReserve, QT_TR_NOOP("预留滚码")},
                                     {kStepRecord, QT_TR_NOOP("写入滚码")},
                                     {kStepVerify, QT_TR_NOOP("校验")},
                                     {kStepRecordVerify, QT_TR_NOOP("滚码校验")},
                                     {kStepGiveBack, QT_TR_NOOP("滚码回撤")},
                                     {kStepErase, QT_TR_NOOP("擦除")},
                                     {kStepProgrammerAnswer, QT_TR_NOOP("编程器应答")}};
  for (const Named& named : kNames) {
    if (named.step == step) return tr(named.name);
  }
  return QString::fromStdString(step);
}

// A code still held by the chip takes precedence over one given back. Code 0x1A2B reads "00001A2B"
// on a passed chip and "00001A2B（作废）" on a failed one; given back it reads "00001A2B（已回撤）". With
// neither, the cell stays empty.
QString GangWindow::CodeText(const GangChipResult& result) {
  if (result.code) {
    const QString code = QString::fromStdString(StrFormat("%08X", *result.code));
    // A failed chip that may carry its code keeps it: no other chip receives it again.
    return result.passed ? code : tr("%1（作废）").arg(code);
  }
  if (result.givenBack) return tr("%1（已回撤）").arg(QString::fromStdString(StrFormat("%08X", *result.givenBack)));
  return {};
}

QColor GangWindow::ColourOf(GangChipState state) {
  switch (state) {
    case GangChipState::Idle:
      return QColor(0xD0, 0xD0, 0xD0);
    case GangChipState::Running:
      return QColor(0xFF, 0xD0, 0x40);
    case GangChipState::Passed:
      return QColor(0x40, 0xC0, 0x40);
    case GangChipState::Failed:
      return QColor(0xE0, 0x40, 0x40);
  }
  return {};
}

// states_ and logs_ take their size from setup_, since the argument has been moved from by then;
// setup_ therefore has to be declared before them in the class.
GangWindow::GangWindow(GangWindowSetup setup, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      states_(setup_.boxes.size(), GangChipState::Idle),
      logs_(setup_.boxes.size()) {
  setObjectName(QStringLiteral("GangWindow"));
  // As in the main window: the CP files leave the title alone, a database is named in it.
  setWindowTitle(setup_.openCodeSource ? UiText("多路烧录 [滚码: %1]").arg(setup_.codeSourceName) : UiText("多路烧录"));
  auto* layout = new QVBoxLayout(this);

  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel(UiText("文件:")));
  image_ = new QLineEdit(PathText(setup_.settings.image));
  image_->setObjectName(QStringLiteral("gangImage"));
  // Left empty, the field stands for the image the main window holds.
  if (setup_.settings.held) image_->setPlaceholderText(UiText("主窗口的数据"));
  fields->addWidget(image_, 1);
  chip_ = new QComboBox;
  chip_->setObjectName(QStringLiteral("gangChip"));
  for (const ChipModelSpec& row : kChipModels) chip_->addItem(QString::fromUtf8(row.name));
  // A stored name that matches no entry leaves the selection as it was.
  if (setup_.settings.chipEntry) chip_->setCurrentText(QString::fromStdString(*setup_.settings.chipEntry));
  fields->addWidget(chip_);
  rollnum_ = new QCheckBox(UiText("滚码烧录"));
  rollnum_->setObjectName(QStringLiteral("gangRollnum"));
  rollnum_->setChecked(setup_.settings.rollnum);
  fields->addWidget(rollnum_);
  cpDirectory_ = new QLineEdit(PathText(setup_.settings.cpDirectory));
  cpDirectory_->setObjectName(QStringLiteral("gangCpDirectory"));
  fields->addWidget(cpDirectory_, 1);
  layout->addLayout(fields);

  // One row per box of the setup, in its order. ticks_, bars_, states_ and logs_ share that index,
  // so the rows must never be sorted or removed on their own.
  table_ = new QTableWidget(static_cast<int>(setup_.boxes.size()), kColumnCount);
  table_->setObjectName(QStringLiteral("gangTable"));
  table_->setHorizontalHeaderLabels(
      {UiText("烧录器"), UiText("状态"), UiText("滚码"), UiText("进度"), UiText("失败步骤")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->horizontalHeader()->setStretchLastSection(true);
  for (std::size_t i = 0; i < setup_.boxes.size(); ++i) {
    const int row = static_cast<int>(i);
    auto* tick = new QCheckBox(QString::fromStdString(setup_.boxes[i].label));
    tick->setChecked(true);
    // The table owns the cell widgets; ticks_ and bars_ only keep pointers for reading and
    // updating them.
    ticks_.push_back(tick);
    table_->setCellWidget(row, kBoxColumn, tick);
    // SetState writes into these items without a null check, so they have to exist before its
    // first call below.
    for (const int column : {kStateColumn, kCodeColumn, kStepColumn})
      table_->setItem(row, column, new QTableWidgetItem);
    // The row's highlight would paint over the status colour of the row the operator clicked to read its log.
    QTableWidgetItem* state = table_->item(row, kStateColumn);
    state->setFlags(state->flags() & ~Qt::ItemIsSelectable);
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    bars_.push_back(bar);
    table_->setCellWidget(row, kProgressColumn, bar);
    SetState(i, GangChipState::Idle, QString(), QString());
  }
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { ShowLogOf(static_cast<std::size_t>(row)); });
  layout->addWidget(table_, 1);

  auto* buttons = new QHBoxLayout;
  start_ = new QPushButton(UiText("开始"));
  start_->setObjectName(QStringLiteral("gangStart"));
  connect(start_, &QPushButton::clicked, this, [this] { Start(); });
  buttons->addWidget(start_);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("gangStatus"));
  buttons->addWidget(status_, 1);
  layout->addLayout(buttons);

  logView_ = new QPlainTextEdit;
  logView_->setObjectName(QStringLiteral("gangLog"));
  logView_->setReadOnly(true);
  layout->addWidget(logView_, 1);
  resize(820, 560);
}

GangWindow::~GangWindow() {
  // A cycle still running ends on its own (every box has its time-outs); its results are not shown any more, and
  // no question can reach the operator any more: every one waiting is answered No.
  {
    // The lock makes closing_ and the emptying of pending_ one step for Ask: a question is either
    // in the list and answered here, or refused because closing_ is set.
    const std::lock_guard guard(questionLock_);
    closing_ = true;
    for (const std::shared_ptr<Question>& question : pending_) question->answered = true;
    pending_.clear();
  }
  questionAnswered_.notify_all();
  // The join comes after the wake-up, because the cycle may be waiting for an answer that only the
  // lines above can give. Calls still queued for this window are dropped with the QObject.
  if (worker_.joinable()) worker_.join();
}

QString GangWindow::StatusText() const { return status_->text(); }

// Expects an index into the setup's boxes, not a number of the cycle, and runs on the window's
// thread. Code and failed step are replaced with each call, so empty texts clear the cells.
void GangWindow::SetState(std::size_t box, GangChipState state, const QString& code, const QString& failedStep) {
  states_[box] = state;
  const int row = static_cast<int>(box);
  QTableWidgetItem* cell = table_->item(row, kStateColumn);
  cell->setText(StateText(state));
  cell->setBackground(ColourOf(state));
  table_->item(row, kCodeColumn)->setText(code);
  table_->item(row, kStepColumn)->setText(failedStep);
}

// An index beyond the logs, as with a setup without boxes, changes nothing. shownLog_ remembers
// the choice, so that AppendLog knows whose text is on view.
void GangWindow::ShowLogOf(std::size_t box) {
  if (box >= logs_.size()) return;
  shownLog_ = box;
  logView_->setPlainText(QString::fromStdString(logs_[box]));
}

// Replaces the last tailCount characters of the box's log by the text, which lets a line be
// rewritten in place. A tail of 2 over "合格" takes away six bytes, three for each character.
void GangWindow::AppendLog(std::size_t box, std::size_t tailCount, const QString& text) {
  std::string& log = logs_[box];
  log.erase(Utf8OffsetOfTail(log, tailCount));  // the log counts characters, not bytes
  log += text.toStdString();
  if (box == shownLog_) logView_->setPlainText(QString::fromStdString(log));
}

// Returns false, with the reason in the status line, when a cycle is running, no box is ticked or
// the preparation refuses. True means only that the cycle has started; its results arrive through
// Finish.
bool GangWindow::Start() {
  if (running_) {
    status_->setText(UiText("烧录进行中，不能再次开始。"));
    return false;
  }
  // Both lists grow together, so position i in the cycle belongs to row cycleBoxes_[i]. With rows
  // 0, 2 and 3 ticked, box 1 of the cycle is row 2.
  std::vector<GangBox> boxes;
  cycleBoxes_.clear();
  for (std::size_t i = 0; i < setup_.boxes.size(); ++i) {
    if (!ticks_[i]->isChecked()) continue;
    boxes.push_back(setup_.boxes[i]);
    cycleBoxes_.push_back(i);
  }
  if (boxes.empty()) {
    status_->setText(UiText("请选择烧录器。"));
    return false;
  }
  // Assigning to a std::thread that is still joinable terminates the program, and the old worker
  // must be done with gang_ before that is replaced.
  if (worker_.joinable()) worker_.join();
  // The fields change a copy, so the setup keeps the values the window was opened with.
  GangSettings settings = setup_.settings;
  settings.image = TextPath(image_->text());
  settings.chipEntry = chip_->currentText().toStdString();
  settings.rollnum = rollnum_->isChecked();
  settings.cpDirectory = TextPath(cpDirectory_->text());
  // A chip that cannot be checked is burnt when the operator says so, as in the main window.
  settings.unchecked = UncheckedBurn::Ask;
  // The code source is opened anew for each start; without an opener the Gang receives a null one.
  gang_ = std::make_unique<Gang>(
      boxes, GangServices{setup_.clock, setup_.sleeper, console_, prompter_, TextCatalog(setup_.language)},
      setup_.openCodeSource ? setup_.openCodeSource() : nullptr);
  std::string refusal;
  // On a refusal the rows and logs still show the previous cycle, as they are cleared only further
  // down.
  if (!gang_->Prepare(settings, refusal)) {
    status_->setText(QString::fromStdString(refusal));
    gang_.reset();
    return false;
  }
  for (const std::size_t box : cycleBoxes_) {
    logs_[box].clear();
    bars_[box]->setValue(0);
    SetState(box, GangChipState::Running, QString(), QString());
  }
  // The logs begin with what the preparation wrote (the image opened).
  for (std::size_t i = 0; i < cycleBoxes_.size(); ++i) logs_[cycleBoxes_[i]] = gang_->LogText(i);
  // Safe to take the front: an empty selection has already returned above.
  ShowLogOf(cycleBoxes_.front());
  running_ = true;
  start_->setEnabled(false);
  status_->setText(UiText("烧录中 ..."));

  GangListener listener;
  // The callbacks may come from other threads, so they touch no widget themselves. The queued call
  // looks up the row when it runs, which needs cycleBoxes_ unchanged until then; running_ keeps
  // Start from refilling it.
  listener.progress = [this](std::size_t box, int percent) {
    QMetaObject::invokeMethod(
        this, [this, box, percent] { bars_[cycleBoxes_[box]]->setValue(percent); }, Qt::QueuedConnection);
  };
  // The text is only a view, so it is copied into a QString before the call is queued.
  listener.log = [this](std::size_t box, std::size_t tailCount, std::string_view text) {
    QMetaObject::invokeMethod(
        this,
        [this, box, tailCount, line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))] {
          AppendLog(cycleBoxes_[box], tailCount, line);
        },
        Qt::QueuedConnection);
  };
  listener.finished = [this](std::size_t box, const GangChipResult& result) {
    QMetaObject::invokeMethod(
        this,
        [this, box, result] {
          const std::size_t row = cycleBoxes_[box];
          // A failed chip leaves the bar where its progress stopped.
          if (result.passed) bars_[row]->setValue(100);
          SetState(row, result.passed ? GangChipState::Passed : GangChipState::Failed, CodeText(result),
                   result.passed ? QString() : StepName(result.failedStep));
          table_->item(static_cast<int>(row), kStepColumn)
              ->setToolTip(result.passed ? QString() : QString::fromStdString(result.failedStep));
          // Emitted for passed and failed chips alike, on the window's thread.
          emit ChipCounted(result.counted);
        },
        Qt::QueuedConnection);
  };
  // The thread gets its own copy of the listener, since the local one ends with Start. Finish is
  // queued after RunCycle has returned, so it runs behind the box updates queued during the cycle.
  worker_ = std::thread([this, listener] {
    std::vector<GangChipResult> results = gang_->RunCycle(listener);
    QMetaObject::invokeMethod(
        this, [this, results = std::move(results)]() mutable { Finish(std::move(results)); }, Qt::QueuedConnection);
  });
  return true;
}

void GangWindow::Finish(std::vector<GangChipResult> results) {
  // Queuing this call was the worker's last act, so the join hardly waits.
  if (worker_.joinable()) worker_.join();
  running_ = false;
  start_->setEnabled(true);
  std::size_t passed = 0;
  // Four results with three passed show 合格 3 and 不合格 1.
  for (const GangChipResult& result : results) passed += result.passed ? 1 : 0;
  status_->setText(UiText("完成：合格 %1  不合格 %2").arg(passed).arg(results.size() - passed));
  emit CycleFinished();
  // running_ is already false here, otherwise closeEvent would put the close off again. The flag
  // is cleared first so that it serves one request only.
  if (closeWhenFinished_) {
    closeWhenFinished_ = false;
    close();
  }
}

void GangWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The boxes' chips are half burnt: they end first (every box has its time-outs), then the window closes.
    event->ignore();
    closeWhenFinished_ = true;
    status_->setText(tr("正在等待各烧录器完成当前芯片，完成后关闭窗口。"));
    return;
  }
  QDialog::closeEvent(event);
}

void GangWindow::reject() {
  if (running_) {
    // Esc may be pressed by mistake: it only says why the window stays, and leaves it open after the cycle.
    status_->setText(tr("烧录进行中，等待各烧录器完成当前芯片后才能关闭窗口。"));
    return;
  }
  QDialog::reject();
}

// Returns without waiting for the display, so the text is copied into the queued call.
void GangWindow::LogPrompter::ShowMessage(std::string_view text) {
  // Lines of the box's own log already tell what the message says; the message itself goes to the status line.
  QMetaObject::invokeMethod(
      &window_,
      [this, line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))] {
        window_.status_->setText(line);
      },
      Qt::QueuedConnection);
}

bool GangWindow::LogPrompter::AskYesNo(std::string_view text) { return Ask(Kind::YesNo, text); }

bool GangWindow::LogPrompter::AskOkCancel(std::string_view text) { return Ask(Kind::OkCancel, text); }

bool GangWindow::LogPrompter::AskOkCancelWarning(std::string_view text) { return Ask(Kind::OkCancelWarning, text); }

// Must be called from a thread other than the window's: that thread's event loop puts the
// question, and waiting on it there would never end. Returns false at once when the window is
// closing.
bool GangWindow::LogPrompter::Ask(Kind kind, std::string_view text) {
  // Shared by the waiting caller, pending_ and the queued call, so it lives until the last of them
  // lets go.
  auto question = std::make_shared<Question>();
  {
    const std::lock_guard guard(window_.questionLock_);
    if (window_.closing_) return false;
    window_.pending_.push_back(question);
  }
  QMetaObject::invokeMethod(
      &window_,
      [this, question, kind, text = std::string(text)] {
        // The operator is asked without questionLock_ held, so other boxes can still queue their
        // questions meanwhile.
        Prompter& operatorPrompter = window_.setup_.operatorPrompter;
        bool answer = false;
        switch (kind) {
          case Kind::YesNo:
            answer = operatorPrompter.AskYesNo(text);
            break;
          case Kind::OkCancel:
            answer = operatorPrompter.AskOkCancel(text);
            break;
          case Kind::OkCancelWarning:
            answer = operatorPrompter.AskOkCancelWarning(text);
            break;
        }
        window_.Answer(question, answer);
      },
      Qt::QueuedConnection);
  std::unique_lock lock(window_.questionLock_);
  // Every answer wakes all waiting callers; the condition sends those back to sleep whose own
  // question is still open, and also covers an answer given before the wait began.
  window_.questionAnswered_.wait(lock, [&question] { return question->answered; });
  return question->answer;
}

void GangWindow::Answer(const std::shared_ptr<Question>& question, bool answer) {
  {
    const std::lock_guard guard(questionLock_);
    // A question the destructor has already answered keeps that answer; a later one is dropped.
    if (question->answered) return;
    question->answered = true;
    question->answer = answer;
    std::erase(pending_, question);
  }
  // Notified after the lock is released, so a woken caller does not run straight into it.
  questionAnswered_.notify_all();
}

}  // namespace quillon::ui
