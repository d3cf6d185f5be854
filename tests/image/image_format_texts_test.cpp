// The file dialog's filter and the message of an unknown extension name every format of the registry, so that a new
// format is offered and named as soon as it has its row; the filter of today's formats keeps its text.
#include <gtest/gtest.h>

#include <string>

#include "image/image_format_texts.h"
#include "image/image_formats.h"

namespace quillon {
namespace {

TEST(ImageFormatTexts, FilterAndMessageNameEveryFormat) {
  const std::string filter = ImageFileFilter();
  const std::string allFormats = filter.substr(0, filter.find('|'));
  const std::string message = UnsupportedImageFormatMessage();
  for (const ImageFormat& format : ImageFormats()) {
    const std::string pattern = std::string("*.") + format.extension;
    EXPECT_NE(allFormats.find(pattern), std::string::npos) << pattern << " missing in: " << allFormats;
    const std::string own = std::string(format.label) + " Files (" + pattern + ")|" + pattern + "|";
    EXPECT_NE(filter.find(own), std::string::npos) << own << " missing in: " << filter;
    EXPECT_NE(message.find(format.label), std::string::npos) << format.label << " missing in: " << message;
    EXPECT_NE(ImageFormatExtensions().find(format.extension), std::string::npos) << format.extension;
    EXPECT_NE(ImageFormatDescriptions().find(format.description), std::string::npos) << format.description;
    // The row the filter offers is the row a chosen file of that pattern is read with.
    EXPECT_EQ(ImageFormatOf(std::string("image.") + format.extension), &format) << format.extension;
  }
  EXPECT_TRUE(filter.ends_with("|All Files (*.*)|*.*||")) << filter;
}

// The window's dialogs and the operator's messages are what they were before the texts came from the registry.
TEST(ImageFormatTexts, TodaysFormatsKeepTheirTexts) {
  EXPECT_EQ(ImageFileFilter(),
            "*.hex, *.bin, *.hexbin|*.hex;*.bin;*.hexbin|Hex Files (*.hex)|*.hex|Bin Files (*.bin)|*.bin|"
            "HexBin Files (*.hexbin)|*.hexbin|All Files (*.*)|*.*||");
  EXPECT_EQ(UnsupportedImageFormatMessage(), "Only Hex/Bin/HexBin file suported.");
  EXPECT_EQ(ImageFormatExtensions(), "hex, bin, hexbin");
  EXPECT_EQ(ImageFormatDescriptions(), "Intel HEX, binary, HEXBIN");
}

}  // namespace
}  // namespace quillon
