// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Wavetable/WaveRowsContainer.h"

#include <memory>
#include <string>
#include <vector>

// A table waveshaper's display and editor: the table position and a second parameter over its
// curves (2D over a grid at the start), and an Asym/Sym switch over the window's top left corner.
class TableWaveshaperViewContainer : public WaveRowsContainer
{
public:
    TableWaveshaperViewContainer(Parameter* first, Parameter* second, Parameter* symmetry, std::string newTitle);

    // The control of a design's entry: its parameter and the first two linked ones; null with
    // fewer.
    static std::unique_ptr<TableWaveshaperViewContainer> create(ParameterBase* parameter,
                                                                const std::vector<ParameterBase*>& linked,
                                                                std::string name);

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;

    OnOffContainer& getSymmetrySwitch() { return *symmetrySwitch; }

private:
    std::unique_ptr<OnOffContainer> symmetrySwitch;
};
