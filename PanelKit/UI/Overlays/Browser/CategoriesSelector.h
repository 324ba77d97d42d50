// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Told of every change of the category filter (the browser; the save-as dialog sets none).
class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;
    // The whole selection, lower-case, in the order the categories were switched on.
    virtual void onSelectedCategoriesChanged(std::vector<juce::String> selected) = 0;
};

// One toggle button per preset category of the design. In the browser the buttons flow into as
// many centred rows as their names need; the save-as dialog lays them out in one row across its
// width. Owners call processButtonPositions with the width they are about to give, then set the
// bounds.
class CategoriesSelector : public juce::Component
{
public:
    struct TagButton
    {
        juce::ToggleButton* button = nullptr;
        float x = 0.0f;
        float row = 0.0f;
        float width = 0.0f;
    };
    using TagButtonRow = std::vector<TagButton>;

    CategoriesSelector() = default;
    ~CategoriesSelector() override;

    // Adds one button per category, showing its name upper-cased.
    void setCategories(std::vector<juce::String> categories);
    // Lays the buttons out for `width` and returns the number of rows (0 without buttons).
    int processButtonPositions(float width);
    void resized() override;

    // Switches exactly the given (lower-case) categories on, without telling the delegate.
    void selectCategories(std::vector<juce::String> categories);
    // Frames the buttons of the given (lower-case) categories in white, whether on or off.
    void highlightCategories(const std::vector<juce::String>& categories);
    // After a click has flipped `button`.
    void updateToggleState(const juce::String& category, juce::ToggleButton* button);

    const std::vector<juce::String>& getSelectedCategories() const { return selectedCategories; }
    const std::vector<TagButtonRow>& getRows() const { return rows; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getButtons() const { return buttons; }

    CategoriesSelectorDelegate* delegate = nullptr;
    bool singleRow = false;

private:
    void centreRow(TagButtonRow& row, float width, float rowEnd);

    std::vector<juce::String> selectedCategories;
    PresetButtonLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    juce::Rectangle<int> bounds;
    std::vector<TagButtonRow> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CategoriesSelector)
};
