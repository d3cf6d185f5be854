#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_catalog.h"
#include "platform/number_reader.h"
#include "platform/operation_log.h"
#include "platform/prompter.h"

// Reading a typed number for a device operation: a text that is not a number in its radix, or that needs more than
// 32 bits, stops the operation before anything is sent. The operator is told in the log (after the operation's
// timestamp) and in a message box, both naming the field by its caption and quoting its text.
namespace quillon {

// Field captions as the main window labels them.
inline constexpr const char* kFieldStartAddress = QUILLON_TEXT("起始地址(Hex)");
inline constexpr const char* kFieldLength = QUILLON_TEXT("数据长度");
inline constexpr const char* kFieldSkipFirst = QUILLON_TEXT("校验忽略 从");
inline constexpr const char* kFieldSkipLast = QUILLON_TEXT("校验忽略 到");
inline constexpr const char* kFieldEraseRange = QUILLON_TEXT("擦除块");

// The warning for a field whose text did not read as a number (`parsed` not Ok), without a line end:
// "警告！ “FIELD”不是十六进制数：TEXT" or "... 不是十进制数：TEXT", and "警告！ “FIELD”超出 32 位：TEXT".
std::string FieldErrorText(const ParsedNumber& parsed, std::string_view field, std::string_view text, int radix,
                           const TextCatalog& texts);

// Where a field error is reported: the log's last `tailCount` characters (a working text such as "校验 ... ") are
// replaced by the warning and a line end, and the warning is shown in a message box.
struct FieldErrorSink {
  OperationLog& log;
  Prompter& prompter;
  std::size_t tailCount = 0;
};

// The value of `text` in `radix`, or nothing after reporting the error to `sink`.
std::optional<std::uint32_t> ReadNumberField(const ParsedNumber& parsed, std::string_view field, std::string_view text,
                                             int radix, const FieldErrorSink& sink);

}  // namespace quillon
