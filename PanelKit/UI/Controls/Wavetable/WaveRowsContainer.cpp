// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Wavetable/WaveRowsContainer.h"

#include "SignalKit/Common/Parameters/Parameter.h"

// Arranges a wave window, two sliders and a 2D/3D button, and hands the tree, the main colour and
// the update ticks on to them. Each parameter goes to its slider and to the window, so both can
// change it. The view mode runs through the button: a change of its state calls
// updateVisualisationMode(), which stores the mode in the shared source and passes it to the
// window.
WaveRowsContainer::WaveRowsContainer(Parameter* first, Parameter* second, std::string newTitle,
                                     std::unique_ptr<WaveRowsWindow> view, bool stacked, float sliderWidthShare,
                                     float barHeightShare)
    : UIContainer(first, newTitle), window(std::move(view)),
      positionSlider(std::make_unique<SliderContainer>(first, newTitle, false, std::vector<std::string>{})),
      secondSlider(std::make_unique<SliderContainer>(second, newTitle, false, std::vector<std::string>{})),
      firstParameter(first), secondParameter(second), sliderShare(sliderWidthShare), barShare(barHeightShare)
{
    updateFlag = true;
    // No title row: the window starts at the top margin.
    displayTitle = false;
    positionSlider->setDisplayTitle(false);
    secondSlider->setDisplayTitle(false);
    buttonLook.onText = "3D";
    buttonLook.offText = "2D";
    buttonLook.mainColor = mainColor;
    buttonLook.isGrey = isGrey;
    // Set without a notification, and the mode is not passed to the view here, so `stacked` has to
    // match the mode the view was built with.
    modeButton.setToggleState(stacked, juce::dontSendNotification);
    modeButton.onClick = [this] { updateVisualisationMode(); };
    modeButton.setLookAndFeel(&buttonLook);
    addAndMakeVisible(*window);
    addAndMakeVisible(*positionSlider);
    addAndMakeVisible(*secondSlider);
    addAndMakeVisible(modeButton);
    positionSlider->setUseMargins(true, false, false, false);
    secondSlider->setUseMargins(false, false);
    secondSlider->setIsHorizontal(true, false);
}

WaveRowsContainer::~WaveRowsContainer()
{
    // Members are destroyed in reverse order, so buttonLook goes before modeButton; the button has
    // to let go of it first.
    modeButton.setLookAndFeel(nullptr);
}

void WaveRowsContainer::setTableData(std::shared_ptr<WaveTableSource> newSource)
{
    source = std::move(newSource);
    window->setSource(source);
    // A state that differs from the button's runs onClick, which writes the same value back to the
    // source and switches the window. The source has to be stored before this, or the mode would
    // go to the previous one.
    if (source != nullptr)
        modeButton.setToggleState(source->stackedMode.load(), juce::sendNotification);
}

void WaveRowsContainer::updateVisualisationMode()
{
    const bool stacked = modeButton.getToggleState();
    if (source != nullptr)
        source->stackedMode.store(stacked);
    window->setVisualisationMode(stacked);
}

void WaveRowsContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    positionSlider->attach(tree);
    secondSlider->attach(tree);
    window->attach(tree, firstParameter, secondParameter);
}

void WaveRowsContainer::update()
{
    window->update();
    positionSlider->update();
    secondSlider->update();
}

void WaveRowsContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    buttonLook.mainColor = colour;
    window->setMainColor(colour);
    positionSlider->setMainColor(colour);
    secondSlider->setMainColor(colour);
    modeButton.repaint();
}

void WaveRowsContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    buttonLook.isGrey = grey;
    positionSlider->setIsGrey(grey);
    secondSlider->setIsGrey(grey);
    modeButton.repaint();
}

void WaveRowsContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlParameter> offered;
    // A null parameter is left out, so the menu can offer one entry; with none the delegate is not
    // called.
    for (auto* offeredParameter : {firstParameter, secondParameter})
        if (offeredParameter != nullptr)
            offered.emplace_back(juce::String(convertStringForDisplay(offeredParameter->getName())), offeredParameter);
    if (!offered.empty())
        delegate->onRightClickOnControl(offered);
}

void WaveRowsContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const float width = (float)getWidth() - left - getRightMargin();
    const float height = (float)getHeight() - top - getBottomMargin();
    const float sliderWidth = sliderShare * width;
    // The bar height also comes from the width. An inner area of 400 by 300 with both shares at
    // 0.1 gives a side slider 40 wide, a bar 40 high and a window of 360 by 260.
    const float barHeight = barShare * width;
    const float sideX = left + width - sliderWidth;
    // The left margin doubles as the gap between the window and the bottom row.
    const float barY = top + height - barHeight + left;
    window->setBounds((int)left, (int)top, (int)(width - sliderWidth), (int)(height - barHeight));
    positionSlider->setBounds((int)sideX, (int)top, (int)sliderWidth, (int)(height - barHeight));
    secondSlider->setBounds((int)left, (int)barY, (int)(width - sliderWidth), (int)barHeight);
    // Half a left margin is kept free on either side, which centres the button under the side
    // slider.
    modeButton.setBounds((int)(sideX + 0.5f * left), (int)barY, (int)(sliderWidth - left), (int)barHeight);
}
