#include "operations/range_field_reading.h"

#include <string>

#include "platform/text_catalog.h"
#include "platform/text_format.h"

namespace quillon {

std::optional<FieldRange> ReadRangeFields(RangeFields& fields, const FieldErrorSink& sink) {
  // The texts are read once and parsed as ReadStartAddress and ReadLength parse them.
  const std::string startText = fields.StartAddressText();
  const auto start = ReadNumberField(ParseUnsigned32(startText, 16), kFieldStartAddress, startText, 16, sink);
  if (!start) return std::nullopt;
  const std::string lengthText = fields.LengthText();
  const int radix = fields.LengthIsHex() ? 16 : 10;
  const auto count = ReadNumberField(ParseUnsigned32(lengthText, radix), kFieldLength, lengthText, radix, sink);
  if (!count) return std::nullopt;
  // A range that runs past the last 32-bit address would wrap to address 0 on the wire and program the bottom of
  // the chip with bytes meant for the top.
  if (*count != 0 && std::uint64_t{*start} + *count > 0x100000000ULL) {
    const TextCatalog& texts = sink.log.Texts();
    const std::string warning =
        StrFormat(texts.Tr("警告！ “%s” + “%s”超出 32 位地址：%s + %s"), texts.Tr(kFieldStartAddress),
                  texts.Tr(kFieldLength), startText.c_str(), lengthText.c_str());
    sink.log.Append(sink.tailCount, warning + "\r\n");
    sink.prompter.ShowMessage(warning);
    return std::nullopt;
  }
  return FieldRange{*start, *count};
}

}  // namespace quillon
