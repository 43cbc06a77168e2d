// Which equation names the printed equation list takes, given the start and end texts of the
// print window. Letter case does not matter; the end text bounds the beginning of a name, so
// "z" takes "zeta"; a range that starts at "a" (or at nothing) also takes the names that begin
// with a digit or a sign, which sort before the letters; one that ends at "z" (or at nothing)
// takes every name after it too.
#pragma once

#include <QString>

namespace quillfer {

bool EquationInPrintRange(const QString& name, const QString& start, const QString& end);

}  // namespace quillfer
