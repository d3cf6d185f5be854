#pragma once

#include <functional>

class QWidget;

// Short tool tips for the main window's buttons: an operator new to the line learns what a button does (and what
// its arrow opens) by resting the mouse on it, without starting it.
namespace quillon::ui {

// `control` finds a control of the main window by its id (nullptr when there is none).
void ApplyMainWindowToolTips(const std::function<QWidget*(int controlId)>& control);

}  // namespace quillon::ui
