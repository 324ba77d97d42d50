// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperViewContainer.h"

#include "SignalKit/Common/Parameters/Parameter.h"

// Puts the transfer-curve window into a container that hands on the tree, colours, shaper type and
// values, and fits the window inside the margins. The factory picks between a plain display and
// one with two linked parameters. The short constructor passes null for both links, which the
// window takes as having none.
WaveshaperViewContainer::WaveshaperViewContainer(Parameter* controlled, std::string newTitle)
    : WaveshaperViewContainer(controlled, nullptr, nullptr, std::move(newTitle))
{
}

WaveshaperViewContainer::WaveshaperViewContainer(Parameter* controlled, Parameter* first, Parameter* second,
                                                 std::string newTitle)
    : UIContainer(controlled, std::move(newTitle)), window(std::make_unique<WaveshaperWindow>(first, second))
{
    addAndMakeVisible(*window);
}

std::unique_ptr<WaveshaperViewContainer> WaveshaperViewContainer::create(ParameterBase* parameter,
                                                                         const std::vector<ParameterBase*>& linked,
                                                                         std::string name)
{
    auto* controlled = dynamic_cast<Parameter*>(parameter);
    if (linked.empty())
        return std::make_unique<WaveshaperViewContainer>(controlled, std::move(name));
    if (linked.size() < 2)
        return nullptr;
    // An entry that is not a Parameter casts to null. The window then finds no host parameters in
    // attach(), so the curve still shows, without offset line or drag.
    return std::make_unique<WaveshaperViewContainer>(controlled, dynamic_cast<Parameter*>(linked[0]),
                                                     dynamic_cast<Parameter*>(linked[1]), std::move(name));
}

void WaveshaperViewContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    window->attach(tree);
}

void WaveshaperViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    window->setMainColor(colour);
}

void WaveshaperViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    window->setGrey(grey);
}

void WaveshaperViewContainer::setAlgorithm(WaveshaperWindow::Algorithm algorithm)
{
    window->setAlgorithm(algorithm);
}

void WaveshaperViewContainer::setValues(float offset, float rippleDepth, float rippleRate, float drive)
{
    window->setValues(offset, rippleDepth, rippleRate, drive);
}

void WaveshaperViewContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    // Both margins of each axis come off the size: 200 pixels of width with 10 on either side
    // leave 180.
    window->setBounds((int)left, (int)top, (int)((float)getWidth() - (left + getRightMargin())),
                      (int)((float)getHeight() - (top + getBottomMargin())));
}
