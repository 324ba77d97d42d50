// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shows one parameter as a set of radio buttons, in a row or a column. Host changes arrive in
// parameterChanged, which only stores the value; update later takes it, and indexOf finds the
// number of the button to switch on. A click goes the other way, through updateState, which opens
// an undo step and writes to the bound parameter. Both directions honour isNormalisedValue and
// must stay inverse to each other.
constexpr int radioGroup = 1;
} // namespace

RadioContainer::RadioContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels)
    : UIContainer(controlled, std::move(newTitle))
{
    updateFlag = true;
    lookAndFeel.mainColor = mainColor;
    lookAndFeel.isGrey = isGrey;
    lookAndFeel.isSquare = false;

    // Given labels win and number the buttons from 0. Otherwise the text callback names each whole
    // value of the range, so 2 to 4 makes buttons for 2, 3 and 4. With neither, there are no
    // buttons.
    if (!labels.empty())
    {
        for (size_t i = 0; i < labels.size(); ++i)
            addButton((int)i, labels[i]);
    }
    else if (controlled != nullptr && controlled->getTextCallback() != nullptr)
    {
        for (int value = (int)controlled->getMinimum(); value <= (int)controlled->getMaximum(); ++value)
            addButton(value, controlled->getTextCallback()(value));
    }
}

RadioContainer::~RadioContainer()
{
    // The buttons let go of their looks before these are destroyed, as a component must not
    // outlive the look it uses.
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
    buttons.clear();
    buttonLooks.clear();
}

void RadioContainer::addButton(int value, std::string text)
{
    auto button = std::make_unique<juce::ToggleButton>();
    addAndMakeVisible(*button);
    button->setLookAndFeel(&lookAndFeel);
    button->setButtonText(juce::String(text));
    // Radio groups work among siblings of one parent, so the same id in another container does not
    // interfere.
    button->setRadioGroupId(radioGroup);
    auto* clicked = button.get();
    button->onClick = [this, clicked, value] { updateState(clicked, value); };
    buttons.push_back(std::move(button));
    // Kept in step with buttons: the same index must mean the same button in both.
    buttonValues.push_back(value);
}

void RadioContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // Binding reports the current value at once, so the next update can show it.
    binding.bind(newTree, parameter);
}

void RadioContainer::parameterChanged(const juce::String&, float value)
{
    // May run off the message thread, so no button is touched here.
    pending.store(value);
}

std::optional<int> RadioContainer::indexOf(float value) const
{
    // With 5 buttons, 0.5 gives 0.5 * 4 = 2.
    if (isNormalisedValue)
        return roundToIndex(value * (float)std::max(buttonsCount() - 1, 0));
    if (!std::isfinite(value))
        return std::nullopt;
    // Truncated; held within the int range before the conversion.
    return (int)std::clamp(value, -2147483520.0f, 2147483520.0f);
}

void RadioContainer::update()
{
    auto value = pending.take();
    if (!value)
        return;
    // The button found is switched without notification, so a change from the host is not written
    // back as a click.
    const auto index = indexOf(*value);
    // The button standing for the index; none leaves the one that is on.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (index && buttonValues[i] == *index)
            buttons[i]->setToggleState(true, juce::dontSendNotification);
}

void RadioContainer::updateState(juce::ToggleButton* clicked, int value)
{
    // The radio group's switching the other buttons off calls their handlers too; only the button
    // the pointer pressed opens an undo step and writes.
    if (!binding.isBound() || clicked->getState() == juce::Button::buttonNormal)
        return;
    // Comes before the write, so that undo takes back this click alone.
    ParameterAccess::beginUndoStep(*binding.getTree());
    if (isNormalisedValue)
    {
        // A single button stands for 0.
        const int steps = buttonsCount() - 1;
        // The inverse of indexOf: with 4 buttons, button 2 writes 2 / 3, which reads back as 2.
        ParameterAccess::write(binding.getHostParameter(), steps > 0 ? (float)value / (float)steps : 0.0f);
    }
    else
    {
        ParameterAccess::write(binding.getHostParameter(), (float)value);
    }
}

void RadioContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    lookAndFeel.mainColor = mainColor;
}

void RadioContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    lookAndFeel.isGrey = grey;
    repaint();
}

void RadioContainer::setColors(std::vector<juce::Colour> colours)
{
    // Back to the shared look first, so no button still points to a look that the next line
    // destroys.
    for (auto& button : buttons)
        button->setLookAndFeel(&lookAndFeel);
    buttonLooks.clear();
    // Buttons beyond the last colour keep the shared look; surplus colours are ignored.
    for (size_t i = 0; i < buttons.size() && i < colours.size(); ++i)
    {
        auto look = std::make_unique<ButtonLookAndFeel>();
        look->mainColor = colours[i];
        look->isSquare = false;
        buttons[i]->setLookAndFeel(look.get());
        buttonLooks.push_back(std::move(look));
    }
}

void RadioContainer::setIsWaveform(bool waveform)
{
    lookAndFeel.hasIcon = waveform;
    repaint();
}

void RadioContainer::setMaxTextCharacterCount(int count)
{
    lookAndFeel.maxTextLength = count;
    for (auto& look : buttonLooks)
        look->maxTextLength = count;
    repaint();
}

void RadioContainer::setIsHorizontal(bool horizontal)
{
    isHorizontal = horizontal;
    // The bounds have not changed, so the layout has to be asked for directly.
    resized();
}

void RadioContainer::setForceAdapt(bool shouldForceAdapt)
{
    forceAdapt = shouldForceAdapt;
    resized();
}

void RadioContainer::resized()
{
    UIContainer::resized();
    const int count = buttonsCount();
    // Also keeps the divisions by count below from meeting zero.
    if (count == 0)
        return;
    const float gap = CommonLookAndFeel::getRectLineWidth();
    const float label = titleHeight;
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const float verticalMargins = top + getBottomMargin();

    float w = width - (left + getRightMargin());
    float h;
    if (isHorizontal)
    {
        // The gaps come off before the split: 310 pixels, 4 buttons and gaps of 2 give (310 - 6) /
        // 4 = 76 each.
        w = (w - (float)(count - 1) * gap) / (float)count;
        h = height - label - verticalMargins;
    }
    else
    {
        // Limits the column's width to the height under the title, so that wide containers do not
        // stretch the buttons.
        if (forceAdapt)
            w = std::isnan(w) ? height - label : std::min(w, height - label);
        h = (height - label - verticalMargins - (float)(count - 1) * gap) / (float)count;
    }
    // Only the final sizes are cut to whole pixels. Positions use the uncut ones, so the loss does
    // not add up: with h 20.6 and gap 2, button 3 starts 67 pixels down, not 66.
    const int buttonWidth = (int)w;
    const int buttonHeight = (int)h;
    for (int i = 0; i < count; ++i)
    {
        const float step = (float)i;
        // A row starts at the left margin; a column is centred in the full width, so 100 in 300
        // starts at 100.
        const int x = isHorizontal ? (int)(left + step * w + step * gap) : (int)((width - w) * 0.5f);
        const int y = isHorizontal ? (int)(top + label) : (int)(top + label + step * h + step * gap);
        buttons[(size_t)i]->setBounds(x, y, buttonWidth, buttonHeight);
    }
}
