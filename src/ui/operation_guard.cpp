#include "ui/operation_guard.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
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

bool IsMouse(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

bool Within(const QWidget& widget, const QWidget* view) {
  return view != nullptr && (&widget == view || view->isAncestorOf(&widget));
}

// A scroll bar of `view`, or a part of one.
bool OnScrollBar(const QWidget& widget, const QWidget* view) {
  for (const QWidget* part = &widget; part != nullptr && part != view; part = part->parentWidget()) {
    if (qobject_cast<const QScrollBar*>(part) != nullptr) return true;
  }
  return false;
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

void OperationGuard::KeepReadable(QWidget& readable, QWidget& scrollable) {
  readable_ = &readable;
  scrollable_ = &scrollable;
}

bool OperationGuard::OnlyReads(const QWidget& target, const QEvent& event) const {
  if (!IsMouse(event.type())) return false;
  if (Within(target, readable_)) return true;
  return Within(target, scrollable_) && (event.type() == QEvent::Wheel || OnScrollBar(target, scrollable_));
}

bool OperationGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!busy_ || !IsInput(event->type()) || !watched->isWidgetType()) return false;
  const auto* target = static_cast<const QWidget*>(watched);
  // Only the main window's own controls: a message box or dialog the operation shows is a window of its own.
  return target->window() == &window_ && !OnlyReads(*target, *event);
}

}  // namespace quillon::ui
