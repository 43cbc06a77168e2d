// Text converters of the extension value types: complex scalars and the Boolean, real and
// complex vectors, matrices and blocks. Arrays are written as the formula language writes
// array literals ("[1 2 3]", "[[1 2] [3 4]]"), so a written result reads back as the same value.
#pragma once

namespace engine {

// Registers the ten converters with TUtilities (after the converter registry has started).
// A type that already has a converter keeps it.
void RegisterValueConverters();

}  // namespace engine
