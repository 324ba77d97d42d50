// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// A switch over a parameter read as off when its rounded value is 0 and on otherwise. It listens to
// the parameter itself: a change from any thread is stored and shown at the editor's next tick. A
// click opens an undo step and writes 1 or 0.
class OnOffContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // One label names both states, two the on and the off state; otherwise "ON" and "OFF".
    OnOffContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels = {});
    ~OnOffContainer() override;

    void resized() override;
    // Without a parameter the tree publishes, the switch stays inert.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    // The click handler.
    virtual void updateState();

    void setStringValues(std::vector<std::string> labels);
    // A square button a third of the width wide, centred under the title.
    void setForceSmall(bool forceSmall);
    void setForceSquare(bool forceSquare);
    // A section's power button: no title, a power symbol instead of a text.
    void setIsStateButton();
    // A record symbol instead of a text; the title stays.
    void setIsRecordButton();

    // Whether a parameter value reads as on: rounded half away from zero it is not 0 (NaN is on).
    static bool isOn(float value);

    bool getState() const { return state; }
    // What the button shows when on and when off.
    const juce::String& getOnText() const { return lookAndFeel.onText; }
    const juce::String& getOffText() const { return lookAndFeel.offText; }
    juce::ToggleButton& getButton() { return *button; }

private:
    bool forceSmall = false;

protected:
    ButtonLookAndFeel lookAndFeel;
    std::unique_ptr<juce::ToggleButton> button;
    PendingValue pending;
    bool state = false;
    ParameterBinding binding{*this};
};
