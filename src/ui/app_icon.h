#pragma once

#include <QIcon>

// The application's icon, drawn at run time so that the window needs no image files.
namespace quillon::ui {

QIcon ApplicationIcon();

}  // namespace quillon::ui
