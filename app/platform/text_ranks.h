// The place of each text among the distinct texts of a column, as a table orders them.
#pragma once

#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "app/platform/variant_column.h"

namespace quillfer {

// The text a stored text value holds, without a copy: a null value as the empty text, as a
// table compares it. False for a value of another type.
bool TextOf(const QVariant& value, QStringView& text);

// For each value its rank among the column's distinct texts in the order a table's index gives
// texts (without regard to case, then with it; a null value as the empty text): equal ranks for
// texts the index holds equal. Empty when a value is neither a text nor null. A sort then
// compares two numbers where it compared two texts, and a column whose texts repeat (the
// equation names of variable records) is compared once per distinct text.
std::vector<std::uint32_t> TextRanks(const TVariantColumn& values);

}  // namespace quillfer
