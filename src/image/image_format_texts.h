#pragma once

#include <string>

// The texts that name the image file formats, built from the format registry (image_formats.h), so that a new format
// shows up in the file dialogs, the messages and the help texts as soon as it has its row.
namespace quillon {

// The file dialog filter of "打开文件" and "另存文件", as description|pattern pairs: all formats at once, each
// format alone, then all files ("*.hex, *.bin, *.hexbin|*.hex;*.bin;*.hexbin|Hex Files (*.hex)|*.hex|...").
std::string ImageFileFilter();

// The message of a file whose extension no format has ("Only Hex/Bin/HexBin file suported.").
std::string UnsupportedImageFormatMessage();

// The extensions, for help texts ("hex, bin, hexbin").
std::string ImageFormatExtensions();

// What the formats hold, for help texts ("Intel HEX, binary, HEXBIN").
std::string ImageFormatDescriptions();

}  // namespace quillon
