// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/ContainerBuilder.h"
#include "PanelKit/Editors/PluginDesign.h"
#include "PanelKit/UI/Controls/UIContainerDelegate.h"
#include "PanelKit/UI/MutableGroup.h"
#include "PanelKit/UI/Overlays/ControlEditorOverlay.h"
#include "PanelKit/UI/PageSelector.h"
#include "PanelKit/UI/PluginHeaderDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PluginProcessor;
class PresetManager;
class Section;

// The plug-in's editor window, built from the processor, a design and a container builder: the
// header bar, the design's pages with one control per parameter that has a UI type, the page
// selector (two pages or more) and the overlays in front. The window keeps the design's aspect
// ratio between its scale limits; the processor remembers its size and page for the next opening.
//
// While open, a timer at the design's refresh rate refreshes the header, undo and redo, the
// controls and the groups that grey or swap controls. Parameter-tree listeners, called on any
// thread (often the audio thread), only store values in the groups and raise their flags: they
// allocate nothing, take no lock and throw nothing. Everything else runs on the message thread.
//
// A derived editor calls stopUpdates() first in its destructor, so that no tick or listener call
// reaches its own state once that is gone.
class Editor : public juce::AudioProcessorEditor,
               public juce::AudioProcessorValueTreeState::Listener,
               public PluginHeaderDelegate,
               public UIContainerDelegate,
               public PageSelectorDelegate,
               public juce::Timer
{
public:
    // Takes ownership of the design and of the builder (deleted once the controls are built).
    Editor(PluginProcessor& processor, PluginDesign* design, ContainerBuilder* builder);
    ~Editor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;
    // Any thread: stores the value for the groups of that parameter; the next tick applies it.
    void parameterChanged(const juce::String& parameterId, float newValue) override;

    // PluginHeaderDelegate
    void onPresetDirectorySelected(PresetDirectory* directory) override;
    void onPresetSelected(Preset* preset) override;
    bool savePreset(Preset* preset) override;
    bool savePresetAs(juce::String name, std::vector<juce::String> categories) override;
    bool deletePreset(Preset* preset) override;
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override;
    void onSearchStringChanged(juce::String text) override;
    void onPresetFav(Preset* preset) override;
    void onRandomize() override;
    void onUndo() override;
    void onRedo() override;
    void onPresetBrowserOpened() override;

    void onRightClickOnControl(std::vector<ControlParameter> parameters) override;
    void onPageSelected(int index) override;

    void setPreset(Preset* preset);
    void updatePresetsList();
    void updateUndoAndRedoStatus();
    void updateControls();
    void initParameterGroups();
    void updateAllParameterGroups();
    void updateParameterGroup(ParameterGroup* group);
    void updateMutableGroup(MutableGroup* group);

    // Whether `parameterId` is the string id of the list's element `id`; false for an id outside
    // the list. Any thread: compares with the ids kept at construction.
    bool idMatchesParameter(const juce::String& parameterId, int id) const;
    // The current value of the list's element `id`; 0 for an id outside the list.
    float getParameterValue(int id);
    void setParameterValue(int id, float value, int guardId);
    void showPopup(const juce::String& title, const juce::String& message);

    // The primary display's usable width in pixels, or nothing without a display; an empty
    // function restores the desktop's (tests give sizes of their own).
    using DisplayWidthSource = std::function<std::optional<float>()>;
    static void setDisplayWidthSource(DisplayWidthSource source);

    // The control of parameter `id`, or null.
    UIContainer* getContainer(int id) const;
    PluginHeader& getHeader() const { return *header; }
    PageSelector& getPageSelector() const { return *pageSelector; }
    ControlEditorOverlay& getControlEditorOverlay() const { return *controlEditorOverlay; }
    PluginDesign& getDesign() const { return *design; }
    const std::vector<ParameterGroup*>& getParameterGroups() const { return parameterGroups; }

protected:
    // Stops the timer and the parameter listeners; later calls do nothing.
    void stopUpdates();

private:
    void buildControls(ContainerBuilder& builder);
    void colourModulationLists(const std::vector<int>& dropdownIds);
    void addChildren();
    void setInitialSize();
    bool isListedId(int id) const;
    // The current value of element `id` rounded to an int, for the groups' first evaluation.
    int roundedValue(int id);
    int pageCount() const { return static_cast<int>(design->pages.size()); }
    std::vector<Section*> sectionsOf(const Page& page) const;

    std::map<int, std::unique_ptr<UIContainer>> containers;
    PluginProcessor& processor;
    std::unique_ptr<PluginDesign> design;
    std::unique_ptr<ControlEditorOverlay> controlEditorOverlay;
    PresetManager* presetManager;
    PluginHeader* header = nullptr;
    std::unique_ptr<PageSelector> pageSelector;
    // Those of the sections (owned by them), then those of the design (owned here).
    std::vector<ParameterGroup*> parameterGroups;
    std::vector<std::unique_ptr<ParameterGroup>> designGroups;
    // The design's, asked for once: listeners must not build vectors.
    std::vector<std::unique_ptr<MutableGroup>> mutableGroups;
    // The string id of every element of the parameter list by integer id (empty for empty slots).
    std::vector<juce::String> parameterIds;
    bool listening = false;
    bool constructed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};
