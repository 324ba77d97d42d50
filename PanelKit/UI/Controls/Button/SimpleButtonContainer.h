// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"
#include "PanelKit/UI/Controls/Button/SimpleButtonContainerDelegate.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>

class Parameter;

// A push button reading the container's title as given (no title row above it). A click is told to
// the delegate once; the button itself writes nothing, so its parameter (which may be null) only
// serves the right-click.
class SimpleButtonContainer : public UIContainer, public juce::Button::Listener
{
public:
    SimpleButtonContainer(Parameter* controlled, std::string newTitle);
    ~SimpleButtonContainer() override;

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState&) override {}
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void buttonClicked(juce::Button* clicked) override;

    juce::TextButton& getButton() { return *button; }

    SimpleButtonContainerDelegate* buttonDelegate = nullptr;

private:
    std::unique_ptr<juce::TextButton> button;
    ButtonLookAndFeel lookAndFeel;
};
