#include "app/core/charts/chart_axis.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace quillfer {

namespace {

// Axis labels show six significant digits: ticks closer together than this share of the values'
// size would all read alike, so such an axis counts its places from an origin instead.
constexpr double kLabelResolution = 1e-5;
// A span below this has no fifth that is a normal double to step by; places of values above
// that size leave no room for the span between them or for the room beyond them.
constexpr double kTinySpan = 1e-290;
constexpr double kHugeValue = 1e300;
// The share of the span left beyond each end.
constexpr double kRoom = 0.04;

// x times 10^k without an intermediate power that overflows or loses its digits.
double TimesPowerOfTen(double x, int k) {
  for (; k > 300; k -= 300) x *= 1e300;
  for (; k < -300; k += 300) x /= 1e300;
  if (k > 0) return x * std::pow(10.0, k);
  if (k < 0) return x / std::pow(10.0, -k);
  return x;
}

// A step of 1, 2 or 5 times a power of ten that cuts a span (a normal, finite double) into
// about five parts.
double NiceStep(double span) {
  const double rough = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) return m * power;
  return 10 * power;
}

QString Shortest(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

double TAxisScale::Place(double value) const { return TimesPowerOfTen(value - Origin, -Exponent); }

QString TAxisScale::Title(const QString& title) const {
  QString text = title;
  if (Origin != 0)
    text +=
        (Origin < 0 ? QStringLiteral(" + ") : QStringLiteral(" - ")) + Shortest(std::fabs(Origin));
  if (Exponent != 0) {
    if (Origin != 0) text = QStringLiteral("(%1)").arg(text);
    text += QStringLiteral(" / ") + QString::asprintf("1e%+d", Exponent);
  }
  return text;
}

TAxisScale AxisScale(double low, double high, bool fromZero) {
  if (!std::isfinite(low)) low = 0;
  if (!std::isfinite(high)) high = 0;
  if (high < low) std::swap(low, high);
  if (fromZero) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  TAxisScale axis;
  // The width the axis shows: the values' span (infinite when it overflows), or a unit around a
  // single value.
  const double size = std::max(std::fabs(low), std::fabs(high));
  const double width = high > low ? high - low : 1;
  if (width < size * kLabelResolution * 5) axis.Origin = low;
  // Places from the origin are finite (values near one another); the span between them may not
  // be, nor a fifth of it a normal number.
  const double fromLow = low - axis.Origin, fromHigh = high - axis.Origin;
  const double far = std::max(std::fabs(fromLow), std::fabs(fromHigh));
  const double span = fromHigh - fromLow;
  if (!std::isfinite(span) || far > kHugeValue)
    axis.Exponent = static_cast<int>(std::floor(std::log10(far)));
  else if (span > 0 && span < kTinySpan)
    axis.Exponent = static_cast<int>(std::floor(std::log10(span)));
  axis.Low = axis.Place(low);
  axis.High = axis.Place(high);
  if (!(axis.High > axis.Low)) {  // one value, or none: a unit around it
    axis.Low -= 0.5;
    axis.High += 0.5;
  }
  axis.Step = NiceStep(axis.High - axis.Low);
  const double room = (axis.High - axis.Low) * kRoom;
  if (!(fromZero && axis.Low == 0)) axis.Low -= room;
  if (!(fromZero && axis.High == 0)) axis.High += room;
  return axis;
}

TAxisScale ShareScale(double largest, size_t count) {
  TAxisScale scale;
  if (!(largest > 0) || !std::isfinite(largest)) return scale;
  if (largest > kHugeValue / static_cast<double>(std::max<size_t>(count, 1)) || largest < kTinySpan)
    scale.Exponent = static_cast<int>(std::floor(std::log10(largest)));
  return scale;
}

}  // namespace quillfer
