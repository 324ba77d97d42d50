// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Processor/RuvuReduzazProcessor.h"

#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/Editor/RuvuReduzazEditor.h"
#include "effect/Processor/RuvuReduzazValueLabels.h"

#include <cmath>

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
    return new RuvuReduzazEditor(*this, dynamic_cast<RuvuReduzazDSPKernel*>(getKernel()));
}

void RuvuReduzazProcessor::replaceTreeState(juce::ValueTree tree)
{
    auto copy = tree.createCopy();
    const bool quantizeReset = resetKernelQuantize(copy);
    PluginProcessor::replaceTreeState(copy);
    // The replacement reports only values that changed, and quantize's may not have: the kernel
    // takes the parameter's value again.
    if (quantizeReset)
        restoreKernelQuantize();
}

bool RuvuReduzazProcessor::resetKernelQuantize(const juce::ValueTree& tree)
{
    // Before a replacement the kernel's quantize is set to the tree's root property
    // "SlowDownQuantize" (0 when absent, as in every tree of this product), so that the kernel's
    // pending loop and speed changes do not wait on the old quantize setting. Only the kernel is
    // told: the host parameter keeps its value, so the host sees no passing write (it would
    // record it as an automation event). The kernel keeps that quantize was off even when it is
    // on again before its next block, so what the new tree brings applies at once.
    const auto* element = getParameters()->getParameter(quantizeId);
    const auto* current = getParameterTree().getRawParameterValue(quantizeId);
    if (element == nullptr || current == nullptr)
        return false;
    // Read as a number first: a property from outside may hold anything.
    const double property = tree.getProperty(quantizeId, 0);
    const int wanted = std::isfinite(property) ? (int)juce::jlimit(-1.0e6, 1.0e6, property) : 0;
    if (juce::roundToInt(current->load()) == wanted)
        return false;
    getKernel()->setParameter((unsigned long)element->getId(), (float)wanted);
    return true;
}

void RuvuReduzazProcessor::restoreKernelQuantize()
{
    const auto* element = getParameters()->getParameter(quantizeId);
    const auto* current = getParameterTree().getRawParameterValue(quantizeId);
    if (element != nullptr && current != nullptr)
        getKernel()->setParameter((unsigned long)element->getId(), current->load());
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
