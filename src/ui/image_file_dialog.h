#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

// The file dialogs of "打开文件" and "另存文件": the image file filter (every
// format of the registry, all files), no
// default extension added to a typed name, and the save dialog asking before it overwrites a file.
namespace quillon::ui {

enum class ImageFileDialog { Open, Save };

// Shows the dialog of `kind`: the chosen full path, or nothing when it was cancelled.
using ImageFileChooser = std::function<std::optional<std::filesystem::path>(ImageFileDialog kind)>;

// The image file filter as Qt name filters.
QString ImageFileNameFilters();

// Shows the Qt file dialog of `kind` over `parent`, starting in `folder`; a chosen file's folder becomes `folder`,
// so the next dialog opens where the operator left off.
std::optional<std::filesystem::path> ShowImageFileDialog(QWidget* parent, ImageFileDialog kind, QString& folder);

}  // namespace quillon::ui
