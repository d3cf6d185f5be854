#include "image/hexbin_file.h"

#include <algorithm>

#include "platform/text_format.h"

namespace quillon {

namespace {

constexpr std::size_t kHexbinQuoteLength = 80;
constexpr std::size_t kReadChunk = 1U << 20;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<std::string_view> SplitHexBinLine(std::string_view line) {
  const auto trimmed = [](char c) { return c == ',' || c == ' ' || c == '*'; };
  while (!line.empty() && trimmed(line.front())) line.remove_prefix(1);
  while (!line.empty() && trimmed(line.back())) line.remove_suffix(1);
  std::vector<std::string_view> tokens;
  if (line.empty()) return tokens;
  std::size_t tokenStart = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ',') {
      tokens.push_back(line.substr(tokenStart, i - tokenStart));
      ++i;
      while (i < line.size() && line[i] == ' ') ++i;  // the comma's blanks belong to it
      tokenStart = i;
    } else if (line[i] == ' ') {
      tokens.push_back(line.substr(tokenStart, i - tokenStart));
      tokenStart = ++i;
    } else {
      ++i;
    }
  }
  tokens.push_back(line.substr(tokenStart));
  return tokens;
}

std::optional<std::uint8_t> ReadHexBinToken(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && IsAsciiSpace(token[i])) ++i;
  if (i + 2 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X') &&
      DigitValue(token[i + 2]) >= 0) {
    i += 2;
  }
  unsigned value = 0;
  bool anyDigit = false;
  for (; i < token.size(); ++i) {
    const int digit = DigitValue(token[i]);
    if (digit < 0) break;
    anyDigit = true;
    value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFU;  // only the low 8 bits are kept
  }
  while (i < token.size() && IsAsciiSpace(token[i])) ++i;
  if (!anyDigit || i != token.size()) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

namespace {

// One value token, read character by character as ReadHexBinToken reads it whole: optional white space, an optional
// "0x" before a digit, digits (only the low 8 bits kept), optional white space. Keeps the token's start for a
// message, so a token of any length costs no memory.
class TokenScan {
 public:
  void Add(char c) {
    ++length_;
    if (quote_.size() < kHexbinQuoteLength) quote_.push_back(c);
    const int digit = DigitValue(c);
    switch (phase_) {
      case Phase::Leading:
        if (c == '0') {
          phase_ = Phase::AfterZero;
        } else if (digit >= 0) {
          Take(digit);
        } else if (!IsAsciiSpace(c)) {
          phase_ = Phase::Bad;
        }
        break;
      case Phase::AfterZero:
        if (c == 'x' || c == 'X') {
          phase_ = Phase::AfterX;
        } else if (digit >= 0) {
          Take(digit);
        } else {
          phase_ = IsAsciiSpace(c) ? Phase::Trailing : Phase::Bad;
        }
        break;
      case Phase::AfterX:  // "0x" counts as a prefix only before a digit
        if (digit >= 0) {
          Take(digit);
        } else {
          phase_ = Phase::Bad;
        }
        break;
      case Phase::Digits:
        if (digit >= 0) {
          Take(digit);
        } else {
          phase_ = IsAsciiSpace(c) ? Phase::Trailing : Phase::Bad;
        }
        break;
      case Phase::Trailing:
        if (!IsAsciiSpace(c)) phase_ = Phase::Bad;
        break;
      case Phase::Bad:
        break;
    }
  }

  std::optional<std::uint8_t> Value() const {
    if (phase_ == Phase::AfterZero || phase_ == Phase::Digits || phase_ == Phase::Trailing) return value_;
    return std::nullopt;
  }
  bool Empty() const { return length_ == 0; }
  std::string Quote() const { return length_ > kHexbinQuoteLength ? quote_ + "..." : quote_; }

 private:
  enum class Phase { Leading, AfterZero, AfterX, Digits, Trailing, Bad };

  void Take(int digit) {
    phase_ = Phase::Digits;
    value_ = static_cast<std::uint8_t>((value_ << 4) | digit);
  }

  Phase phase_ = Phase::Leading;
  std::uint8_t value_ = 0;
  std::uint64_t length_ = 0;
  std::string quote_;
};

bool IsTrimmed(char c) { return c == ',' || c == ' ' || c == '*'; }

// Cuts the text of a HEXBIN file into lines and tokens as it streams past, exactly as SplitHexBinLine and
// ReadHexBinToken cut a whole line, but holding no more than the token being read: a line of any length costs no
// memory. Commas, blanks and asterisks at a line's end are trimmed only once the end is seen, so a run of them is
// kept in summary: the token before it (with and without the asterisks that run into it), the first token between
// two of its separators (always empty or asterisks, so never a value) and the asterisks after its last separator.
class HexBinStream {
 public:
  HexBinStream(ImageBuffer& buffer, Prompter& prompter, const PercentCallback& progress, std::uint64_t fileLength)
      : buffer_(buffer), prompter_(prompter), progress_(progress), fileLength_(fileLength) {}

  // Takes the next bytes of the file. False once the file was refused.
  bool Feed(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count && !refused_; ++i) {
      const char c = bytes[i];
      ++position_;
      if (pendingCr_) {
        pendingCr_ = false;
        if (c == '\n') {
          EndLine();
          continue;
        }
        Take('\r');
        if (refused_) break;
      }
      if (c == '\r') {
        pendingCr_ = true;
      } else if (c == '\n') {
        EndLine();
      } else {
        Take(c);
      }
    }
    return !refused_;
  }

  // After the last bytes: ends the last line (a CR at its very end is its line end). False when refused.
  bool Finish() {
    pendingCr_ = false;
    if (!refused_ && lineHasBytes_) EndLine();
    if (!refused_) Flush();
    return !refused_;
  }

  std::uint32_t LineNumber() const { return line_; }
  std::uint32_t Stored() const { return stored_ + static_cast<std::uint32_t>(batch_.size()); }
  bool Refused() const { return refused_; }
  // Refuses the file for a reason found outside the text (a read error).
  void Refuse(const std::string& text) {
    Flush();
    DropStored();
    refused_ = true;
    prompter_.ShowMessage(text);
  }

 private:
  enum class Place { LineStart, InToken, InRun };

  void Take(char c) {
    lineHasBytes_ = true;
    if (!IsAsciiSpace(c) && lineAllWhite_) {
      lineAllWhite_ = false;
      if (deferred_) return Refuse(*deferred_);
    }
    if (IsTrimmed(c)) {
      if (place_ == Place::LineStart) return;  // leading commas, blanks and asterisks are trimmed
      if (place_ == Place::InToken) StartRun();
      RunChar(c);
      return;
    }
    if (place_ == Place::InRun) EndRunInside();
    if (refused_) return;
    place_ = Place::InToken;
    token_.Add(c);
  }

  void StartRun() {
    place_ = Place::InRun;
    closing_ = token_;
    between_ = TokenScan{};
    firstBetween_.reset();
    separators_ = 0;
    eatingBlanks_ = false;
  }

  void RunChar(char c) {
    if (c == '*') {
      (separators_ == 0 ? closing_ : between_).Add('*');
      eatingBlanks_ = false;
      return;
    }
    if (c == ' ' && eatingBlanks_) return;  // the blanks after a comma belong to it
    ++separators_;
    if (separators_ >= 2 && !firstBetween_) firstBetween_ = between_;
    between_ = TokenScan{};
    eatingBlanks_ = c == ',';
  }

  // A run followed by more text separates tokens.
  void EndRunInside() {
    if (separators_ == 0) {
      token_ = closing_;  // asterisks inside a token belong to it
      return;
    }
    Emit(closing_);
    if (!refused_ && firstBetween_) Emit(*firstBetween_);
    token_ = between_;
  }

  void EndLine() {
    if (place_ != Place::LineStart) Emit(token_);  // a run at the line's end is trimmed away
    if (!refused_ && deferred_ && !lineAllWhite_) Refuse(*deferred_);
    ++line_;
    place_ = Place::LineStart;
    token_ = TokenScan{};
    // The percentage after every line: the file position after it × 100 ÷ the file's length.
    if (!refused_ && progress_ && fileLength_ > 0) {
      const int percent = static_cast<int>(std::min(position_, fileLength_) * 100 / fileLength_);
      if (percent != lastPercent_) progress_(lastPercent_ = percent);
    }
    lineAllWhite_ = true;
    lineHasBytes_ = false;
    deferred_.reset();
  }

  void Emit(const TokenScan& token) {
    const std::optional<std::uint8_t> value = token.Value();
    if (!value) {
      const std::uint32_t number = line_ + 1;
      const std::string text =
          token.Empty()
              ? StrFormat("HexBin line %u holds an empty value (two separators in a row).", number)
              : StrFormat("HexBin line %u: \"%s\" is not a hexadecimal number.", number, token.Quote().c_str());
      // A line of white space only is skipped whatever its tokens: wait for its end before refusing.
      if (lineAllWhite_) {
        if (!deferred_) deferred_ = text;
        return;
      }
      return Refuse(text);
    }
    if (Stored() >= ImageBuffer::kMaxImageSize) {
      return Refuse(StrFormat("HexBin line %u reaches beyond the 64 MiB image limit.", line_ + 1));
    }
    batch_.push_back(*value);
    if (batch_.size() == kBatchSize) Flush();
  }

  void Flush() {
    if (batch_.empty()) return;
    // Every byte was checked against the image limit before it joined the batch.
    static_cast<void>(buffer_.Put(stored_, batch_.data(), static_cast<std::uint32_t>(batch_.size())));
    stored_ += static_cast<std::uint32_t>(batch_.size());
    batch_.clear();
  }

  // Nothing of a refused file stays: the cells it filled are emptied again.
  void DropStored() {
    std::fill_n(buffer_.MutableData(), stored_, std::uint8_t{0});
    std::fill_n(buffer_.MutableMarks(), stored_, std::uint8_t{0});
    static_cast<void>(buffer_.SetUsedSize(0));  // shrinking cannot be refused
    stored_ = 0;
    batch_.clear();
  }

  static constexpr std::size_t kBatchSize = 64 * 1024;

  ImageBuffer& buffer_;
  Prompter& prompter_;
  const PercentCallback& progress_;
  std::uint64_t fileLength_;
  std::uint64_t position_ = 0;  // bytes taken so far
  int lastPercent_ = -1;
  std::vector<std::uint8_t> batch_;
  std::uint32_t stored_ = 0;
  std::uint32_t line_ = 0;  // lines ended so far
  bool refused_ = false;
  bool pendingCr_ = false;
  bool lineHasBytes_ = false;
  bool lineAllWhite_ = true;
  std::optional<std::string> deferred_;
  Place place_ = Place::LineStart;
  TokenScan token_;
  TokenScan closing_;
  TokenScan between_;
  std::optional<TokenScan> firstBetween_;
  std::uint32_t separators_ = 0;
  bool eatingBlanks_ = false;
};

}  // namespace

std::optional<std::uint32_t> LoadHexBin(std::FILE* file, std::uint64_t fileLength, ImageBuffer& buffer,
                                        const PercentCallback& progress, Prompter& prompter) {
  HexBinStream stream(buffer, prompter, progress, fileLength);
  // A small file needs no large chunk; one byte more than the file tells its end at the first read.
  std::vector<char> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, fileLength + 1)));
  for (;;) {
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), file);
    if (!stream.Feed(chunk.data(), count)) return std::nullopt;
    if (count < chunk.size()) break;
  }
  if (std::ferror(file) != 0) {
    stream.Refuse(StrFormat("Cannot read the file after line %u.", stream.LineNumber()));
    return std::nullopt;
  }
  if (!stream.Finish()) return std::nullopt;
  static_cast<void>(buffer.SetUsedSize(stream.Stored()));  // the cells up to it are stored already
  return stream.Stored();
}

void AppendHexBinText(const ImageBuffer& buffer, std::uint32_t first, std::uint32_t end, std::string& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint32_t last = buffer.UsedSize() - 1;
  const std::uint8_t* data = buffer.Data();
  for (std::uint32_t i = first; i < end; ++i) {
    const char value[4] = {'0', 'x', kDigits[data[i] >> 4], kDigits[data[i] & 0xF]};
    out.append(value, 4);
    if (i == last) {
      out.append("\r\n");
    } else if (i % 16 == 15) {
      out.append(",\r\n");
    } else {
      out.append(", ");
    }
  }
}

std::string SaveHexBin(const ImageBuffer& buffer) {
  std::string text;
  text.reserve(std::size_t{buffer.UsedSize()} * 6);
  AppendHexBinText(buffer, 0, buffer.UsedSize(), text);
  return text;
}

}  // namespace quillon
