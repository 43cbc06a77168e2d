// The one text form of a real that the engine writes: 15 significant digits, trailing zeros
// dropped, no thousands separator, scientific form outside 1E-4 .. 1E15, "NAN" and "INF".
#pragma once

#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

UString RealToText(TFloat x, char16_t decimalSeparator);
// With the decimal separator of the process-wide number format.
UString RealToText(TFloat x);

}  // namespace engine
