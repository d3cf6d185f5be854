#pragma once

#include <QObject>
#include <functional>

class QWidget;

// One operation at a time in the main window. An operation runs off the window's thread (window_worker.h) while the
// window's event loop goes on; whatever the operator does meanwhile (a second click on "烧写", a click on "读取"
// during a verify, typing into a field) reaches the window then and must never be carried out. While an operation
// runs the guard drops every input event aimed at the window's own controls (message boxes and dialogs are windows
// of their own and keep theirs), shows the wait cursor, and refuses to start another operation. Only reading goes
// on: the mouse may scroll and select in the views named readable (the log pane) and scroll the views named
// scrollable (the hex grid, whose cells must not be edited while an operation uses the buffer). When the operation
// ends, the input queued behind it is delivered, and dropped, before the window takes input again. A close asked
// for meanwhile waits for the operation and is carried out after it.
namespace quillon::ui {

class OperationGuard final : public QObject {
  Q_OBJECT

 public:
  explicit OperationGuard(QWidget& window);
  ~OperationGuard() override;

  bool Busy() const { return busy_; }
  // Runs `operation` to its end, unless one is running already: then nothing happens.
  void Run(const std::function<void()>& operation);
  // Called by the window's close handling: true when an operation runs, so that the close is remembered and
  // carried out after it (the caller ignores the close event).
  bool DeferClose();
  // Views the operator may go on reading with the mouse while an operation runs: every mouse and wheel event on
  // `readable` and its children, and on `scrollable` the wheel and its scroll bars only.
  void KeepReadable(QWidget& readable, QWidget& scrollable);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether `event` on `target` only reads a view the operator may read during an operation.
  bool OnlyReads(const QWidget& target, const QEvent& event) const;

  QWidget& window_;
  QWidget* readable_ = nullptr;
  QWidget* scrollable_ = nullptr;
  bool busy_ = false;
  bool closePending_ = false;
};

}  // namespace quillon::ui
