// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/CompressorViewContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

// Connects a compressor window to the parameters it shows and sets. attach looks up the display's
// feedback values and the two host parameters and hands them to the window, which does the
// polling, drawing and dragging itself; update, colour and size changes are passed on to it.
CompressorViewContainer::CompressorViewContainer(ParameterUI* display, Parameter* first, Parameter* second,
                                                 std::string newTitle)
    : UIContainer(display, std::move(newTitle)), window(std::make_unique<CompressorWindow>()),
      firstParameter(first), secondParameter(second)
{
    updateFlag = true;
    addAndMakeVisible(*window);
}

void CompressorViewContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    // The order matters: a drag along the unity line moves the first host parameter, one across it
    // the second.
    window->attach(tree, ParameterAccess::feedbackOf(tree, parameter),
                   ParameterAccess::hostParameter(tree, firstParameter),
                   ParameterAccess::hostParameter(tree, secondParameter));
}

void CompressorViewContainer::update()
{
    UIContainer::update();
    window->update();
}

void CompressorViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    window->setMainColor(colour);
}

void CompressorViewContainer::resized()
{
    UIContainer::resized();
    window->setBounds(contentArea(*this));
}
