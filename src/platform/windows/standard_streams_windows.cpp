#ifdef _WIN32

#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace quillon {

namespace {

constexpr std::size_t kConsoleBufferBytes = 64 * 1024;

// True when the standard handle is a console window rather than a file or a pipe.
bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  const HANDLE handle = ::GetStdHandle(standardHandle);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

Utf8StandardStreams::Utf8StandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // The C runtime hands an unbuffered stream to a console a byte at a time, and the console cannot put a character
  // together from the pieces of its UTF-8 sequence: a stream on a console gets a buffer, so that each flush (the
  // program flushes after every line or block it prints) reaches the console as whole characters.
  const bool outputIsConsole = IsConsole(STD_OUTPUT_HANDLE);
  const bool errorIsConsole = IsConsole(STD_ERROR_HANDLE);
  if (outputIsConsole) std::setvbuf(stdout, nullptr, _IOFBF, kConsoleBufferBytes);
  if (errorIsConsole) std::setvbuf(stderr, nullptr, _IOFBF, kConsoleBufferBytes);
  if (!outputIsConsole && !errorIsConsole) return;
  const UINT current = ::GetConsoleOutputCP();
  if (current != 0 && current != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8) != 0) consoleCodePageToRestore_ = current;
}

Utf8StandardStreams::~Utf8StandardStreams() {
  if (consoleCodePageToRestore_ == 0) return;
  // What is still buffered is shown in UTF-8 before the console goes back.
  std::fflush(stdout);
  std::fflush(stderr);
  ::SetConsoleOutputCP(consoleCodePageToRestore_);
}

}  // namespace quillon

#endif  // _WIN32
