// Known answers of the Bessel functions of order zero and one, their symmetry and domain
// limits, and the Wronskian identities that tie every coefficient table to the others.
#include "engine/calculus/special/bessel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ulps.h"

namespace engine {
namespace {

constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();
constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();
constexpr TFloat kPi = 3.141592653589793;

struct KnownValue {
  const char* label;
  TFloat (*f)(TFloat);
  TFloat x;
  TFloat expected;
};

TEST(BesselTest, KnownValuesAreExact) {
  const KnownValue cases[] = {
      {"J0(1)", TBessel::J0, 1, 0.7651976865579665},
      {"J1(1)", TBessel::J1, 1, 0.4400505857449335},
      {"Y0(1)", TBessel::Y0, 1, 0.08825696421567694},
      {"Y1(1)", TBessel::Y1, 1, -0.7812128213002887},
      {"I0(1)", TBessel::I0, 1, 1.2660658777520082},
      {"I1(1)", TBessel::I1, 1, 0.5651591039924851},
      {"K0(1)", TBessel::K0, 1, 0.42102443824070823},
      {"K1(1)", TBessel::K1, 1, 0.6019072301972346},
      {"J0(10) asymptotic", TBessel::J0, 10, -0.24593576445134824},
      {"Y0(10) asymptotic", TBessel::Y0, 10, 0.055671167283599596},
      {"I0(10) second table", TBessel::I0, 10, 2815.716628466254},
      {"J0(0)", TBessel::J0, 0, 1},
      {"J1(0)", TBessel::J1, 0, 0},
      {"I0(0)", TBessel::I0, 0, 1},
      {"I1(0)", TBessel::I1, 0, 0},
      {"Y0(0)", TBessel::Y0, 0, -kInf},
      {"K0(0)", TBessel::K0, 0, kInf},
      {"I0(800) overflows", TBessel::I0, 800, kInf},
      {"I1(-800) overflows", TBessel::I1, -800, -kInf},
  };
  for (const KnownValue& c : cases) EXPECT_EQ(c.f(c.x), c.expected) << c.label;
}

TEST(BesselTest, OutsideTheDomainIsNaN) {
  const KnownValue cases[] = {
      {"Y0(-1)", TBessel::Y0, -1, 0}, {"Y1(-1)", TBessel::Y1, -1, 0},
      {"K0(-1)", TBessel::K0, -1, 0}, {"K1(-1)", TBessel::K1, -1, 0},
      {"Y1(0)", TBessel::Y1, 0, 0},   {"K1(0)", TBessel::K1, 0, 0},
  };
  for (const KnownValue& c : cases) EXPECT_TRUE(std::isnan(c.f(c.x))) << c.label;
  for (auto f : {TBessel::J0, TBessel::J1, TBessel::Y0, TBessel::Y1, TBessel::I0, TBessel::I1,
                 TBessel::K0, TBessel::K1})
    EXPECT_TRUE(std::isnan(f(kNaN)));
}

TEST(BesselTest, ParityOnBothSidesOfTheSwitch) {
  for (TFloat x : {1.0, 3.0, 8.0, 9.5, 30.0}) {
    EXPECT_EQ(TBessel::J0(-x), TBessel::J0(x)) << x;
    EXPECT_EQ(TBessel::J1(-x), -TBessel::J1(x)) << x;
    EXPECT_EQ(TBessel::I0(-x), TBessel::I0(x)) << x;
    EXPECT_EQ(TBessel::I1(-x), -TBessel::I1(x)) << x;
  }
}

// J1 Y0 - J0 Y1 = 2 / (pi x): every J and Y table (rational and asymptotic) takes part, on
// both sides of 8 and at 8 itself, which belongs to the rational form.
TEST(BesselTest, WronskianOfJAndY) {
  for (TFloat x : {0.05, 0.5, 1.0, 2.5, 5.0, 7.9, 8.0, std::nextafter(8.0, 9.0), 8.5, 12.0, 25.0,
                   100.0, 1000.0}) {
    const TFloat w = TBessel::J1(x) * TBessel::Y0(x) - TBessel::J0(x) * TBessel::Y1(x);
    const TFloat expected = 2 / (kPi * x);
    EXPECT_NEAR(w / expected, 1.0, 1e-13) << x;
  }
}

// I0 K1 + I1 K0 = 1 / x: every Chebyshev table takes part, on both sides of 2 and 8.
TEST(BesselTest, WronskianOfIAndK) {
  for (TFloat x : {0.01, 0.5, 1.0, 1.9, 2.0, std::nextafter(2.0, 3.0), 3.0, 7.5, 8.0,
                   std::nextafter(8.0, 9.0), 9.0, 20.0, 60.0}) {
    const TFloat w = TBessel::I0(x) * TBessel::K1(x) + TBessel::I1(x) * TBessel::K0(x);
    EXPECT_NEAR(w * x, 1.0, 1e-14) << x;
  }
}

// The pieces meet where the approximation changes, to a few units in the 14th digit.
TEST(BesselTest, ContinuousAcrossSwitchPoints) {
  const struct {
    const char* label;
    TFloat (*f)(TFloat);
    TFloat at;
  } cases[] = {
      {"J0", TBessel::J0, 8}, {"J1", TBessel::J1, 8}, {"Y0", TBessel::Y0, 8},
      {"Y1", TBessel::Y1, 8}, {"I0", TBessel::I0, 8}, {"I1", TBessel::I1, 8},
      {"K0", TBessel::K0, 2}, {"K1", TBessel::K1, 2},
  };
  for (const auto& c : cases) {
    const TFloat at = c.f(c.at);
    const TFloat above = c.f(std::nextafter(c.at, 100.0));
    EXPECT_NEAR(above, at, 1e-13 * std::fabs(at)) << c.label;
  }
}

// Near the end of the double range e^x overflows (and e^-x leaves the normal range) a few units
// before I and K do.
TEST(BesselTest, NearTheEndOfTheDoubleRangeAgreeWithHighPrecisionValues) {
  const struct {
    TFloat (*f)(TFloat);
    TFloat x, expected;
  } cases[] = {
      {TBessel::I0, 713.9, 1.648155186695137808776633473810592828829e308},
      {TBessel::I1, 713.9, 1.647000449923234376349406050071689199094e308},
      {TBessel::I1, -713.9, -1.647000449923234376349406050071689199094e308},
      {TBessel::I0, 705.0, 2.262050552655472501777423144378558039842e304},
      {TBessel::I1, 709.0, 1.23067888965247857536171803723927234455e306},
      {TBessel::K0, 705.0, 3.135297023712879229371639138507793571917e-308},
      {TBessel::K1, 705.0, 3.13751985122337894076299519799632885855e-308},
      {TBessel::K0, 710.0, 2.10509745556885138400197425612225058439e-310},
      {TBessel::K1, 710.0, 2.106579397305307465088427180975514239032e-310},
  };
  for (const auto& c : cases) {
    const TFloat got = c.f(c.x);
    EXPECT_LE(test_kit::UlpDistance(got, c.expected), 4) << c.x << ": " << got;
  }
  EXPECT_EQ(TBessel::I0(714), std::numeric_limits<TFloat>::infinity());
}

}  // namespace
}  // namespace engine
