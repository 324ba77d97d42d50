// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/HostStateCodec.h"

#include "PanelKit/Preset/PresetParser.h"
#include "PanelKit/Processors/ValidUtf8.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace
{
const juce::Identifier parameterTag("PARAM");
const juce::Identifier idProperty("id");
const juce::Identifier valueProperty("value");
// The first four bytes of JUCE's binary wrapper for XML (AudioProcessor::copyXmlToBinary).
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
} // namespace

void HostStateCodec::write(juce::ValueTree tree, const juce::String& presetName, bool modified,
                           juce::MemoryBlock& destination)
{
    tree.setProperty(presetNameAttribute, presetName, nullptr);
    tree.setProperty(modifiedAttribute, modified, nullptr);
    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, destination);
}

std::unique_ptr<juce::XmlElement> HostStateCodec::read(const void* data, int size, const juce::Identifier& type)
{
    // JUCE's binary wrapper, read as AudioProcessor::getXmlFromBinary reads it: a magic number,
    // the length of the text, then the text in UTF-8 (cut to the bytes there are).
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt(data) != binaryXmlMagic)
        return nullptr;
    const auto length = (int)juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (length <= 0)
        return nullptr;
    const auto* text = static_cast<const char*>(data) + 8;
    const int textBytes = juce::jmin(size - 8, length);
    // The text then goes through the preset reader's checks, which refuse what JUCE's reader
    // cannot take safely (oversized, nested too deeply, declaring entities, or beyond plain XML).
    const auto xmlText = stringFromValidUtf8(text, textBytes);
    if (!xmlText)
        return nullptr;
    const auto document = PresetParser::openDocument(*xmlText);
    auto xml = document != nullptr ? document->getDocumentElement() : nullptr;
    // hasTagName() ignores case (and asserts when only the case differs): the tag must be exact.
    if (xml == nullptr || xml->getTagName() != type.toString())
        return nullptr;
    return xml;
}

juce::ValueTree HostStateCodec::restoredTree(const juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters)
{
    // The saved value text of each id; the first entry of an id counts, as in the tree it was
    // written from. Tags are compared exactly (JUCE's tag lookups ignore case).
    std::map<juce::String, juce::String> savedValues;
    for (auto* entry : state.getChildIterator())
        if (entry->getTagName() == parameterTag.toString())
            savedValues.emplace(entry->getStringAttribute(idProperty.toString()),
                                entry->getStringAttribute(valueProperty.toString()));

    auto tree = parameters.copyState();
    tree.removeAllProperties(nullptr);
    for (int index = tree.getNumChildren(); --index >= 0;)
    {
        auto child = tree.getChild(index);
        auto* parameter = parameters.getParameter(child[idProperty].toString());
        if (parameter == nullptr)
        {
            tree.removeChild(index, nullptr);
            continue;
        }

        float value = parameter->convertFrom0to1(parameter->getDefaultValue());
        const auto saved = savedValues.find(parameter->paramID);
        if (saved != savedValues.end())
            if (const auto number = parseNumber(saved->second))
                // Beyond float's range the cast would be undefined; the range clamps it anyway.
                value = (float)juce::jlimit(-3.0e38, 3.0e38, *number);
        child.setProperty(valueProperty, legalValue(*parameter, value), nullptr);
    }
    return tree;
}

std::optional<double> HostStateCodec::parseNumber(const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    // Only decimal numbers: no hexadecimal, "inf" or "nan" spellings.
    for (const char c : trimmed)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;

    char* end = nullptr;
    const double number = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

float HostStateCodec::legalValue(const juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();
    if (!std::isfinite(value))
        return parameter.convertFrom0to1(parameter.getDefaultValue());
    // The range asserts on values outside it. Going through the normalised position gives the
    // value the parameter will really hold (snapped, on the host's grid), so the tree and the
    // parameter agree and no later flush records a correction in the undo history.
    const float clamped = juce::jlimit(range.start, range.end, value);
    return juce::jlimit(range.start, range.end, parameter.convertFrom0to1(parameter.convertTo0to1(clamped)));
}
