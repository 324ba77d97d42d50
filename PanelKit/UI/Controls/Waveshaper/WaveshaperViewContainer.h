// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperWindow.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// A waveshaper's transfer-curve display (see WaveshaperWindow) over the whole container, title
// row included.
class WaveshaperViewContainer : public UIContainer
{
public:
    // No linked parameters: no offset line and no drag.
    WaveshaperViewContainer(Parameter* controlled, std::string newTitle);
    // The drag changes `first` (up raises it) and `second` (right raises it).
    WaveshaperViewContainer(Parameter* controlled, Parameter* first, Parameter* second, std::string newTitle);

    // The control of a design's entry: without linked elements the display alone, with two or
    // more the drag over the first two; null with one, which leaves the drag half-defined.
    static std::unique_ptr<WaveshaperViewContainer> create(ParameterBase* parameter,
                                                           const std::vector<ParameterBase*>& linked,
                                                           std::string name);

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;

    void setAlgorithm(WaveshaperWindow::Algorithm algorithm);
    void setValues(float offset, float rippleDepth, float rippleRate, float drive);

    WaveshaperWindow& getWindow() { return *window; }

private:
    std::unique_ptr<WaveshaperWindow> window;
};
