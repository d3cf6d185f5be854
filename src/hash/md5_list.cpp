#include "hash/md5_list.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "hash/md5_builder.h"
#include "hash/md5_hasher.h"
#include "platform/durable_file.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::uint32_t kBlockSize = 256;
// A binary data file is read front to back in chunks of this size, each read once and its blocks digested from
// memory: one read per chunk and no seeking, so a list costs about what digesting the file once costs. A whole
// number of blocks, so that no block spans two chunks.
constexpr std::size_t kBlockChunk = 1024 * 1024;
static_assert(kBlockChunk % kBlockSize == 0);

// Messages that end with a path ("...: \r\n\r\n%s"), by the text before the path.
constexpr const char* kDataNotFound = "File not found: \r\n\r\n";
constexpr const char* kBlockListNotFound = "Hash verification fails: MD5 file not found: \r\n\r\n";
constexpr const char* kLineListNotFound = "Verification fails: MD5 file not found: \r\n\r\n";
// Failures the file layer reports other than at opening; shared by both kinds of list.
constexpr const char* kListNotCreated = "Hash generation fails: MD5 file cannot be created: \r\n\r\n";
constexpr const char* kListIsData = "Hash generation fails: MD5 file is the data file itself: \r\n\r\n";
constexpr const char* kListNotWritten =
    "Hash generation fails: MD5 file cannot be written; it was left as it was: \r\n\r\n";
constexpr const char* kDataNotRead = "File cannot be read: \r\n\r\n";

// A list line holds a digest of 32 characters (and a CR before its LF); reading stops at once beyond that.
constexpr std::size_t kListLineLimit = 34;
// Messages quote at most this much of a line.
constexpr std::size_t kListQuoteLength = 40;

// The bytes of a file, read in chunks.
class ByteSource {
 public:
  explicit ByteSource(std::istream& in) : in_(in), chunk_(64 * 1024) {}
  // The next byte, or -1 at the end of the file or after a read error (see Failed).
  int Next() {
    if (begin_ == end_) {
      if (done_) return -1;
      in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
      begin_ = 0;
      end_ = static_cast<std::size_t>(in_.gcount());
      if (end_ < chunk_.size()) done_ = true;
      if (end_ == 0) return -1;
    }
    return static_cast<unsigned char>(chunk_[begin_++]);
  }
  bool Failed() const { return in_.bad(); }

 private:
  std::istream& in_;
  std::vector<char> chunk_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool done_ = false;
};

// One line of a text data file, digested as it is read, so that a line of any length costs no memory: its digest,
// the start of it for a message, and whether it is longer than that start.
struct DigestedLine {
  std::string digest;
  std::string head;
  bool cut = false;
};

// Reads the next line: ended by LF, a CR right before the LF dropped, the last line may lack its LF. Adds the bytes
// taken (line end included) to `position`. False at the end of the file.
bool ReadDigestedLine(ByteSource& source, Md5Builder& md5, DigestedLine& line, std::uint64_t& position) {
  line.head.clear();
  line.cut = false;
  char piece[4096];
  std::size_t pieceLength = 0;
  bool any = false;
  bool pendingCr = false;
  const auto add = [&](char c) {
    if (line.head.size() < kListQuoteLength) {
      line.head.push_back(c);
    } else {
      line.cut = true;
    }
    piece[pieceLength++] = c;
    if (pieceLength == sizeof piece) {
      md5.Add(piece, pieceLength);
      pieceLength = 0;
    }
  };
  for (int c = source.Next(); c >= 0; c = source.Next()) {
    any = true;
    ++position;
    if (c == '\n') {
      pendingCr = false;
      break;
    }
    if (pendingCr) add('\r');
    pendingCr = c == '\r';
    if (!pendingCr) add(static_cast<char>(c));
  }
  if (pendingCr) add('\r');  // a CR at the very end of the file, without LF after it, belongs to the line
  md5.Add(piece, pieceLength);
  line.digest = md5.Finish();
  return any;
}

// One run's open files and its outputs.
class ListRun {
 public:
  ListRun(const std::filesystem::path& dataPath, const std::filesystem::path& listPath, ListMode mode,
          const ListRunSeams& seams)
      : dataPath_(dataPath), listPath_(listPath), mode_(mode), seams_(seams) {}

  // Opens the data file (binary; text lines are split by ReadLine) and opens or creates the list. On failure shows
  // "X, 0s" and the message, and returns false; an existing list is then untouched.
  bool Open(const char* listNotFound) {
    std::error_code ignored;
    if (mode_ == ListMode::Generate && listPath_.has_parent_path()) {
      std::filesystem::create_directories(listPath_.parent_path(), ignored);  // a failure shows when creating
    }
    if (!OpenForReading(dataPath_, data_)) return Refuse(kDataNotFound, dataPath_);
    if (mode_ == ListMode::Verify) {
      if (!OpenForReading(listPath_, listIn_)) return Refuse(listNotFound, listPath_);
    } else {
      // Creating the list empties it; were it the data file, the data would be lost.
      if (std::filesystem::equivalent(dataPath_, listPath_, ignored)) return Refuse(kListIsData, listPath_);
      // The new list goes beside the old one and replaces it only when complete.
      listOut_ = std::make_unique<DurableFileWriter>(listPath_);
      if (!listOut_->Open()) return Refuse(kListNotCreated, listPath_);
    }
    data_.seekg(0, std::ios::end);
    const std::streamoff end = data_.tellg();
    data_.seekg(0);
    if (end < 0 || !data_) return Refuse(kDataNotRead, dataPath_);
    dataLength_ = static_cast<std::uint64_t>(end);
    return true;
  }

  std::uint64_t DataLength() const { return dataLength_; }
  std::ifstream& Data() { return data_; }

  void Start() { start_ = seams_.clock.NowSeconds(); }
  int Elapsed() { return static_cast<int>(seams_.clock.NowSeconds() - start_); }

  // Generate: writes the digest as the next line. Verify: reads the next line into `reference` and compares.
  // False on a mismatch, a missing line or a failed write.
  [[nodiscard]] bool Record(const std::string& digest, std::string& reference) {
    if (mode_ == ListMode::Generate) return listOut_->Write(digest + "\r\n");
    bool cut = false;
    if (!ReadListLine(listIn_, reference, cut)) reference.clear();
    const bool same = !cut && SameDigestText(reference, digest);
    if (!same) reference = QuotedPrefix(reference, kListQuoteLength, cut);
    return same;
  }

  bool Generating() const { return mode_ == ListMode::Generate; }
  // Generate: puts the complete list in place of the old one. False when that failed; the old list is then intact.
  [[nodiscard]] bool Commit() { return mode_ != ListMode::Generate || listOut_->Commit(); }
  // Verify: bytes after the last line needed, an empty line included.
  bool ListHasMore() { return listIn_.peek() != std::ifstream::traits_type::eof(); }

  void Message(const std::string& text) { seams_.prompter.ShowMessage(text); }
  void Status(const std::string& text) { ShowText(seams_.status, text); }
  void Outcome(bool ok) { Status(StrFormat("%s, %ds", ok ? "√" : "X", Elapsed())); }
  void Done() { Status(StrFormat("100%%, %ds", Elapsed())); }

  // Read or write failure in the middle of the run. A list being generated is dropped: the old one stays.
  std::uint32_t FileError(const char* prefix, const std::filesystem::path& path) {
    if (listOut_) listOut_->Abandon();
    Message(prefix + Utf8FromPath(path));
    Outcome(false);
    return 0;
  }

  // Reads one list line, dropping its LF and a CR right before it; the last line may lack its LF. A line longer
  // than a digest is not read on: `cut` tells so, and `line` holds its start.
  static bool ReadListLine(std::istream& in, std::string& line, bool& cut) {
    line.clear();
    cut = false;
    std::streambuf& buffer = *in.rdbuf();
    using Traits = std::istream::traits_type;
    for (Traits::int_type c = buffer.sbumpc(); !Traits::eq_int_type(c, Traits::eof()); c = buffer.sbumpc()) {
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line.push_back(Traits::to_char_type(c));
      if (line.size() > kListLineLimit) {
        cut = true;
        return true;
      }
    }
    return !line.empty();
  }

 private:
  static bool OpenForReading(const std::filesystem::path& path, std::ifstream& stream) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return false;  // opens on Linux, but reads nothing
    stream.open(path, std::ios::binary);
    return stream.is_open();
  }

  bool Refuse(const char* prefix, const std::filesystem::path& path) {
    Status("X, 0s");
    Message(prefix + Utf8FromPath(path));
    return false;
  }

  std::filesystem::path dataPath_;
  std::filesystem::path listPath_;
  ListMode mode_;
  const ListRunSeams& seams_;
  std::ifstream data_;
  std::ifstream listIn_;
  std::unique_ptr<DurableFileWriter> listOut_;
  std::uint64_t dataLength_ = 0;
  std::int64_t start_ = 0;
};

}  // namespace

std::uint32_t RunBlockList(const std::filesystem::path& dataPath, const std::filesystem::path& listPath, ListMode mode,
                           const ListRunSeams& seams) {
  ListRun run(dataPath, listPath, mode, seams);
  if (!run.Open(kBlockListNotFound)) return 0;
  run.Start();
  Md5Hasher hasher(seams.ansi);
  const auto chunkSize = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockChunk, run.DataLength()));
  const auto chunk = std::make_unique_for_overwrite<char[]>(chunkSize);
  std::uint32_t count = 0;
  for (std::uint64_t position = 0; position < run.DataLength();) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, run.DataLength() - position));
    // A read that comes up short (the file shrank or failed) ends the run: no list of part of a file.
    run.Data().read(chunk.get(), static_cast<std::streamsize>(wanted));
    if (static_cast<std::size_t>(run.Data().gcount()) != wanted) return run.FileError(kDataNotRead, dataPath);
    position += wanted;
    for (std::size_t offset = 0; offset < wanted; offset += kBlockSize) {
      const std::string digest =
          hasher.HashBuffer(chunk.get() + offset, std::min<std::size_t>(kBlockSize, wanted - offset));
      std::string reference;
      if (!run.Record(digest, reference)) {
        if (run.Generating()) return run.FileError(kListNotWritten, listPath);
        run.Message(
            StrFormat("Hash verification fails: \n\n %s\n\n line \t= %u\n data_pos \t= %llu\n md5_computed \t= %s\n "
                      "md5_reference \t= %s\n",
                      Utf8FromPath(dataPath).c_str(), count + 1, static_cast<unsigned long long>(count) * kBlockSize,
                      digest.c_str(), reference.c_str()));
        // Also when the block is not the last one: a stale "√" from an earlier run must not stay beside the file.
        run.Outcome(false);
        return 0;
      }
      ++count;
    }
  }
  if (!run.Commit()) return run.FileError(kListNotWritten, listPath);
  if (run.Generating()) {
    run.Done();
    return count;
  }
  if (run.ListHasMore()) {
    run.Message(StrFormat("Hash verification fails: There are more MD5s than required (%u) in MD5 file: \r\n\r\n%s",
                          count, Utf8FromPath(listPath).c_str()));
    run.Outcome(false);
    return 0;
  }
  run.Outcome(true);
  return count;
}

std::uint32_t RunLineList(const std::filesystem::path& dataPath, const std::filesystem::path& listPath, ListMode mode,
                          const ListRunSeams& seams) {
  ListRun run(dataPath, listPath, mode, seams);
  if (!run.Open(kLineListNotFound)) return 0;
  if (run.DataLength() == 0) {
    // Generate: the list of no lines is the empty list, and one that could not be put in place is reported.
    if (!run.Commit()) return run.FileError(kListNotWritten, listPath);
    return 0;
  }
  run.Start();
  Md5Builder md5;
  ByteSource data(run.Data());
  bool ok = true;
  std::uint32_t count = 0;
  std::uint64_t position = 0;
  std::uint64_t lastPercent = 0;
  DigestedLine line;
  while (ReadDigestedLine(data, md5, line, position)) {
    std::string reference;
    if (!run.Record(line.digest, reference)) {
      if (run.Generating()) return run.FileError(kListNotWritten, listPath);
      const std::string head = seams.ansi.ToUtf8(line.head).value_or(line.head);
      run.Message(
          StrFormat("Hash verification fails. \n\n %s\n\n line \t= %u\n string \t= %s\n md5_computed \t= %s\n "
                    "md5_reference \t= %s\n",
                    Utf8FromPath(dataPath).c_str(), count + 1, QuotedPrefix(head, kListQuoteLength, line.cut).c_str(),
                    line.digest.c_str(), reference.c_str()));
      ok = false;
      break;
    }
    ++count;
    if (count % 1000 == 0) {
      const std::uint64_t percent = position * 100 / run.DataLength();
      if (percent > lastPercent) {
        lastPercent = percent;
        run.Status(StrFormat("%d%%, %ds", static_cast<int>(percent), run.Elapsed()));
      }
    }
  }
  if (ok && data.Failed()) return run.FileError(kDataNotRead, dataPath);
  if (!run.Commit()) return run.FileError(kListNotWritten, listPath);
  if (run.Generating()) {
    run.Done();
    return count;
  }
  if (ok && run.ListHasMore()) {
    run.Message(StrFormat("Verification fails: There are more MD5s than required (%u) in MD5 file: \r\n\r\n%s", count,
                          Utf8FromPath(listPath).c_str()));
    ok = false;
  }
  run.Outcome(ok);
  return ok ? count : 0;
}

}  // namespace quillon
