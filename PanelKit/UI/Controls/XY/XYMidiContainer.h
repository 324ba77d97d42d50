// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/XY/XYControlContainer.h"
#include "PanelKit/UI/Controls/XY/XYMidiView.h"

// The free pad, optionally with a "HOLD" switch in its lower right corner over a third parameter:
// while the switch is off the pad springs back to the centre on release, and turning it off sends
// the pad there (written at the editor's next tick, never from the listener's thread).
class XYMidiContainer : public XYControlContainer<XYMidiView>
{
public:
    XYMidiContainer(Parameter* x, Parameter* y, std::string newTitle);
    XYMidiContainer(Parameter* x, Parameter* y, Parameter* hold, std::string newTitle);

    void resized() override;
    // Takes the hold state as it is: opening the editor writes nothing.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    OnOffContainer* getHoldSwitch() const { return holdSwitch.get(); }

private:
    std::unique_ptr<OnOffContainer> holdSwitch;
    juce::String holdId;
    PendingValue pendingHold;
    ParameterBinding holdBinding{*this};
};
