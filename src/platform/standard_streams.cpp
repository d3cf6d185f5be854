#include "platform/standard_streams.h"

#ifndef _WIN32

namespace quillon {

// Linux writes bytes as they are, and its terminals show UTF-8.
Utf8StandardStreams::Utf8StandardStreams() = default;
Utf8StandardStreams::~Utf8StandardStreams() = default;

}  // namespace quillon

#endif  // !_WIN32
