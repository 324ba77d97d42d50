// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Parameter;

// A choice shown as mutually exclusive toggle buttons in a column or a row. Like the switch it
// listens to the parameter itself, shows changes at the editor's next tick and writes the value of
// the button the pointer pressed after opening an undo step.
class RadioContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // One button per label, standing for 0..n-1; without labels, one per whole value of the
    // parameter's range with its text callback's text; otherwise none.
    RadioContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels);
    ~RadioContainer() override;

    void resized() override;
    // Without a parameter the tree publishes, the buttons stay inert.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    // A look of its own per button in that colour; buttons past the end of the list keep the
    // shared look in the main colour.
    void setColors(std::vector<juce::Colour> colours);
    // The buttons show the icons their texts name ("stop", "rampUp", "sin", ...).
    void setIsWaveform(bool waveform);
    // Texts longer than a positive count are cut; 0 or less keeps them whole.
    void setMaxTextCharacterCount(int count);
    void setIsHorizontal(bool horizontal);
    void setForceAdapt(bool forceAdapt);
    int buttonsCount() const { return (int)buttons.size(); }
    juce::ToggleButton& getButton(int index) { return *buttons[(size_t)index]; }

    // The value runs over 0..1 and the buttons divide it evenly.
    bool isNormalisedValue = false;

private:
    void addButton(int value, std::string text);
    void updateState(juce::ToggleButton* clicked, int value);
    // The index a parameter value selects.
    std::optional<int> indexOf(float value) const;

    ButtonLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<ButtonLookAndFeel>> buttonLooks;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    // What each button stands for.
    std::vector<int> buttonValues;
    bool forceAdapt = false;
    bool isHorizontal = false;
    PendingValue pending;
    ParameterBinding binding{*this};
};
