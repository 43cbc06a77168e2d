// The value axes of a chart, for values of any finite size. A chart draws places, not values: a
// value's place is its distance from the axis's origin in units of a power of ten, so that the
// axis's span is a finite number that its ticks divide into a few parts, whether the values are
// near the ends of the double range, one step of a double apart or too small to divide.
#pragma once

#include <QString>
#include <cstddef>

namespace quillfer {

struct TAxisScale {
  double Origin = 0;  // the value at place 0
  int Exponent = 0;   // a place is (value - Origin) / 10^Exponent
  // The axis's ends and the space between two ticks, as places; (High - Low) / Step is small.
  double Low = 0, High = 1, Step = 0.2;

  // The place of a finite value; the value itself when Origin is 0 and Exponent 0.
  double Place(double value) const;
  // The axis title for values of that title: how a place reads as a value, when it is not the
  // value itself (as "Y - 1.765e+18", "Y / 1e+308").
  QString Title(const QString& title) const;
};

// The most ticks an axis of AxisScale has.
inline constexpr int kMostAxisTicks = 12;

// The axis for finite values from `low` to `high`, with ticks on round places and a little room
// beyond both ends so that no marker is cut in half at the plot's edge; one value gets a unit of
// places around it. With fromZero the axis reaches 0, where bars stand, and has no room beyond
// 0. Values that are not finite are taken as 0.
TAxisScale AxisScale(double low, double high, bool fromZero);

// The scale of the sizes of `count` parts of a whole, none larger than `largest` (and none
// negative), by which the total of their places is finite and, unless every size is 0, a normal
// double.
TAxisScale ShareScale(double largest, size_t count);

}  // namespace quillfer
