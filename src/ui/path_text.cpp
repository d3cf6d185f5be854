/*
 * Converts paths to Qt strings and back, with UTF-8 in between.
 */
#include "ui/path_text.h"

#include <QByteArray>
#include <string>

#include "platform/paths.h"

namespace quillon::ui {

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(Utf8FromPath(path)); }

std::filesystem::path TextPath(const QString& text) {
  // The bytes need a name: the view below points into them.
  const QByteArray utf8 = text.toUtf8();
  return PathFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace quillon::ui
