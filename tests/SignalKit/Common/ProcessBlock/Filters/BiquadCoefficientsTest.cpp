// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/BiquadCoefficients.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Designs single biquads and checks the results by number. A table of cases at 48000 Hz feeds one
// parameterised test, which calls calculateParams and then reads the magnitude of the designed
// response at a chosen frequency. Two further tests give the design a type it does not know and
// inputs outside the usable range. Each test builds its own coefficients object, so no case
// depends on another.
struct MagnitudeCase : testsupport::NamedCase
{
    BiquadFilterType type;
    float frequency;
    // In dB for the low-pass: 0 gives a magnitude of 1 at the cutoff, 6 gives 10^(6/20), about
    // 1.995. The shelves take their boost or cut from here instead of from `gain`.
    float q;
    float gain;
    double atHz;
    double expected;
    double tolerance;
};

using BiquadMagnitude = ::testing::TestWithParam<MagnitudeCase>;

TEST_P(BiquadMagnitude, MatchesTheDesign)
{
    const MagnitudeCase& c = GetParam();
    BiquadCoefficients coefficients(48000.0f);
    coefficients.calculateParams(c.frequency, c.q, c.gain, c.type);
    // The magnitude is asked for as a fraction of Nyquist, 24000 Hz here: 1000 Hz becomes 0.0417
    // and 24000 Hz becomes 1.
    EXPECT_NEAR(coefficients.magnitudeForFrequency(c.atHz / 24000.0), c.expected, c.tolerance);
}

// Decibels to linear gain: about 1.995 for 6 dB and 3.981 for 12 dB. Cuts expect the reciprocal.
const double sixDb = std::pow(10.0, 6.0 / 20.0);
const double twelveDb = std::pow(10.0, 12.0 / 20.0);
using T = BiquadFilterType;

INSTANTIATE_TEST_SUITE_P(
    BiquadCoefficients, BiquadMagnitude,
    ::testing::Values(
        MagnitudeCase{"LowPassPassesDc", T::lowPass, 1000, 0, 0, 0, 1.0, 1e-4},
        MagnitudeCase{"LowPassIsOneOverQAtCutoff", T::lowPass, 1000, 0, 0, 1000, 1.0, 1e-4},
        MagnitudeCase{"LowPassResonanceAtCutoff", T::lowPass, 1000, 6, 0, 1000, sixDb, 1e-3},
        MagnitudeCase{"LowPassFallsAbove", T::lowPass, 1000, 0, 0, 8000, 0.013, 0.001},
        MagnitudeCase{"HighPassBlocksDc", T::highPass, 1000, 0, 0, 0, 0.0, 1e-6},
        MagnitudeCase{"HighPassPassesNyquist", T::highPass, 1000, 0, 0, 24000, 1.0, 1e-6},
        MagnitudeCase{"BandPassUnityAtCentre", T::bandPass, 1000, 0, 0, 1000, 1.0, 1e-4},
        MagnitudeCase{"NotchZeroAtCentre", T::notch, 1000, 0, 0, 1000, 0.0, 1e-3},
        MagnitudeCase{"AllPassFlat", T::allPass, 1000, 3, 0, 5000, 1.0, 1e-5},
        MagnitudeCase{"PeakBoost", T::peak, 1000, 0, 6, 1000, sixDb, 1e-3},
        MagnitudeCase{"PeakCut", T::peak, 1000, 0, -6, 1000, 1.0 / sixDb, 1e-3},
        MagnitudeCase{"PeakFlatFarAway", T::peak, 1000, 0, 6, 0, 1.0, 1e-5},
        MagnitudeCase{"LowShelfBoostTakesGainFromQ", T::lowShelf, 1000, 12, -30, 0, twelveDb, 1e-3},
        MagnitudeCase{"LowShelfCut", T::lowShelf, 1000, -12, 0, 0, 1.0 / twelveDb, 1e-4},
        MagnitudeCase{"LowShelfLeavesHighs", T::lowShelf, 1000, 12, 0, 24000, 1.0, 1e-5},
        MagnitudeCase{"HighShelfBoost", T::highShelf, 1000, 12, 0, 24000, twelveDb, 1e-3},
        MagnitudeCase{"HighShelfCut", T::highShelf, 1000, -12, 0, 24000, 1.0 / twelveDb, 1e-4},
        MagnitudeCase{"HighShelfLeavesDc", T::highShelf, 1000, 12, 0, 0, 1.0, 1e-5}),
    testsupport::caseName);

TEST(BiquadCoefficients, UnknownTypeLeavesTheCoefficients)
{
    BiquadCoefficients coefficients(48000.0f);
    // A real design comes first, so the comparison is against 1000 Hz low-pass values and not
    // those of a new object.
    coefficients.calculateParams(1000.0f, 0.0f, 0.0f, BiquadFilterType::lowPass);
    const BiquadCoefficients before = coefficients;
    coefficients.calculateParams(5000.0f, 3.0f, 3.0f, static_cast<BiquadFilterType>(8));
    EXPECT_EQ(coefficients.b0, before.b0);
    EXPECT_EQ(coefficients.a1, before.a1);
    EXPECT_EQ(coefficients.a2, before.a2);
}

TEST(BiquadCoefficients, OutOfRangeDesignsStayStable)
{
    // Frequencies at or past Nyquist, zero, negative or NaN, and non-finite Q or gain, still give
    // finite coefficients with poles inside the unit circle.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float frequency : {0.0f, -100.0f, 22050.0f, 30000.0f, nan, inf})
        for (float q : {0.0f, nan})
        {
            // At 44100 Hz, the 22050 in the list falls exactly on Nyquist.
            BiquadCoefficients coefficients(44100.0f);
            coefficients.calculateParams(frequency, q, inf, BiquadFilterType::peak);
            for (float v : {coefficients.b0, coefficients.b1, coefficients.b2, coefficients.a1, coefficients.a2})
                EXPECT_TRUE(std::isfinite(v)) << frequency << " " << q;
            EXPECT_LT(std::fabs(coefficients.a2), 1.0f) << frequency;
            // Together with the bound on a2, this is the stability triangle of a second-order
            // denominator, with equality let through here. For example, a1 = -1.96 with a2 = 0.962
            // passes, as 1.96 <= 1.962.
            EXPECT_LE(std::fabs(coefficients.a1), 1.0f + coefficients.a2) << frequency;
        }
}

} // namespace
