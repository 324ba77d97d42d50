// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Processor/RuvuReduzazProcessor.h"

#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/Processor/RuvuReduzazValueLabels.h"

namespace
{
const char* const quantizeId = "SlowDownQuantize";
}

RuvuReduzazProcessor::RuvuReduzazProcessor(RuvuReduzazDSPKernel* newKernel, std::string code, PresetManager* store,
                                           const juce::AudioProcessor::BusesProperties& buses)
    : EffectProcessor(newKernel, std::move(code), store, buses)
{
}

RuvuReduzazProcessor::~RuvuReduzazProcessor() = default;

juce::AudioProcessorEditor* RuvuReduzazProcessor::createEditor()
{
    // JUCE's generic editor until the effect's own editor is in place.
    return new juce::GenericAudioProcessorEditor(*this);
}

void RuvuReduzazProcessor::replaceTreeState(juce::ValueTree tree)
{
    auto copy = tree.createCopy();

    // Quantize is set to the tree's root property "SlowDownQuantize" (0 when absent, as in every
    // tree of this product) before the replacement, without telling the host, so that the
    // kernel's pending loop and speed changes do not wait on the old quantize setting; the
    // replacement then gives the parameter the tree's own value.
    if (auto* quantize = dynamic_cast<juce::RangedAudioParameter*>(getParameterTree().getParameter(quantizeId)))
    {
        const int wanted = (int)copy.getProperty(quantizeId, 0);
        const int current = juce::roundToInt(quantize->convertFrom0to1(quantize->getValue()));
        if (current != wanted)
        {
            const float normalised = quantize->convertTo0to1((float)wanted);
            quantize->setValue(normalised);
            quantize->sendValueChangedMessageToListeners(normalised);
        }
    }

    PluginProcessor::replaceTreeState(copy);
}

std::optional<float> RuvuReduzazProcessor::valueFromText(const Parameter& parameter, const juce::String& text) const
{
    if (auto value = EffectProcessor::valueFromText(parameter, text))
        return value;
    if (auto index = RuvuReduzazValueLabels::indexOf(parameter.getName(), text.trim().toStdString()))
        return (float)*index;
    return std::nullopt;
}

juce::AudioProcessor::BusesProperties RuvuReduzazProcessor::defaultBuses()
{
    return juce::AudioProcessor::BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}
