// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperViewContainer.h"

#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperWindow.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Adds a two-state switch to a pair of waveshaper rows. The base class receives the first two
// parameters and the window, while the third parameter belongs to the switch alone. The switch is
// a control in its own right, so each override runs the base version and then passes the same call
// on to it; without that it would stay unbound or keep its old look.
TableWaveshaperViewContainer::TableWaveshaperViewContainer(Parameter* first, Parameter* second, Parameter* symmetry,
                                                           std::string newTitle)
    : WaveRowsContainer(first, second, std::move(newTitle), std::make_unique<TableWaveshaperWindow>(), false, 0.06f,
                        0.05f),
      // The switch's title is never shown.
      symmetrySwitch(std::make_unique<OnOffContainer>(symmetry, "jouj", std::vector<std::string>{"Asym", "Sym"}))
{
    symmetrySwitch->setDisplayTitle(false);
    // Children added later lie in front, so the switch is above whatever the base constructor
    // added.
    addAndMakeVisible(*symmetrySwitch);
}

std::unique_ptr<TableWaveshaperViewContainer> TableWaveshaperViewContainer::create(
    ParameterBase* parameter, const std::vector<ParameterBase*>& linked, std::string name)
{
    // The entry's parameter needs two linked ones, the second row and the switch, in that order.
    // With fewer there is no control and the caller gets null; more than two are ignored.
    if (linked.size() < 2)
        return nullptr;
    return std::make_unique<TableWaveshaperViewContainer>(dynamic_cast<Parameter*>(parameter),
                                                          dynamic_cast<Parameter*>(linked[0]),
                                                          dynamic_cast<Parameter*>(linked[1]), std::move(name));
}

void TableWaveshaperViewContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    WaveRowsContainer::attach(tree);
    symmetrySwitch->attach(tree);
}

void TableWaveshaperViewContainer::update()
{
    WaveRowsContainer::update();
    symmetrySwitch->update();
}

void TableWaveshaperViewContainer::setMainColor(juce::Colour colour)
{
    WaveRowsContainer::setMainColor(colour);
    symmetrySwitch->setMainColor(colour);
}

void TableWaveshaperViewContainer::setIsGrey(bool grey)
{
    WaveRowsContainer::setIsGrey(grey);
    symmetrySwitch->setIsGrey(grey);
}

void TableWaveshaperViewContainer::resized()
{
    WaveRowsContainer::resized();
    const double width = (double)getWidth() - getLeftMargin() - getRightMargin();
    const double height = (double)getHeight() - getTopMargin() - getBottomMargin();
    // The left offset is a share of the height, not of the width. An area of 400 by 200 inside the
    // margins puts the switch at (8, 10) with a size of 32 by 24.
    symmetrySwitch->setBounds((int)(0.04 * height), (int)(0.05 * height), (int)(0.08 * width), (int)(0.12 * height));
}
