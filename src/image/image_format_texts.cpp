/*
 * Builds the file dialog filter, the refusal message and the help lists by walking the format
 * registry, so the order of its rows is the order in every text.
 */
#include "image/image_format_texts.h"

#include <string_view>

#include "image/image_formats.h"

namespace quillon {

namespace {

// The field `part` of every format, with `separator` between them.
template <typename Part>
std::string Joined(std::string_view separator, Part part) {
  std::string text;
  for (const ImageFormat& format : ImageFormats()) {
    // Empty text marks the first format, so no separator leads or trails.
    if (!text.empty()) text += separator;
    text += part(format);
  }
  return text;
}

std::string Pattern(const ImageFormat& format) { return std::string("*.") + format.extension; }

}  // namespace

std::string ImageFileFilter() {
  // The first pair covers all formats: commas for the reader, semicolons because the dialog splits
  // patterns there.
  std::string filter = Joined(", ", Pattern) + "|" + Joined(";", Pattern) + "|";
  for (const ImageFormat& format : ImageFormats()) {
    // Each row closes with its own bar, as in "Bin Files (*.bin)|*.bin|", so the next pair can
    // follow directly.
    filter += std::string(format.label) + " Files (" + Pattern(format) + ")|" + Pattern(format) + "|";
  }
  return filter + "All Files (*.*)|*.*||";
}

std::string UnsupportedImageFormatMessage() {
  return "Only " + Joined("/", [](const ImageFormat& format) { return std::string(format.label); }) + " file suported.";
}

std::string ImageFormatExtensions() {
  return Joined(", ", [](const ImageFormat& format) { return std::string(format.extension); });
}

std::string ImageFormatDescriptions() {
  return Joined(", ", [](const ImageFormat& format) { return std::string(format.description); });
}

}  // namespace quillon
