#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// Writing a file so that nothing good is ever lost: the new content goes to a temporary file beside the target,
// which is flushed to disk and renamed over the target only when it is complete; then the folder is flushed too
// (on Windows, where a folder cannot be flushed, the rename itself is written through before it returns).
// Until the rename the target keeps its old content (or stays absent), and a write that fails part-way (disk full,
// file size limit, read-only medium) removes the temporary file again, leaving the folder exactly as it was.
//
// An existing target keeps its permissions (and its owner, where this process may set it; on Windows its hidden,
// system and archive marks); a symbolic link is followed, and the file it names is replaced. A new target gets the
// permissions a newly created file gets.
namespace quillon {

class DurableFileWriter {
 public:
  explicit DurableFileWriter(std::filesystem::path target);
  ~DurableFileWriter();  // abandons an uncommitted write
  DurableFileWriter(const DurableFileWriter&) = delete;
  DurableFileWriter& operator=(const DurableFileWriter&) = delete;

  // Creates the temporary file. False (see Error) when the target is a folder or the temporary file cannot be
  // created; nothing was changed then.
  [[nodiscard]] bool Open();
  // The temporary file as a C stream, for writers that produce their text piece by piece; null before Open and
  // after Commit or Abandon. Whatever goes wrong on it is found by Commit.
  std::FILE* Stream() { return stream_; }
  // Appends bytes; false after a failure (the reason is kept for Error).
  [[nodiscard]] bool Write(std::string_view bytes);
  // Flushes the content to disk and renames it over the target. False when any step failed, the earlier writes
  // included; the temporary file is then removed and the target is as it was. The one exception is a folder that
  // cannot be flushed after the rename: the new content is then in place, but false tells that a crash might
  // still bring the old one back.
  [[nodiscard]] bool Commit();
  // Drops the temporary file; the target stays as it was.
  void Abandon();
  // A writer on Stream() gave up: keeps the reason of the stream's last failure (errno) and abandons.
  void AbandonAfterStreamFailure();

  // Why the first failing step failed, such as "No space left on device"; empty while all went well.
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Target() const { return target_; }

 private:
  // Records the first failure: Fail with the C library's reason (errno), FailWith with one already in words.
  // Both give false, so that a step ends with `return Fail(...)`; the value carries nothing else to check.
  bool Fail(const char* step);
  bool FailWith(const char* step, const std::string& reason);
  // Commit without a stream: records "not open" unless a failure was recorded first; false.
  bool NotOpen();
  // Hands the stream's buffered bytes to the system: false after recording why (or when a failure came first).
  [[nodiscard]] bool FlushStream();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::FILE* stream_ = nullptr;
  bool failed_ = false;
  bool keepMode_ = false;  // the target existed: its permissions and owner are carried over
  unsigned keptMode_ = 0;  // permission bits; on Windows the file attributes
  unsigned keptUid_ = 0;
  unsigned keptGid_ = 0;
  std::string error_;
};

// Writes `bytes` as the whole content of `path` through a DurableFileWriter, creating the file when it does not
// exist. False when it failed; `error` (when given) then receives the reason, and the file is as it was.
[[nodiscard]] bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                                    std::string* error = nullptr);

// A process whose file size limit is reached is ended by a signal unless it is ignored; with it ignored, the
// write fails with "File too large" and can be reported like any other failed write. Called once at start-up.
void IgnoreFileSizeLimitSignal();

}  // namespace quillon
