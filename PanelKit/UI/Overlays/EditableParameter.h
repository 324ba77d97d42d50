// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ControlParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A right-clicked control's parameter together with the host parameter the value editor writes.
struct EditableParameter
{
    EditableParameter(juce::RangedAudioParameter* host, ControlParameter controlParameter)
        : hostParameter(host), control(std::move(controlParameter))
    {
    }

    juce::RangedAudioParameter* hostParameter;
    ControlParameter control;
};
