// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <cmath>

// Keeps a toggle button and a parameter in step through one flag, state, which decides what the
// button shows. Parameter changes travel from parameterChanged through pending to update, which
// sets the flag and then the button without notification, so that showing a value does not count
// as a click. Clicks go the other way: updateState flips the flag and writes the parameter, which
// needs an earlier attach that found one. The look-and-feel is a member that the button only
// points to, so texts, colour and grey state are set on it and not on the button.
OnOffContainer::OnOffContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels)
    : UIContainer(controlled, std::move(newTitle)), button(std::make_unique<juce::ToggleButton>())
{
    // A default-on switch shows on from the start, before the first tick.
    state = controlled != nullptr && isOn(controlled->getDefaultValue());
    button->setToggleState(state, juce::dontSendNotification);
    addAndMakeVisible(*button);
    setStringValues(std::move(labels));
    lookAndFeel.mainColor = mainColor;
    lookAndFeel.isGrey = isGrey;
    button->setLookAndFeel(&lookAndFeel);
    updateFlag = true;
    button->onClick = [this] { updateState(); };
}

OnOffContainer::~OnOffContainer()
{
    // JUCE expects a look-and-feel to be detached from its components before it is destroyed.
    button->setLookAndFeel(nullptr);
    button.reset();
}

bool OnOffContainer::isOn(float value)
{
    // 0.4 rounds to 0 and is off; 0.5 and -0.5 round to 1 and -1 and are on.
    return std::isnan(value) || roundHalfAwayFromZero(value) != 0.0f;
}

void OnOffContainer::setStringValues(std::vector<std::string> labels)
{
    // An empty list, or one of three or more labels, leaves the present texts as they are.
    if (labels.size() == 1)
    {
        lookAndFeel.onText = labels[0];
        lookAndFeel.offText = labels[0];
    }
    else if (labels.size() == 2)
    {
        lookAndFeel.onText = labels[0];
        lookAndFeel.offText = labels[1];
    }
}

void OnOffContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    binding.bind(newTree, parameter);
}

void OnOffContainer::parameterChanged(const juce::String&, float value)
{
    // Does nothing but store, because components may be touched only on the message thread; update
    // does the rest there.
    pending.store(value);
}

void OnOffContainer::update()
{
    if (auto value = pending.take())
    {
        state = isOn(*value);
        button->setToggleState(state, juce::dontSendNotification);
    }
}

void OnOffContainer::updateState()
{
    if (!binding.isBound())
    {
        // Unbound: the click changes nothing, so the button goes back to what it showed.
        button->setToggleState(state, juce::dontSendNotification);
        return;
    }
    // Opened before the write, so that the write falls into the new step and undo takes back this
    // click alone.
    ParameterAccess::beginUndoStep(*binding.getTree());
    state = !state;
    ParameterAccess::write(binding.getHostParameter(), state ? 1.0f : 0.0f);
}

void OnOffContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    // The look-and-feel holds its own copy of the colour, which has to follow each change.
    lookAndFeel.mainColor = mainColor;
}

void OnOffContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    lookAndFeel.isGrey = grey;
    repaint();
}

void OnOffContainer::setForceSmall(bool shouldForceSmall)
{
    forceSmall = shouldForceSmall;
    resized();
}

void OnOffContainer::setForceSquare(bool forceSquare)
{
    lookAndFeel.isSquare = forceSquare;
}

void OnOffContainer::setIsStateButton()
{
    setDisplayTitle(false);
    lookAndFeel.isStateButton = true;
    lookAndFeel.hasIcon = true;
    // Emptied so that only the symbol is left; a later setStringValues with one or two labels
    // would fill them again.
    lookAndFeel.onText = {};
    lookAndFeel.offText = {};
}

void OnOffContainer::setIsRecordButton()
{
    lookAndFeel.isRecordButton = true;
    lookAndFeel.hasIcon = true;
    lookAndFeel.onText = {};
    lookAndFeel.offText = {};
}

void OnOffContainer::resized()
{
    UIContainer::resized();
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    const float label = titleHeight;
    const float boxWidth = forceSmall ? width / 3.0f : width;
    // The small box is square, so its height comes from the width. At 90 × 120 with a title of 20
    // it is 30 × 30, with left (90 - 30) / 2 = 30 and top (120 - 20 - 30) / 2 + 20 = 55, before
    // the margins are taken off.
    const float boxHeight = forceSmall ? width / 3.0f : height - label;
    const float left = (width - boxWidth) / 2.0f;
    const float top = (height - label - boxHeight) / 2.0f + label;
    button->setBounds((int)(getLeftMargin() + left), (int)(getTopMargin() + top),
                      (int)(boxWidth - (getLeftMargin() + getRightMargin())),
                      (int)(boxHeight - (getTopMargin() + getBottomMargin())));
}
