// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Oscilloscopes/MultiCurvesComponent.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>

class ParameterUI;

// The delay lines' modulation as animated curves, filling the container inside its margins, with
// no title row.
class MultiOscilloscopeContainer : public UIContainer
{
public:
    MultiOscilloscopeContainer(ParameterUI* element, std::string newTitle);
    ~MultiOscilloscopeContainer() override = default;

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState&) override {}
    void update() override;

    void setDelayTime(float time);
    MultiCurvesComponent& getCurves() { return *curves; }
    bool isRepaintPending() const { return repaintPending; }

private:
    std::unique_ptr<MultiCurvesComponent> curves;
    bool repaintPending = false;
};
