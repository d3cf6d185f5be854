#pragma once

#include <QString>
#include <filesystem>

// A path in a text box and back. The core's paths carry UTF-8 text through PathFromUtf8 and Utf8FromPath; Qt's
// 8-bit file-name encoding and std::string paths read the system's ANSI code page on Windows instead, which turns
// every Chinese folder name into question marks there.
namespace quillon::ui {

QString PathText(const std::filesystem::path& path);
std::filesystem::path TextPath(const QString& text);

}  // namespace quillon::ui
