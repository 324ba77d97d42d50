// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/DSP/RuvuReduzazTail.h"

#include <algorithm>
#include <cmath>

double RuvuReduzazTail::effectSeconds(const Effect& effect, double tempo)
{
    // A speed that is not a number is taken as the slowest there is.
    const double slowest = std::isnan(effect.slowestSpeed) ? 0.0 : std::clamp(effect.slowestSpeed, 0.0, 1.0);
    if (!effect.on || slowest >= 1.0)
        return 0.0;
    const double ring = std::max(0.0, effect.ringSeconds);
    const double loop = 60.0 / tempo / effect.loopsPerQuarter;
    // A loop that cannot be measured lags as far as the ring allows.
    if (!(std::isfinite(loop) && loop > 0.0))
        return ring;
    const double fade = std::isnan(effect.fadeSeconds) ? loop / 2.0 : std::clamp(effect.fadeSeconds, 0.0, loop / 2.0);
    return std::min((loop + fade) * (1.0 - slowest), ring);
}

double RuvuReduzazTail::seconds(const Chain& settings, const Chain& inForce, double tempo)
{
    double total = 0.0;
    for (Effect Chain::*effect : {&Chain::slowDown, &Chain::sequencer, &Chain::timeStop})
        total += std::max(effectSeconds(settings.*effect, tempo), effectSeconds(inForce.*effect, tempo));
    return total;
}
