// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/Browser/BrowserListBoxItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class BrowserListBoxModel;

// Told of the row chosen in a browser list and of favourite toggles (the browser).
class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;
    virtual void onItemSelected(BrowserListBoxModel* model, PresetObject* object, int row) = 0;
    virtual void onPresetFav(Preset* preset) = 0;
};

// The elements of one browser list (presets or directories, owned by the preset store): striped
// rows, one BrowserListBoxItem per visible row, and the chosen row reported to the delegate.
class BrowserListBoxModel : public juce::ListBoxModel, public BrowserListBoxItemDelegate
{
public:
    BrowserListBoxModel() = default;

    void setDelegate(BrowserListBoxModelDelegate* newDelegate) { delegate = newDelegate; }
    // The store's lock, under which the rows read and change favourite flags. Until one is set
    // the model uses a lock of its own.
    void setPresetLock(const juce::CriticalSection* lock) { presetLock = lock != nullptr ? lock : &unsharedLock; }

    // Copies the list; the owner then calls the list box's updateContent.
    void setElements(std::vector<PresetObject*> newElements) { elements = std::move(newElements); }
    const std::vector<PresetObject*>& getElements() const { return elements; }
    // The element of `row`; null for a row outside the list.
    PresetObject* elementAt(int row) const;
    // The first row holding `object`; -1 when there is none.
    int getIndexOfElement(const PresetObject* object) const;

    int getNumRows() override { return static_cast<int>(elements.size()); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged(int lastRowSelected) override;

    void onPresetFav(Preset* preset) override;
    const juce::CriticalSection& getPresetLock() const override { return *presetLock; }

private:
    BrowserListBoxModelDelegate* delegate = nullptr;
    std::vector<PresetObject*> elements;
    juce::CriticalSection unsharedLock;
    const juce::CriticalSection* presetLock = &unsharedLock;
};
