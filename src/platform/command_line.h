#pragma once

#include <string>
#include <vector>

// A program's arguments as UTF-8 text, whatever the system hands over: on Windows `argv` holds them in the ANSI
// code page (a Chinese folder name arrives as "???"), so they are read again from the wide command line there.
namespace quillon {

// The arguments after the program's name, in UTF-8. On Linux `argv` as it is (bytes, UTF-8 or not).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace quillon
