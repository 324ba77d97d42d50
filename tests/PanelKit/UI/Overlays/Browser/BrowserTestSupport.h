// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetDirectory.h"
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"
#include "support/GuiTestSupport.h"
#include "tests/PanelKit/LookAndFeel/ScopedSizeScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

// What the header would receive from the browser, one text per call, and the answers it gives to
// saving and deleting.
class RecordingBrowserDelegate : public PresetBrowserDelegate
{
public:
    void onPresetDirectorySelected(PresetDirectory* directory) override
    {
        calls.push_back("directory " + nameOf(directory));
    }
    void onPresetSelected(Preset* preset) override { calls.push_back("preset " + nameOf(preset)); }
    bool onSavePreset() override
    {
        calls.push_back("save");
        return saveResult;
    }
    bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) override
    {
        calls.push_back("save as '" + name.toStdString() + "'" + joined(categories));
        return saveResult;
    }
    bool onDeletePreset() override
    {
        calls.push_back("delete");
        return deleteResult;
    }
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override
    {
        calls.push_back("categories" + joined(categories));
    }
    void onSearchStringChanged(juce::String text) override { calls.push_back("search '" + text.toStdString() + "'"); }
    void onPresetFav(Preset* preset) override
    {
        calls.push_back("favourite " + nameOf(preset) + (preset->favorite ? " on" : " off"));
    }

    std::vector<std::string> calls;
    bool saveResult = true;
    bool deleteResult = true;

private:
    static std::string nameOf(const PresetObject* object) { return object != nullptr ? object->name.toStdString() : "null"; }
    static std::string joined(const std::vector<juce::String>& texts)
    {
        std::string result;
        for (const auto& text : texts)
            result += " " + text.toStdString();
        return result;
    }
};

// Directories and presets as the store would list them, owned here: ALL, USER, FAVOURITES and a
// pack; the factory presets A and the user presets B and C (not written to disk).
struct BrowserContent
{
    BrowserContent()
    {
        all = std::make_unique<PresetDirectory>(PackInfo::allPresets, "");
        user = std::make_unique<PresetDirectory>(PackInfo::userPresets, "");
        favourites = std::make_unique<PresetDirectory>(PackInfo::favourites, "");
        pack = std::make_unique<PresetDirectory>(PackInfo::pack, "FACTORY");
        presets.emplace_back(new Preset(0, "A", pack.get(), {}, {"bass"}));
        presets.emplace_back(Preset::MakeUserPreset(juce::File("/nowhere/B.tsprs"), "B", user.get(), {"lead", "pad"}));
        presets.emplace_back(Preset::MakeUserPreset(juce::File("/nowhere/C.tsprs"), "C", user.get(), {}));
        presets[1]->setIsFavorite(true);
    }

    std::vector<PresetDirectory*> directories() const { return {all.get(), user.get(), favourites.get(), pack.get()}; }
    std::vector<Preset*> presetList() const
    {
        std::vector<Preset*> list;
        for (const auto& preset : presets)
            list.push_back(preset.get());
        return list;
    }
    Preset* preset(size_t index) const { return presets[index].get(); }

    std::unique_ptr<PresetDirectory> all, user, favourites, pack;
    // Declared last, so the presets go before the directories they register in.
    std::vector<std::unique_ptr<Preset>> presets;
};

inline void pumpMessages(int milliseconds = 30)
{
    testsupport::deliverMessages(milliseconds);
}
