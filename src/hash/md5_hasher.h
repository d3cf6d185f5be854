#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hash/md5_core.h"
#include "platform/seconds_clock.h"
#include "platform/text_target.h"
#include "platform/code_page.h"

// MD5 digests (RFC 1321) in one textual form, the DigestText: the 16 digest bytes as 32 lowercase hexadecimal
// digits, no separators. Every digest the tool shows, logs or stores comes from here.
//
// Usage: a local Md5Hasher per caller; every call is one whole digest (no init/update/final for callers):
//   Md5Hasher hasher(codePage);
//   std::string text = hasher.HashBuffer(image.Data(), image.UsedSize());
//   std::ifstream file(path, std::ios::binary);
//   std::optional<std::string> digest = hasher.HashFile(file);   // nothing when the file could not be read
namespace quillon {

// The bytes HashText digests. The names shown to the user are "ANSI" and "Unicode".
enum class TextEncoding {
  Ansi,     // the text in the configured 8-bit code page; characters it cannot hold become '?'
  Unicode,  // UTF-16 code units, low byte first, no byte-order mark, no terminating zero
};

using Md5Digest = std::array<std::uint8_t, 16>;

// The 16 bytes as 32 lowercase hexadecimal digits ("%02x" each).
std::string DigestText(const Md5Digest& digest);

// True when two digest texts are equal apart from letter case (how stored digests are compared everywhere).
bool SameDigestText(std::string_view first, std::string_view second);

class Md5Hasher {
 public:
  // ANSI text is converted through the locale's code page.
  Md5Hasher() = default;
  // ANSI text is converted through `ansiCodePage` (the configured code page, e.g. GBK).
  explicit Md5Hasher(CodePage ansiCodePage) : ansiCodePage_(std::move(ansiCodePage)) {}

  // Every call below starts a fresh digest, so one object serves any number of calls.

  // Digest of exactly `length` bytes at `data` (data may be null when length is 0).
  std::string HashBuffer(const void* data, std::size_t length);
  std::string HashBuffer(std::span<const std::uint8_t> bytes) { return HashBuffer(bytes.data(), bytes.size()); }

  // Digest of the text's bytes in `encoding` (`text` is UTF-8).
  std::string HashText(std::string_view text, TextEncoding encoding);

  // Digest of the whole file: the stream (opened in binary mode by the caller) is positioned at offset 0 first, and
  // is left after its last byte. Nothing when the stream cannot be positioned or a read comes up short (the file
  // shrank or failed); no partial digest is ever returned. Files of any length are digested in full.
  [[nodiscard]] std::optional<std::string> HashFile(std::istream& file);

  // HashFile with progress texts in `progress`: "0%" before the first read, then "%d%%, %ds" (whole percent of
  // the file, whole seconds since the start) each time the percentage has grown at one of the checkpoints every
  // 20 480 bytes while more data follows, and "100%%, %ds" after the last byte. Each text is shown at once.
  // After a failed read the last text shown stays.
  [[nodiscard]] std::optional<std::string> HashFile(std::istream& file, TextTarget& progress, SecondsClock& clock);

  // Digest of min(count, length - position) bytes from the stream's current position, which is left right after
  // the last byte digested. No progress texts. Nothing when the stream cannot be positioned or a read comes up short.
  [[nodiscard]] std::optional<std::string> HashFileRange(std::istream& file, std::uint32_t count);

 private:
  struct FileProgress {
    TextTarget& target;
    SecondsClock& clock;
  };

  // Digests `count` bytes read from the stream's position; progress texts when `progress` is given.
  [[nodiscard]] std::optional<std::string> HashStream(std::istream& file, std::uint64_t count,
                                                      const FileProgress* progress);
  // Pads the tail (fewer than 64 bytes) of a message of `totalLength` bytes, transforms it and forms the text.
  std::string Finish(const std::uint8_t* tail, std::size_t tailLength, std::uint64_t totalLength);

  CodePage ansiCodePage_;
  Md5State state_ = kMd5InitialState;
};

}  // namespace quillon
