#pragma once

#include <QObject>
#include <functional>

class QWidget;

// One operation at a time in the main window. Operations run to their end on the user-interface thread; whatever
// the operator does meanwhile (a second click on "烧写", a click on "读取" during a verify, typing into a field)
// reaches the window only through nested event loops or after the operation, and must never be carried out then.
// While an operation runs the guard drops every input event aimed at the window's own controls (message boxes and
// dialogs are windows of their own and keep theirs), shows the wait cursor, and refuses to start another
// operation. When the operation ends, the input queued behind it is delivered, and dropped, before the window takes
// input again. A close asked for meanwhile waits for the operation and is carried out after it.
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  bool busy_ = false;
  bool closePending_ = false;
};

}  // namespace quillon::ui
