// Fixed-point (F) output editing of one real value.
#pragma once

#include <cstdint>
#include <string_view>

namespace io {

// Edits `value` (single precision when isSingle) as Fw.d with scale factor k
// into `out` (room for at least 260 characters) and returns the text. The text
// may be longer than w; the caller then places w asterisks.
std::string_view editFixed(double value, bool isSingle, std::int32_t w, std::int32_t d,
                           std::int32_t k, bool plusSigns, char* out);

}  // namespace io
