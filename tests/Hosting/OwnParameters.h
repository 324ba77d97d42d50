// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Host/HostedParameters.h"

#include <vector>

// The plug-in's own parameters as the host lists them, without the program-change parameter
// that JUCE's VST3 wrapper adds for a plug-in with several programs (it is not part of the
// plug-in's parameter tree or state).
inline std::vector<juce::AudioProcessorParameter*> ownParameters(const HostedParameters& parameters)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* parameter : parameters.all())
        if (HostedParameters::idOf(*parameter) != "Program")
            own.push_back(parameter);
    return own;
}
