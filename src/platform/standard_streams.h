#pragma once

// Standard output and standard error carry the same bytes on every system: an export written to standard output is
// the file Linux writes, and a log line is UTF-8, in a file, in a pipe or on a console.
namespace quillon {

// While it lives: on Windows, standard output and error in binary mode (text mode would turn every LF into CR LF,
// so an exported file would differ from the one written to disk), and a console they show on switched to UTF-8 so
// that Chinese log lines are readable; the console's own code page is put back when it ends, for the programs run
// after this one in the same window. Nothing on Linux. A program's main makes one before it writes anything.
class Utf8StandardStreams {
 public:
  Utf8StandardStreams();
  ~Utf8StandardStreams();
  Utf8StandardStreams(const Utf8StandardStreams&) = delete;
  Utf8StandardStreams& operator=(const Utf8StandardStreams&) = delete;

 private:
  unsigned int consoleCodePageToRestore_ = 0;  // 0: nothing to put back
};

}  // namespace quillon
