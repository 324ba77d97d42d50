// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/BiquadCoefficients.h"

#include <cmath>
#include <complex>

namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr double sqrtTwo = 1.41421356237309504880;

// Keeps the design frequency between 1 Hz and just below the Nyquist frequency, where the
// bilinear transform yields a stable section; NaN goes to the bottom.
double designFrequency(float frequency, float sampleRate)
{
    const double lowest = 1.0;
    const double highest = 0.4999 * static_cast<double>(sampleRate);
    const double f = frequency;
    // Written as a negated comparison so that NaN, which compares false, takes this branch too.
    if (!(f > lowest))
        return lowest;
    return f < highest ? f : highest;
}

float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

void BiquadCoefficients::calculateParams(float frequency, float q, float gain, BiquadFilterType type)
{
    if (!(sampleRate > 0.0f) || static_cast<int32_t>(type) < 0 || static_cast<int32_t>(type) > 7)
        return;
    // Read as 0 dB, a non-finite value gives a Q of 1, or a peak or shelf that is flat.
    q = finiteOrZero(q);
    gain = finiteOrZero(gain);

    // The tangent makes up for the bilinear transform's frequency warping, so the response lands
    // on the design frequency. At a quarter of the sample rate k is 1; a low-pass with q = 0 dB
    // then has na0 = 3, b0 = b2 = 1/3, b1 = 2/3, a1 = 0 and a2 = 1/3.
    const double k = std::tan(static_cast<float>(pi * designFrequency(frequency, sampleRate) / sampleRate));
    const double kk = k * k;
    const double resonance = std::pow(10.0f, q * 0.05f);
    const float shelfOrPeakGain = type == BiquadFilterType::peak ? gain : q;
    // v is the size of the gain and at least 1; its sign lives on in `boost`. Both 6 dB and -6 dB
    // give about 1.995, and a cut swaps numerator and denominator instead.
    const double v = std::pow(10.0f, std::fabs(shelfOrPeakGain) / 20.0f);
    const bool boost = shelfOrPeakGain >= 0.0f;

    double nb0 = 0, nb1 = 0, nb2 = 0; // numerator
    double na0 = 1, na1 = 0, na2 = 0; // denominator, normalised by na0 below

    const double kq = k / resonance;
    switch (type)
    {
    case BiquadFilterType::lowPass:
        nb0 = kk, nb1 = 2 * kk, nb2 = kk;
        break;
    case BiquadFilterType::highPass:
        nb0 = 1, nb1 = -2, nb2 = 1;
        break;
    case BiquadFilterType::bandPass:
        // The numerator carries the same kq as the denominator, which keeps the gain at the design
        // frequency at 1 whatever the Q.
        nb0 = kq, nb1 = 0, nb2 = -kq;
        break;
    case BiquadFilterType::notch:
        nb0 = 1 + kk, nb1 = 2 * (kk - 1), nb2 = 1 + kk;
        break;
    case BiquadFilterType::allPass:
        // These are the denominator's coefficients in reverse order, so the magnitude is 1
        // everywhere and only the phase changes.
        nb0 = 1 - kq + kk, nb1 = 2 * (kk - 1), nb2 = 1 + kq + kk;
        break;
    case BiquadFilterType::peak:
    {
        // A cut is the boost's inverse: the V-scaled damping moves to the denominator.
        const double boosted = v * kq;
        const double numeratorDamping = boost ? boosted : kq;
        const double denominatorDamping = boost ? kq : boosted;
        nb0 = 1 + numeratorDamping + kk, nb1 = 2 * (kk - 1), nb2 = 1 - numeratorDamping + kk;
        na0 = 1 + denominatorDamping + kk, na1 = 2 * (kk - 1), na2 = 1 - denominatorDamping + kk;
        break;
    }
    case BiquadFilterType::lowShelf:
    case BiquadFilterType::highShelf:
    {
        const double rootTwoV = std::sqrt(2 * v);
        double sb0, sb1, sb2;
        // For a boost the low shelf reaches v at 0 Hz, where the coefficients sum to 4 * v * kk
        // over 4 * kk, and 1 at the Nyquist frequency. The high shelf does the opposite.
        if (type == BiquadFilterType::lowShelf)
            sb0 = 1 + rootTwoV * k + v * kk, sb1 = 2 * (v * kk - 1), sb2 = 1 - rootTwoV * k + v * kk;
        else
            sb0 = v + rootTwoV * k + kk, sb1 = 2 * (kk - v), sb2 = v - rootTwoV * k + kk;
        const double flat0 = 1 + sqrtTwo * k + kk, flat1 = 2 * (kk - 1), flat2 = 1 - sqrtTwo * k + kk;
        // A cut exchanges the shelving and the flat polynomials.
        if (boost)
            nb0 = sb0, nb1 = sb1, nb2 = sb2, na0 = flat0, na1 = flat1, na2 = flat2;
        else
            nb0 = flat0, nb1 = flat1, nb2 = flat2, na0 = sb0, na1 = sb1, na2 = sb2;
        break;
    }
    }

    // Peak and shelves have set their own denominator above. The comparison goes by enumerator
    // value, so low-pass, high-pass and band-pass must not come after notch, and peak and shelves
    // must.
    if (type <= BiquadFilterType::notch || type == BiquadFilterType::allPass)
        na0 = 1 + kq + kk, na1 = 2 * (kk - 1), na2 = 1 - kq + kk;

    b0 = static_cast<float>(nb0 / na0);
    b1 = static_cast<float>(nb1 / na0);
    b2 = static_cast<float>(nb2 / na0);
    a1 = static_cast<float>(na1 / na0);
    a2 = static_cast<float>(na2 / na0);
}

// This is the response of a single section; n equal sections in series have its nth power. x = 0
// gives z1 = 1, and x = 1, the Nyquist frequency, gives z1 = -1.
double BiquadCoefficients::magnitudeForFrequency(double x) const
{
    const std::complex<double> z1 = std::polar(1.0, -pi * x); // z^-1 on the unit circle
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> numerator = double(b0) + double(b1) * z1 + double(b2) * z2;
    const std::complex<double> denominator = 1.0 + double(a1) * z1 + double(a2) * z2;
    return std::abs(numerator) / std::abs(denominator);
}
