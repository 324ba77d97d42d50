// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effect/Processor/RuvuReduzazProcessor.h"

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

// The effect's processor as the plug-in factory builds it; null if the factory made anything else.
inline std::unique_ptr<RuvuReduzazProcessor> createEffect()
{
    auto* created = createPluginFilter();
    auto* effect = dynamic_cast<RuvuReduzazProcessor*>(created);
    if (effect == nullptr)
        delete created;
    return std::unique_ptr<RuvuReduzazProcessor>(effect);
}
