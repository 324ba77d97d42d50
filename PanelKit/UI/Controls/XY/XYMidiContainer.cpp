// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/XY/XYMidiContainer.h"

// Adds an optional hold switch to the two-axis pad. A hold change is parked in pendingHold by
// parameterChanged() and reaches the view in the next update(), so the notifying thread never
// touches the view's hold state.
XYMidiContainer::XYMidiContainer(Parameter* x, Parameter* y, std::string newTitle)
    : XYControlContainer<XYMidiView>(x, y, std::move(newTitle))
{
}

// newTitle is copied into the base, not moved, because the switch needs it again.
XYMidiContainer::XYMidiContainer(Parameter* x, Parameter* y, Parameter* hold, std::string newTitle)
    : XYControlContainer<XYMidiView>(x, y, newTitle)
{
    // Without a hold parameter there is no switch, which is why the other methods test holdSwitch.
    if (hold == nullptr)
        return;
    holdSwitch = std::make_unique<OnOffContainer>(hold, newTitle, std::vector<std::string>{"HOLD", "HOLD"});
    holdSwitch->setDisplayTitle(false);
    addAndMakeVisible(*holdSwitch);
    holdId = hold->getName();
}

void XYMidiContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    XYControlContainer<XYMidiView>::attach(tree);
    if (holdSwitch == nullptr)
        return;
    holdSwitch->attach(tree);
    // Taking the value here keeps the next update() from passing it to setHold(), which in
    // XYControlView writes the rest values to the host when hold is off.
    if (holdBinding.bind(tree, holdSwitch->getParameter()))
        if (auto value = pendingHold.take())
            view->keepHold(OnOffContainer::isOn(*value));
}

void XYMidiContainer::parameterChanged(const juce::String& id, float value)
{
    if (holdSwitch != nullptr && id == holdId)
        pendingHold.store(value);
    XYControlContainer<XYMidiView>::parameterChanged(id, value);
}

void XYMidiContainer::update()
{
    if (auto value = pendingHold.take())
        view->setHold(OnOffContainer::isOn(*value));
    view->update();
    if (holdSwitch != nullptr)
        holdSwitch->update();
}

void XYMidiContainer::setMainColor(juce::Colour colour)
{
    XYControlContainer<XYMidiView>::setMainColor(colour);
    if (holdSwitch != nullptr)
        holdSwitch->setMainColor(colour);
}

void XYMidiContainer::setIsGrey(bool grey)
{
    XYControlContainer<XYMidiView>::setIsGrey(grey);
    if (holdSwitch != nullptr)
        holdSwitch->setIsGrey(grey);
}

void XYMidiContainer::resized()
{
    XYControlContainer<XYMidiView>::resized();
    if (holdSwitch == nullptr)
        return;
    const float width = (float)getWidth() - (getLeftMargin() + getRightMargin());
    const float height = (float)getHeight() - titleHeight - (getTopMargin() + getBottomMargin());
    // The switch sits in the bottom right corner: a content area of 200 by 100 gives it 20 by 15.
    holdSwitch->setBounds((int)(getLeftMargin() + width - 0.1f * width),
                          (int)(getTopMargin() + titleHeight + height - 0.15f * height), (int)(0.1f * width),
                          (int)(0.15f * height));
}
