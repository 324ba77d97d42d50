// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Meters/FeedbackDisplayContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

// Links a display view to the kernel: attach() hands it the element's feedback, and update(),
// colour and size changes are passed on to it. The view must not be null, since it is used
// unchecked.
FeedbackDisplayContainer::FeedbackDisplayContainer(ParameterUI* element, std::string newTitle,
                                                   std::unique_ptr<FeedbackDisplayView> view)
    : UIContainer(element, std::move(newTitle)), displayView(std::move(view))
{
    // Set before it is known whether feedback exists; the view's own update() decides if there is
    // work.
    updateFlag = true;
    addAndMakeVisible(*displayView);
}

void FeedbackDisplayContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    displayView->setFeedback(ParameterAccess::feedbackOf(tree, parameter));
}

void FeedbackDisplayContainer::update()
{
    displayView->update();
}

void FeedbackDisplayContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    // Passes on the colour the base class holds after its call, not the argument.
    displayView->setColour(mainColor);
}

void FeedbackDisplayContainer::resized()
{
    UIContainer::resized();
    displayView->setBounds(contentArea(*this));
}
