// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/HostedParameters.h"

#include <cmath>

namespace
{
constexpr int longestName = 1024;
}

HostedParameters::HostedParameters(juce::AudioProcessor& plugin)
{
    const auto* bypass = plugin.getBypassParameter();
    for (auto* parameter : plugin.getParameters())
        if (parameter != bypass)
            parameters.push_back(parameter);
}

juce::AudioProcessorParameter* HostedParameters::find(const juce::String& id) const
{
    for (auto* parameter : parameters)
        if (idOf(*parameter) == id)
            return parameter;
    return nullptr;
}

juce::String HostedParameters::idOf(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName(longestName);
}

juce::String HostedParameters::textOf(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getText(parameter.getValue(), longestName);
}

HostedParameters::Assignment HostedParameters::setFromText(const juce::String& id, const juce::String& text)
{
    Assignment result;
    auto* parameter = find(id);
    if (parameter == nullptr)
        return result;

    const float before = parameter->getValue();
    result.previousText = textOf(*parameter);
    const float converted = parameter->getValueForText(text);

    // The plug-in converts a text it does not recognise to the parameter's current value. A
    // recognised text converts to the same value wherever the parameter stands, so convert
    // once more with the parameter moved away from the first result: a different answer
    // means the text was not recognised.
    bool recognised = std::isfinite(converted) && converted >= 0.0f && converted <= 1.0f;
    if (recognised)
    {
        parameter->setValue(converted < 0.5f ? 1.0f : 0.0f);
        recognised = parameter->getValueForText(text) == converted;
    }

    if (!recognised)
    {
        parameter->setValue(before);
        result.outcome = Outcome::unrecognisedText;
        return result;
    }

    parameter->setValue(converted);
    result.outcome = Outcome::changed;
    result.newText = textOf(*parameter);
    return result;
}
