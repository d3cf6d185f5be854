#pragma once

#include <QDialog>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "operations/gang.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "platform/sleeper.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "多路烧录": one gang cycle at a time on the boxes the operator ticks, one row per box (its id, a status colour
// for idle, running, passed and failed, the code its chip got, a progress bar and the failing step). The cycle runs
// on threads of its own; what they report is handed to the window's thread, so the window stays responsive, and a
// second Start is refused until the cycle ended. Clicking a row shows that box's log below the table.
namespace quillon::ui {

struct GangWindowSetup {
  std::vector<GangBox> boxes;  // owned by the caller, left alone by anyone else while the window is open
  Clock& clock;
  Sleeper& sleeper;
  Prompter& operatorPrompter;  // the main window's message boxes: asked on the window's thread only
  GangSettings settings;       // the image (a file, else the one held), chip type and rolling codes offered at first
  // Where the cycle's codes come from: a new source of the station's code database for every cycle, or nothing for
  // the CP files of the CP directory field. `codeSourceName` says which, in the window's title.
  std::function<std::unique_ptr<CodeSource>()> openCodeSource;
  QString codeSourceName;
  Language language = Language::Chinese;  // of every box's log lines and messages
};

class GangWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit GangWindow(GangWindowSetup setup, QWidget* parent = nullptr);
  ~GangWindow() override;

  // The Start button: a cycle on every ticked box. False (and nothing started) while a cycle runs, with no box
  // ticked, or when the gang cannot be prepared (the reason shows in the status line).
  bool Start();
  bool Running() const { return worker_.joinable() && running_; }
  GangChipState StateOf(std::size_t box) const { return states_.at(box); }
  // The row's texts and widgets, as the operator sees them.
  QTableWidget& Table() const { return *table_; }
  QProgressBar& ProgressOf(std::size_t box) const { return *bars_.at(box); }
  QCheckBox& SelectionOf(std::size_t box) const { return *ticks_.at(box); }
  QPushButton& StartButton() const { return *start_; }
  QPlainTextEdit& LogView() const { return *logView_; }
  QString StatusText() const;
  // Shows the log of box `box` below the table (a click on its row does the same).
  void ShowLogOf(std::size_t box);

  // The colours of the status cell.
  static QColor ColourOf(GangChipState state);
  // The failing step as the row names it: `step` is a journal step name, "chip type" or "chip id".
  static QString StepName(const std::string& step);
  // The code cell of a box whose chip ended: the code the chip carries, or the code it took and gave back.
  static QString CodeText(const GangChipResult& result);

 signals:
  // A cycle ended; its results are in the rows.
  void CycleFinished();
  // A box's chip ended, counting as `count` in the station's tally (on the window's thread).
  void ChipCounted(quillon::ChipCount count);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // Called on the boxes' threads: a message box becomes the status line (the box's log tells it too); a question
  // is put to the operator on the window's thread, and the box waits for the answer.
  class LogPrompter final : public Prompter {
   public:
    explicit LogPrompter(GangWindow& window) : window_(window) {}
    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    bool AskOkCancel(std::string_view text) override;
    bool AskOkCancelWarning(std::string_view text) override;

   private:
    enum class Kind { YesNo, OkCancel, OkCancelWarning };
    bool Ask(Kind kind, std::string_view text);

    GangWindow& window_;
  };
  // A question on its way to the operator.
  struct Question {
    bool answered = false;
    bool answer = false;
  };
  void Answer(const std::shared_ptr<Question>& question, bool answer);

  void SetState(std::size_t box, GangChipState state, const QString& code, const QString& failedStep);
  void AppendLog(std::size_t box, std::size_t tailCount, const QString& text);
  void Finish(std::vector<GangChipResult> results);

  GangWindowSetup setup_;
  NullConsole console_;
  LogPrompter prompter_{*this};
  std::unique_ptr<Gang> gang_;
  std::vector<std::size_t> cycleBoxes_;  // the row of each box of the running gang
  std::vector<GangChipState> states_;
  std::vector<std::string> logs_;  // UTF-8, as the boxes' operation logs hold them
  std::thread worker_;
  bool running_ = false;
  bool closeWhenFinished_ = false;  // the operator closed the window while the cycle ran
  std::mutex questionLock_;         // guards the Question objects, closing_ and pending_
  std::condition_variable questionAnswered_;
  bool closing_ = false;
  std::vector<std::shared_ptr<Question>> pending_;
  std::size_t shownLog_ = 0;

  QTableWidget* table_ = nullptr;
  std::vector<QCheckBox*> ticks_;
  std::vector<QProgressBar*> bars_;
  QLineEdit* image_ = nullptr;
  QComboBox* chip_ = nullptr;
  QCheckBox* rollnum_ = nullptr;
  QLineEdit* cpDirectory_ = nullptr;
  QPushButton* start_ = nullptr;
  QPlainTextEdit* logView_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace quillon::ui
