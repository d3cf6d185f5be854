#include "operations/field_reading.h"

#include <string>

#include "platform/text_format.h"

namespace quillon {

std::string FieldErrorText(const ParsedNumber& parsed, std::string_view field, std::string_view text, int radix) {
  const std::string fieldText(field);
  const std::string typed(text);
  if (parsed.status == NumberStatus::OutOfRange) {
    return StrFormat("警告！ “%s”超出 32 位：%s", fieldText.c_str(), typed.c_str());
  }
  return StrFormat("警告！ “%s”不是%s数：%s", fieldText.c_str(), radix == 16 ? "十六进制" : "十进制", typed.c_str());
}

std::optional<std::uint32_t> ReadNumberField(const ParsedNumber& parsed, std::string_view field, std::string_view text,
                                             int radix, const FieldErrorSink& sink) {
  if (parsed.Ok()) return parsed.value;
  const std::string warning = FieldErrorText(parsed, field, text, radix);
  sink.log.Append(sink.tailCount, warning + "\r\n");
  sink.prompter.ShowMessage(warning);
  return std::nullopt;
}

}  // namespace quillon
