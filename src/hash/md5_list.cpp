#include "hash/md5_list.h"

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "hash/md5_hasher.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::uint32_t kBlockSize = 256;

// Messages that end with a path ("...: \r\n\r\n%s"), by the text before the path.
constexpr const char* kDataNotFound = "File not found: \r\n\r\n";
constexpr const char* kBlockListNotFound = "Hash verification fails: MD5 file not found: \r\n\r\n";
constexpr const char* kLineListNotFound = "Verification fails: MD5 file not found: \r\n\r\n";
// Failures the file layer reports other than at opening; shared by both kinds of list.
constexpr const char* kListNotCreated = "Hash generation fails: MD5 file cannot be created: \r\n\r\n";
constexpr const char* kListIsData = "Hash generation fails: MD5 file is the data file itself: \r\n\r\n";
constexpr const char* kListNotWritten = "Hash generation fails: MD5 file cannot be written: \r\n\r\n";
constexpr const char* kDataNotRead = "File cannot be read: \r\n\r\n";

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
      listOut_.open(listPath_, std::ios::binary | std::ios::trunc);
      if (!listOut_) return Refuse(kListNotCreated, listPath_);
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
  bool Record(const std::string& digest, std::string& reference) {
    if (mode_ == ListMode::Generate) {
      listOut_ << digest << "\r\n";
      return static_cast<bool>(listOut_);
    }
    if (!ReadLine(listIn_, reference)) reference.clear();
    return SameDigestText(reference, digest);
  }

  bool Generating() const { return mode_ == ListMode::Generate; }
  bool WriteFailed() { return mode_ == ListMode::Generate && !listOut_.flush(); }
  // Verify: bytes after the last line needed, an empty line included.
  bool ListHasMore() { return listIn_.peek() != std::ifstream::traits_type::eof(); }

  void Message(const std::string& text) { seams_.prompter.ShowMessage(text); }
  void Status(const std::string& text) { ShowText(seams_.status, text); }
  void Outcome(bool ok) { Status(StrFormat("%s, %ds", ok ? "√" : "X", Elapsed())); }
  void Done() { Status(StrFormat("100%%, %ds", Elapsed())); }

  // Read or write failure in the middle of the run.
  std::uint32_t FileError(const char* prefix, const std::filesystem::path& path) {
    Message(prefix + path.string());
    Outcome(false);
    return 0;
  }

  const std::filesystem::path& DataPath() const { return dataPath_; }
  const std::filesystem::path& ListPath() const { return listPath_; }
  const ListRunSeams& Seams() const { return seams_; }

  // Reads one line, dropping its LF and a CR right before it; the last line may lack its LF.
  // Adds the bytes taken (line end included) to `consumed` when given.
  static bool ReadLine(std::istream& in, std::string& line, std::uint64_t* consumed = nullptr) {
    if (!std::getline(in, line)) return false;
    const bool endedByLf = !in.eof();
    if (consumed != nullptr) *consumed += line.size() + (endedByLf ? 1 : 0);
    if (endedByLf && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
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
    Message(prefix + path.string());
    return false;
  }

  std::filesystem::path dataPath_;
  std::filesystem::path listPath_;
  ListMode mode_;
  const ListRunSeams& seams_;
  std::ifstream data_;
  std::ifstream listIn_;
  std::ofstream listOut_;
  std::uint64_t dataLength_ = 0;
  std::int64_t start_ = 0;
};

}  // namespace

std::uint32_t RunBlockList(const std::filesystem::path& dataPath, const std::filesystem::path& listPath,
                           ListMode mode, const ListRunSeams& seams) {
  ListRun run(dataPath, listPath, mode, seams);
  if (!run.Open(kBlockListNotFound)) return 0;
  run.Start();
  Md5Hasher hasher(seams.ansi);
  std::uint32_t count = 0;
  std::uint64_t position = 0;
  while (position < run.DataLength()) {
    const std::optional<std::string> digest = hasher.HashFileRange(run.Data(), kBlockSize);
    if (!digest) return run.FileError(kDataNotRead, dataPath);
    position += std::min<std::uint64_t>(kBlockSize, run.DataLength() - position);
    std::string reference;
    if (!run.Record(*digest, reference)) {
      if (run.Generating()) return run.FileError(kListNotWritten, listPath);
      run.Message(StrFormat(
          "Hash verification fails: \n\n %s\n\n line \t= %u\n data_pos \t= %llu\n md5_computed \t= %s\n "
          "md5_reference \t= %s\n",
          dataPath.string().c_str(), count + 1, static_cast<unsigned long long>(count) * kBlockSize,
          digest->c_str(), reference.c_str()));
      // Also when the block is not the last one: a stale "√" from an earlier run must not stay beside the file.
      run.Outcome(false);
      return 0;
    }
    ++count;
  }
  if (run.WriteFailed()) return run.FileError(kListNotWritten, listPath);
  if (run.Generating()) {
    run.Done();
    return count;
  }
  if (run.ListHasMore()) {
    run.Message(StrFormat(
        "Hash verification fails: There are more MD5s than required (%u) in MD5 file: \r\n\r\n%s", count,
        listPath.string().c_str()));
    run.Outcome(false);
    return 0;
  }
  run.Outcome(true);
  return count;
}

std::uint32_t RunLineList(const std::filesystem::path& dataPath, const std::filesystem::path& listPath,
                          ListMode mode, const ListRunSeams& seams) {
  ListRun run(dataPath, listPath, mode, seams);
  if (!run.Open(kLineListNotFound)) return 0;
  if (run.DataLength() == 0) return 0;
  run.Start();
  Md5Hasher hasher(seams.ansi);
  bool ok = true;
  std::uint32_t count = 0;
  std::uint64_t position = 0;
  std::uint64_t lastPercent = 0;
  std::string line;
  while (ListRun::ReadLine(run.Data(), line, &position)) {
    const std::string digest = hasher.HashBuffer(line.data(), line.size());
    std::string reference;
    if (!run.Record(digest, reference)) {
      if (run.Generating()) return run.FileError(kListNotWritten, listPath);
      const std::string shown = seams.ansi.ToUtf8(line).value_or(line);
      run.Message(StrFormat(
          "Hash verification fails. \n\n %s\n\n line \t= %u\n string \t= %s\n md5_computed \t= %s\n "
          "md5_reference \t= %s\n",
          dataPath.string().c_str(), count + 1, shown.c_str(), digest.c_str(), reference.c_str()));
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
  if (ok && run.Data().bad()) return run.FileError(kDataNotRead, dataPath);
  if (run.WriteFailed()) return run.FileError(kListNotWritten, listPath);
  if (run.Generating()) {
    run.Done();
    return count;
  }
  if (ok && run.ListHasMore()) {
    run.Message(StrFormat("Verification fails: There are more MD5s than required (%u) in MD5 file: \r\n\r\n%s",
                          count, listPath.string().c_str()));
    ok = false;
  }
  run.Outcome(ok);
  return ok ? count : 0;
}

}  // namespace quillon
