// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Button/SimpleButtonContainer.h"

#include "SignalKit/Common/Parameters/Parameter.h"

// Wraps a text button so that its click reaches a delegate as coming from this container. The
// button's onClick calls buttonClicked, which does nothing while no delegate is set. Colour and
// grey state go both to the base class and to the button's own look and feel.
SimpleButtonContainer::SimpleButtonContainer(Parameter* controlled, std::string newTitle)
    : UIContainer(controlled, newTitle), button(std::make_unique<juce::TextButton>())
{
    addAndMakeVisible(*button);
    button->setLookAndFeel(&lookAndFeel);
    button->setButtonText(juce::String(newTitle));
    button->onClick = [this] { buttonClicked(button.get()); };
    lookAndFeel.isGrey = isGrey;
    setDisplayTitle(false);
}

SimpleButtonContainer::~SimpleButtonContainer()
{
    // The look and feel is declared after the button and so is destroyed first; the button must
    // let go of it before that.
    button->setLookAndFeel(nullptr);
    button.reset();
}

void SimpleButtonContainer::buttonClicked(juce::Button*)
{
    if (buttonDelegate != nullptr)
        buttonDelegate->onButtonClicked(this);
}

void SimpleButtonContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    lookAndFeel.mainColor = colour;
}

void SimpleButtonContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    lookAndFeel.isGrey = grey;
}

void SimpleButtonContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    button->setBounds((int)left, (int)top, (int)((float)getWidth() - (left + getRightMargin())),
                      (int)((float)getHeight() - (top + getBottomMargin())));
}
