// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Compressor/CompressorWindow.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>

class Parameter;
class ParameterUI;

// A compressor curve fed by a display element of five values, dragged to set two parameters.
class CompressorViewContainer : public UIContainer
{
public:
    CompressorViewContainer(ParameterUI* display, Parameter* first, Parameter* second, std::string newTitle);

    void resized() override;
    // Without host parameters a drag writes nothing; without five values the curve stays put.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void update() override;

    CompressorWindow& getWindow() { return *window; }

private:
    std::unique_ptr<CompressorWindow> window;
    Parameter* firstParameter;
    Parameter* secondParameter;
};
