/*
 * Turns a number already parsed into either its value or a warning to the operator. The caller
 * parses and passes the result along with the field's text, which is used here only for quoting.
 */
#include "operations/field_reading.h"

#include <string>

#include "platform/text_format.h"
#include "platform/text_catalog.h"

namespace quillon {

std::string FieldErrorText(const ParsedNumber& parsed, std::string_view field, std::string_view text, int radix,
                           const TextCatalog& texts) {
  const std::string fieldText = texts.Tr(field);
  const std::string typed(text);
  if (parsed.status == NumberStatus::OutOfRange) {
    return StrFormat(texts.Tr("警告！ “%s”超出 32 位：%s"), fieldText.c_str(), typed.c_str());
  }
  // Every status other than OutOfRange ends here, and a radix other than 16 is named as decimal.
  return StrFormat(texts.Tr("警告！ “%s”不是%s数：%s"), fieldText.c_str(),
                   texts.Tr(radix == 16 ? QUILLON_TEXT("十六进制") : QUILLON_TEXT("十进制")), typed.c_str());
}

std::optional<std::uint32_t> ReadNumberField(const ParsedNumber& parsed, std::string_view field, std::string_view text,
                                             int radix, const FieldErrorSink& sink) {
  if (parsed.Ok()) return parsed.value;
  const std::string warning = FieldErrorText(parsed, field, text, radix, sink.log.Texts());
  // The log is written first, so it already holds the warning when the message box appears.
  sink.log.Append(sink.tailCount, warning + "\r\n");
  sink.prompter.ShowMessage(warning);
  return std::nullopt;
}

}  // namespace quillon
