// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/PackInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <vector>

class Parameter;
class ParameterList;

// Reads and writes preset files: XML property lists holding a "dict" of key/value pairs, one key
// per parameter string id (value in user units) plus an optional "Categories" array. Also reads
// the categories of a preset (fully or with a fast line scan) and the description of a pack
// ("packInfo.plist").
//
// Preset files come from anywhere, so reading is defensive: documents are opened through
// openDocument, which refuses oversized, deeply nested or entity-declaring text and anything
// beyond plain XML; values that are not finite numbers keep their defaults, others are clamped
// into the parameter's range.
//
// The virtual hooks let a product keep extra data in presets and in the host state.
class PresetParser
{
public:
    struct PresetData
    {
        // The parameter tree to load.
        juce::ValueTree state;
        // Key -> string value, for every captured key found in the preset.
        std::map<juce::String, juce::String> capturedStrings;
        // The document had the property-list layout; otherwise state is the default state.
        bool recognised = false;
    };

    // Larger files are not presets (a preset of this product is a few kilobytes).
    static constexpr juce::int64 maximumDocumentBytes = 1 << 20;
    // Deeper element nesting is not a preset (presets nest four deep).
    static constexpr int maximumNesting = 32;

    static constexpr const char* categoriesKey = "Categories";

    PresetParser() = default;
    virtual ~PresetParser() = default;

    // A copy of the default state with the preset's values applied; any parameter the preset
    // does not name, or names with an unusable value, keeps its default. A null document, or one
    // without a root and a "dict", gives the default state.
    virtual PresetData valueTreeFromPreset(juce::ValueTree defaultState, juce::XmlDocument* document,
                                           ParameterList* list);

    // The property list of a parameter tree, with the categories (lower-cased) first when any.
    virtual std::unique_ptr<juce::XmlElement> presetFromValueTree(juce::ValueTree state, ParameterList* list,
                                                                  std::vector<juce::String> categories);

    virtual void addExtraElementsToPreset(juce::XmlElement* /*dict*/) {}

    // A pack description; an unreadable document gives an empty pack description.
    virtual PackInfo packInfoFromPlist(juce::XmlDocument* document);

    virtual void getExtraStateInformation(juce::ValueTree* /*state*/) {}
    virtual void setExtraStateInformation(juce::XmlElement* /*state*/) {}

    // Every non-empty category of the "Categories" array, in lower case.
    std::vector<juce::String> categoriesFromPreset(juce::XmlDocument* document);

    // Reads the categories by scanning lines of the file without parsing XML; relies on the
    // writer's layout (one tag per line). Runs on the preset store's background scan.
    std::vector<juce::String> fastCategoriesFromPresetFile(juce::String path);

    // Documents for the readers above (and for the host state); null when the source cannot be
    // read or is not safe to parse: too large, nested too deeply, declaring entities, or not
    // plain XML (JUCE's reader has rules of its own there, under which it can loop forever or
    // nest deeper than any count of ours).
    static std::unique_ptr<juce::XmlDocument> openDocument(const juce::String& text);
    static std::unique_ptr<juce::XmlDocument> openDocument(const juce::File& file);
    static std::unique_ptr<juce::XmlDocument> openDocument(juce::InputStream& stream);

    // Keys whose string values valueTreeFromPreset hands back; none in this product.
    std::vector<juce::String> capturedKeys;

private:
    // Reads the whole source into `bytes`; false when it holds more than maximumDocumentBytes.
    static bool readWithinLimit(juce::InputStream& stream, juce::MemoryBlock& bytes);
    // The document of bytes already read within the limit (a terminator is appended).
    static std::unique_ptr<juce::XmlDocument> openDocument(juce::MemoryBlock& bytes);
    static void storeValue(juce::ValueTree& state, const juce::String& key, float value, const Parameter* parameter);
    static const Parameter* findParameter(ParameterList* list, const juce::String& key);
};
