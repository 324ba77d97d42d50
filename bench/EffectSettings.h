// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/DSP/RuvuReduzazParameterList.h"

#include <memory>
#include <vector>

// The settings the benchmarks run the effect with, as (parameter id, value) pairs in the kernel's
// units: every effect on at full wet, the band filter on, a half-bar loop, the time-stop slowed
// and a sequence of varied steps, so that every part of the kernel works. One effect alone is the
// same with the other two switched off; "all without the filter" is how most factory presets
// play.
namespace EffectSettings
{
struct Setting
{
    unsigned long id;
    float value;
};

enum class Effects
{
    all,
    allWithoutFilter,
    slowDownOnly,
    sequencerOnly,
    timeStopOnly,
};

inline std::vector<Setting> forEffects(Effects effects)
{
    namespace Id = RuvuReduzazParameterId;
    std::vector<Setting> settings{
        {Id::SlowDownFilterOnOff, effects == Effects::allWithoutFilter ? 0.0f : 1.0f},
        {Id::SlowDownLoopSize, 4.0f}, // half a bar
        {Id::TimeStopSpeed, 0.7f},
    };
    for (unsigned long step = 0; step < Id::stepCount; ++step)
        settings.push_back({Id::stepValue(step), 0.3f + 0.7f * float(step % 5) / 4.0f});
    const bool everyEffect = effects == Effects::all || effects == Effects::allWithoutFilter;
    settings.push_back({Id::SlowDownOnOff, everyEffect || effects == Effects::slowDownOnly ? 1.0f : 0.0f});
    settings.push_back({Id::SequencerOnOff, everyEffect || effects == Effects::sequencerOnly ? 1.0f : 0.0f});
    settings.push_back({Id::TimeStopOnOff, everyEffect || effects == Effects::timeStopOnly ? 1.0f : 0.0f});
    return settings;
}

// The kernel set up as the processor sets it up, with these settings made.
inline std::unique_ptr<RuvuReduzazDSPKernel> makeKernel(Effects effects, int channels, double sampleRate)
{
    auto kernel = std::make_unique<RuvuReduzazDSPKernel>();
    kernel->allocParameters(new RuvuReduzazParameterList());
    kernel->initParameters();
    kernel->init(channels, sampleRate);
    kernel->setup();
    for (const auto& setting : forEffects(effects))
        kernel->setParameter(setting.id, setting.value);
    return kernel;
}
} // namespace EffectSettings
