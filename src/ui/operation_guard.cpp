#include "ui/operation_guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quillon::ui {

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

OperationGuard::OperationGuard(QWidget& window) : QObject(&window), window_(window) { qApp->installEventFilter(this); }

OperationGuard::~OperationGuard() { qApp->removeEventFilter(this); }

void OperationGuard::Run(const std::function<void()>& operation) {
  if (busy_) return;
  busy_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  operation();
  // Input that arrived while the operation ran is still queued behind it: it is delivered now, while the guard
  // still drops it, so that nothing the operator did meanwhile is carried out afterwards.
  QCoreApplication::processEvents();
  QApplication::restoreOverrideCursor();
  busy_ = false;
  if (closePending_) {
    closePending_ = false;
    window_.close();
  }
}

bool OperationGuard::DeferClose() {
  if (!busy_) return false;
  closePending_ = true;
  return true;
}

bool OperationGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!busy_ || !IsInput(event->type()) || !watched->isWidgetType()) return false;
  // Only the main window's own controls: a message box or dialog the operation shows is a window of its own.
  return static_cast<QWidget*>(watched)->window() == &window_;
}

}  // namespace quillon::ui
