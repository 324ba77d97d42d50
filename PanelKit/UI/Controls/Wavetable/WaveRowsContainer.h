// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/UIContainer.h"
#include "PanelKit/UI/Controls/Wavetable/WaveRowsWindow.h"

#include <memory>
#include <string>

class Parameter;

// What the table waveshaper and the wavetable share: their window (see WaveRowsWindow) with a
// vertical slider for the table position at its right, a horizontal slider for the second
// parameter under it and a 2D/3D button in the corner. A right-click offers both parameters.
class WaveRowsContainer : public UIContainer
{
public:
    ~WaveRowsContainer() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;

    // The DSP side's table and flags; the button takes up its 2D/3D choice. Null leaves the
    // window without a table.
    void setTableData(std::shared_ptr<WaveTableSource> newSource);
    // The button's state goes to the window and, once there is a DSP side, to its 2D/3D flag.
    void updateVisualisationMode();

    WaveRowsWindow& getWindow() { return *window; }
    juce::ToggleButton& getModeButton() { return modeButton; }
    SliderContainer& getPositionSlider() { return *positionSlider; }
    SliderContainer& getSecondSlider() { return *secondSlider; }

protected:
    // The side slider takes `sliderShare` of the inner width, the bottom slider `barShare` of it
    // as its height.
    WaveRowsContainer(Parameter* first, Parameter* second, std::string newTitle, std::unique_ptr<WaveRowsWindow> view,
                      bool stacked, float sliderShare, float barShare);

private:
    juce::ToggleButton modeButton;
    ButtonLookAndFeel buttonLook;
    std::unique_ptr<WaveRowsWindow> window;
    std::unique_ptr<SliderContainer> positionSlider;
    std::unique_ptr<SliderContainer> secondSlider;
    std::shared_ptr<WaveTableSource> source;
    Parameter* const firstParameter;
    Parameter* const secondParameter;
    const float sliderShare;
    const float barShare;
};
