// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ComboBoxLookAndFeel.h"
#include "PanelKit/UI/Controls/DropdownList/CustomArrowButton.h"
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainerDelegate.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Parameter;

// A choice as a drop-down list with the current item in the middle and a previous and a next arrow
// at the sides. Bound to a parameter, item i stands for the value minimum + i; free, the choices go
// to a delegate. Every choice the user makes in a bound list is one undo step.
class DropdownListContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    struct DropdownItem
    {
        std::string text;
        // A section header rather than a selectable item.
        bool header = false;
    };

    // Items: the parameter's texts when it has a text callback, else the labels, spaced before
    // their capitals ("rampUp" gives "ramp Up"). `colours`: one per item; items past its end take
    // the main colour.
    DropdownListContainer(ParameterBase* controlled, std::string newTitle, std::vector<std::string> labels,
                          std::vector<juce::Colour> colours);
    ~DropdownListContainer() override;

    void resized() override;
    // Binds to the parameter; a list without one (or whose parameter the tree lacks) stays free.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    void setIndex(int index);
    int getIndex() const { return index; }
    void onPreviousClick();
    void onNextClick();
    void onDropdownItemSelected();

    void setColors(std::vector<juce::Colour> colours);
    // Items keep the main colour from now on; setColors is ignored.
    void forceUseMainColor();
    // Hides the arrows (for good; true does not bring them back).
    void useArrows(bool use);
    // One picture per item instead of texts; an index without a picture shows none.
    void initWithImages(std::vector<juce::Image> images);
    void setTitles(std::vector<std::string> titles);
    void setTitles(std::map<std::string, std::vector<std::string>> sections);
    void setTitles(std::vector<DropdownItem> entries);

    const juce::StringArray& getItems() const { return items; }
    juce::String getShownText() const { return valueLabel.getText(); }
    juce::ComboBox& getComboBox() { return comboBox; }
    CustomArrowButton& getPreviousArrow() { return previousArrow; }
    CustomArrowButton& getNextArrow() { return nextArrow; }

    // Not owned.
    DropdownListContainerDelegate* listDelegate = nullptr;

private:
    void step(int delta);
    void choose(int newIndex);
    void rebuildMenu();
    juce::Colour itemColour(int item) const;
    juce::Colour shownColour() const;
    // The value of the parameter's minimum; item i stands for minimum + i.
    float minimum() const;

    Parameter* const boundParameter;
    bool arrowsUsed = true;
    bool itemColours = false;
    bool mainColourOnly = false;
    std::vector<juce::Colour> colours;
    ComboBoxLookAndFeel lookAndFeel;
    juce::StringArray items;
    // Section headers by the number of items before them.
    std::vector<std::pair<int, juce::String>> headers;
    std::vector<juce::Image> images;
    int index = 0;
    bool changed = false;
    PendingValue pending;
    juce::Label valueLabel;
    juce::ImageComponent picture;
    juce::ComboBox comboBox;
    CustomArrowButton previousArrow;
    CustomArrowButton nextArrow;
    ParameterBinding binding{*this};
};
