#include "hash/md5_hasher.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "hash/text_bytes.h"
#include "platform/text_format.h"

namespace quillon {

namespace {

// Progress is examined every 20 480 bytes of a file (ten reads of 2 KiB on the machines the lists were first made
// on); the percentages shown are those of these checkpoints whatever the read size.
constexpr std::uint64_t kProgressStep = 20480;
// Files are read in large chunks straight into one buffer: few system calls, no per-byte copies. A whole number of
// checkpoints and of 64-byte blocks, so only the very last chunk can leave a partial block.
constexpr std::size_t kReadChunk = 4 * kProgressStep;
static_assert(kReadChunk % 64 == 0 && kReadChunk % kProgressStep == 0);

// Length of the stream and its current position; nothing when the stream cannot be positioned.
struct StreamExtent {
  std::uint64_t position;
  std::uint64_t length;
};

std::optional<StreamExtent> MeasureStream(std::istream& file) {
  file.clear();  // an earlier read that hit the end must not stop this one
  const std::istream::pos_type position = file.tellg();
  if (position == std::istream::pos_type(-1)) return std::nullopt;
  file.seekg(0, std::ios::end);
  const std::istream::pos_type end = file.tellg();
  file.seekg(position);
  if (end == std::istream::pos_type(-1) || !file) return std::nullopt;
  return StreamExtent{static_cast<std::uint64_t>(static_cast<std::streamoff>(position)),
                      static_cast<std::uint64_t>(static_cast<std::streamoff>(end))};
}

int ElapsedSeconds(SecondsClock& clock, std::int64_t start) { return static_cast<int>(clock.NowSeconds() - start); }

}  // namespace

std::string DigestText(const Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kDigits[digest[i] >> 4];
    text[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  return text;
}

bool SameDigestText(std::string_view first, std::string_view second) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(first, second, [&](char a, char b) { return lower(a) == lower(b); });
}

std::string Md5Hasher::HashBuffer(const void* data, std::size_t length) {
  state_ = kMd5InitialState;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const std::size_t whole = length / 64;
  if (whole > 0) Md5Transform(state_, bytes, whole);
  return Finish(bytes + whole * 64, length % 64, length);
}

std::string Md5Hasher::HashText(std::string_view text, TextEncoding encoding) {
  const std::string bytes =
      encoding == TextEncoding::Unicode ? Utf16LeBytes(text) : AnsiBytes(text, ansiCodePage_);
  return HashBuffer(bytes.data(), bytes.size());
}

std::optional<std::string> Md5Hasher::HashFile(std::istream& file) {
  const auto extent = MeasureStream(file);
  if (!extent) return std::nullopt;
  file.seekg(0);
  return HashStream(file, extent->length, nullptr);
}

std::optional<std::string> Md5Hasher::HashFile(std::istream& file, TextTarget& progress, SecondsClock& clock) {
  const auto extent = MeasureStream(file);
  if (!extent) return std::nullopt;
  file.seekg(0);
  const FileProgress report{progress, clock};
  return HashStream(file, extent->length, &report);
}

std::optional<std::string> Md5Hasher::HashFileRange(std::istream& file, std::uint32_t count) {
  const auto extent = MeasureStream(file);
  if (!extent) return std::nullopt;
  const std::uint64_t available = extent->length > extent->position ? extent->length - extent->position : 0;
  return HashStream(file, std::min<std::uint64_t>(count, available), nullptr);
}

std::optional<std::string> Md5Hasher::HashStream(std::istream& file, std::uint64_t count,
                                                 const FileProgress* progress) {
  state_ = kMd5InitialState;
  std::int64_t start = 0;
  if (progress != nullptr) {
    ShowText(progress->target, "0%");
    start = progress->clock.NowSeconds();
  }
  const std::size_t bufferSize = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, count));
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
  std::uint64_t consumed = 0;
  std::uint64_t nextCheckpoint = kProgressStep;
  std::uint64_t lastPercent = 0;
  std::size_t lastRead = 0;
  std::size_t tailLength = 0;
  while (consumed < count) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, count - consumed));
    file.read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(wanted));
    if (static_cast<std::size_t>(file.gcount()) != wanted) return std::nullopt;
    Md5Transform(state_, buffer.get(), wanted / 64);
    consumed += wanted;
    lastRead = wanted;
    tailLength = wanted % 64;  // not 0 only in the last chunk: every other chunk is a whole number of blocks
    if (progress == nullptr) continue;
    // HashFile reads from offset 0 to the end, so the bytes consumed are the file position.
    for (; nextCheckpoint <= consumed && nextCheckpoint < count; nextCheckpoint += kProgressStep) {
      const std::uint64_t percent = nextCheckpoint * 100 / count;
      if (percent > lastPercent) {
        lastPercent = percent;
        ShowText(progress->target, StrFormat("%d%%, %ds", static_cast<int>(percent),
                                             ElapsedSeconds(progress->clock, start)));
      }
    }
  }
  std::string text = Finish(buffer.get() + (lastRead - tailLength), tailLength, count);
  if (progress != nullptr) {
    ShowText(progress->target, StrFormat("100%%, %ds", ElapsedSeconds(progress->clock, start)));
  }
  return text;
}

std::string Md5Hasher::Finish(const std::uint8_t* tail, std::size_t tailLength, std::uint64_t totalLength) {
  // The tail, one 0x80 byte, zeros, and the message length in bits as a 64-bit little-endian number at the end of
  // the last block; a second block is needed when fewer than 9 bytes are left after the tail.
  std::uint8_t last[128] = {};
  if (tailLength > 0) std::memcpy(last, tail, tailLength);
  last[tailLength] = 0x80;
  const std::size_t blocks = tailLength < 56 ? 1 : 2;
  const std::uint64_t bitLength = totalLength * 8;
  for (std::size_t i = 0; i < 8; ++i) {
    last[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
  }
  Md5Transform(state_, last, blocks);

  Md5Digest digest{};
  for (std::size_t word = 0; word < 4; ++word) {
    for (std::size_t i = 0; i < 4; ++i) {
      digest[word * 4 + i] = static_cast<std::uint8_t>(state_[word] >> (8 * i));
    }
  }
  return DigestText(digest);
}

}  // namespace quillon
