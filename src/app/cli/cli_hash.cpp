/*
 * Prints the MD5 digest of one file or string, and runs MD5 lists in generate or verify mode. Both
 * commands check their arguments before touching a file, then write a bare result, the digest or
 * the count, to standard output. Errors and status texts go to standard error, so a script can
 * read the result alone.
 */
#include "app/cli/cli_hash.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hash/md5_hasher.h"
#include "hash/md5_list.h"
#include "platform/paths.h"
#include "platform/seconds_clock.h"
#include "platform/text_target.h"

namespace quillon::cli {

namespace {

// Status texts of a list run, one line each on standard error.
class StderrTextTarget final : public TextTarget {
 public:
  void SetText(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  void ShowNow() override { std::fflush(stderr); }
};

// Just these two spellings of each name are accepted; "Ansi" gives nothing and becomes a usage
// error.
std::optional<TextEncoding> ParseEncoding(const std::string& word) {
  if (word == "ansi" || word == "ANSI") return TextEncoding::Ansi;
  if (word == "unicode" || word == "Unicode") return TextEncoding::Unicode;
  return std::nullopt;
}

}  // namespace

int RunMd5Command(CliEnvironment&, const CommandArgs& args) {
  std::optional<std::string> file;
  std::optional<std::string> text;
  TextEncoding encoding = TextEncoding::Ansi;
  std::optional<std::string> codePage;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An option that is the last word has no value, so it misses its own branch and is reported as
    // an unexpected argument.
    const bool hasValue = i + 1 < args.size();
    if (word == "--text" && hasValue) {
      text = args[++i];
    } else if (word == "--encoding" && hasValue) {
      const auto parsed = ParseEncoding(args[++i]);
      if (!parsed) return UsageError("md5: --encoding is ansi or unicode");
      encoding = *parsed;
    } else if (word == "--code-page" && hasValue) {
      codePage = args[++i];
      if (!CodePage::IsKnown(*codePage)) return UsageError("md5: unknown code page: " + *codePage);
    } else if (word.starts_with("--") || file) {
      return UsageError("md5: unexpected argument: " + word);
    } else {
      file = word;
    }
  }
  // Equal means both or neither was given. The test is on presence, not content, so --text "" is
  // accepted and hashes the empty string.
  if (file.has_value() == text.has_value()) return UsageError("md5: give either FILE or --text STRING");

  Md5Hasher hasher = codePage ? Md5Hasher(CodePage(*codePage)) : Md5Hasher();
  std::optional<std::string> digest;
  if (text) {
    digest = hasher.HashText(*text, encoding);
  } else {
    std::error_code ignored;
    const std::filesystem::path path = PathFromUtf8(*file);
    std::ifstream stream;
    // Some standard libraries open a directory without an error, so directories are ruled out
    // first; the stream then stays closed and the path is reported as unreadable. Binary mode
    // keeps line ends from being translated, which would change the digest.
    if (!std::filesystem::is_directory(path, ignored)) stream.open(path, std::ios::binary);
    if (stream.is_open()) digest = hasher.HashFile(stream);
    if (!digest) {
      std::fprintf(stderr, "quillon-cli: md5: cannot read %s\n", file->c_str());
      return kExitFailed;
    }
  }
  std::printf("%s\n", digest->c_str());
  return kExitOk;
}

int RunMd5ListCommand(CliEnvironment& env, const CommandArgs& args) {
  if (args.size() != 4) return UsageError("md5list: generate|verify blocks|lines DATA LIST");
  ListMode mode{};
  if (args[0] == "generate") {
    mode = ListMode::Generate;
  } else if (args[0] == "verify") {
    mode = ListMode::Verify;
  } else {
    return UsageError("md5list: the mode is generate or verify");
  }
  // Has to be checked here, because the call below treats each kind other than "blocks" as lines.
  if (args[1] != "blocks" && args[1] != "lines") return UsageError("md5list: the list kind is blocks or lines");

  StderrTextTarget status;
  SteadySecondsClock clock;
  const ListRunSeams seams{status, env.prompter(), clock};
  const std::uint32_t count = args[1] == "blocks"
                                  ? RunBlockList(PathFromUtf8(args[2]), PathFromUtf8(args[3]), mode, seams)
                                  : RunLineList(PathFromUtf8(args[2]), PathFromUtf8(args[3]), mode, seams);
  std::printf("%u\n", count);
  return count > 0 ? kExitOk : kExitFailed;
}

}  // namespace quillon::cli
