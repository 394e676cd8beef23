// The sizes of the text of one value: the room the readers and editors set
// aside for it, and the longest value or field that is read at all.
#pragma once

#include <cstddef>

namespace io {

// The usual room for one input value or field, or one edited output value.
inline constexpr int kValueTextSize = 260;

// A value or field longer than 260 characters is read whole, up to this
// many characters; a longer one is error 6700 rather than memory exhausted.
inline constexpr std::size_t kMaxValueLength = std::size_t{1} << 24;

}  // namespace io
