// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Preset;
class PresetObject;

// Told when the star of a preset row toggled the preset's favourite mark (the list's model).
class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;
    virtual void onPresetFav(Preset* preset) = 0;
    // The preset store's lock: the category scan reads the presets while the rows change their
    // favourite flags.
    virtual const juce::CriticalSection& getPresetLock() const = 0;
};

// The square picture at the left of a row: a preset's favourite star, which toggles the mark, or
// the picture of a directory's kind.
class BrowserItemButton : public juce::ToggleButton
{
public:
    BrowserItemButton();
    void paint(juce::Graphics& g) override;

    // Not owned. A preset's star is filled while the button is on: the row sets the toggle state
    // from the preset's favourite flag, and a click flips both.
    PresetObject* object = nullptr;
};

// One row of a browser list: the picture button, then the element's name.
class BrowserListBoxItem : public juce::Component
{
public:
    BrowserListBoxItem();

    // The element shown, or null for a row past the end of the list.
    void setObject(PresetObject* newObject);
    PresetObject* getObject() const { return object; }
    BrowserItemButton& getButton() { return *button; }

    // After a click on the star: the preset's favourite flag follows the button.
    void updateToggleState(PresetObject* clicked, BrowserItemButton* clickedButton);

    void paint(juce::Graphics& g) override;
    void resized() override;

    BrowserListBoxItemDelegate* delegate = nullptr;

private:
    PresetObject* object = nullptr;
    std::unique_ptr<BrowserItemButton> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowserListBoxItem)
};
