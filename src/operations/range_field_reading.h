#pragma once

#include <cstdint>
#include <optional>

#include "image/range_fields.h"
#include "operations/field_reading.h"

// The range an operation reads, writes or verifies, as the start address and length fields give it.
namespace quillon {

struct FieldRange {
  std::uint32_t start = 0;
  std::uint32_t count = 0;
};

// The start address (hexadecimal) and length (in the radix of "Hex") fields, or nothing after reporting to `sink`
// a field that is not a number, or a range that runs past the last 32-bit address.
[[nodiscard]] std::optional<FieldRange> ReadRangeFields(RangeFields& fields, const FieldErrorSink& sink);

}  // namespace quillon
