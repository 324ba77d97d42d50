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
constexpr int radioGroup = 1;

// A range end as a whole value: truncated, held within the int range, NaN as 0.
int wholeValue(float value)
{
    return std::isnan(value) ? 0 : (int)std::clamp(value, -2147483520.0f, 2147483520.0f);
}
} // namespace

RadioContainer::RadioContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels)
    : UIContainer(controlled, std::move(newTitle)),
      firstValue(controlled != nullptr ? wholeValue(controlled->getMinimum()) : 0)
{
    updateFlag = true;
    lookAndFeel.mainColor = mainColor;
    lookAndFeel.isGrey = isGrey;
    lookAndFeel.isSquare = false;

    if (!labels.empty())
    {
        for (const auto& label : labels)
            addButton(label);
    }
    else if (controlled != nullptr && controlled->getTextCallback() != nullptr)
    {
        for (int value = firstValue; value <= wholeValue(controlled->getMaximum()); ++value)
            addButton(controlled->getTextCallback()(value));
    }
    // Until it is attached, the group shows the default.
    if (controlled != nullptr)
        show(controlled->getDefaultValue());
}

RadioContainer::~RadioContainer()
{
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
    buttons.clear();
    buttonLooks.clear();
}

void RadioContainer::addButton(std::string text)
{
    const int index = buttonsCount();
    auto button = std::make_unique<LeftButtonOnly<juce::ToggleButton>>();
    addAndMakeVisible(*button);
    button->setLookAndFeel(&lookAndFeel);
    button->setButtonText(juce::String(text));
    button->setRadioGroupId(radioGroup);
    auto* clicked = button.get();
    button->onClick = [this, clicked, index] { updateState(clicked, index); };
    buttons.push_back(std::move(button));
}

void RadioContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // The current value shows at once, not only from the first tick.
    if (binding.bind(newTree, parameter))
        update();
}

void RadioContainer::parameterChanged(const juce::String&, float value)
{
    pending.store(value);
}

std::optional<int> RadioContainer::indexOf(float value) const
{
    if (!isNormalisedValue && !std::isfinite(value))
        return std::nullopt;
    // Normalised: the value's share of the buttons, rounded. Otherwise the value truncated and
    // counted from the first button's value (in double, so that nothing overflows).
    const double index = isNormalisedValue
                             ? (double)roundToIndex(value * (float)std::max(buttonsCount() - 1, 0))
                             : std::trunc((double)value) - (double)firstValue;
    if (index < 0.0 || index >= (double)buttonsCount())
        return std::nullopt;
    return (int)index;
}

void RadioContainer::show(float value)
{
    const auto index = indexOf(value);
    // No button for the value leaves the one that is on.
    if (index)
        buttons[(size_t)*index]->setToggleState(true, juce::dontSendNotification);
}

void RadioContainer::update()
{
    if (auto value = pending.take())
        show(*value);
}

void RadioContainer::updateState(juce::ToggleButton* clicked, int index)
{
    // The radio group's switching the other buttons off calls their handlers too; only the button
    // the pointer pressed opens an undo step and writes.
    if (!binding.isBound() || clicked->getState() == juce::Button::buttonNormal)
        return;
    ParameterAccess::beginUndoStep(*binding.getTree());
    if (isNormalisedValue)
    {
        // A single button stands for 0.
        const int steps = buttonsCount() - 1;
        ParameterAccess::write(binding.getHostParameter(), steps > 0 ? (float)index / (float)steps : 0.0f);
    }
    else
    {
        ParameterAccess::write(binding.getHostParameter(), (float)((double)firstValue + index));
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
    for (auto& button : buttons)
        button->setLookAndFeel(&lookAndFeel);
    buttonLooks.clear();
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
        w = (w - (float)(count - 1) * gap) / (float)count;
        h = height - label - verticalMargins;
    }
    else
    {
        if (forceAdapt)
            w = std::isnan(w) ? height - label : std::min(w, height - label);
        h = (height - label - verticalMargins - (float)(count - 1) * gap) / (float)count;
    }
    const int buttonWidth = (int)w;
    const int buttonHeight = (int)h;
    for (int i = 0; i < count; ++i)
    {
        const float step = (float)i;
        const int x = isHorizontal ? (int)(left + step * w + step * gap) : (int)((width - w) * 0.5f);
        const int y = isHorizontal ? (int)(top + label) : (int)(top + label + step * h + step * gap);
        buttons[(size_t)i]->setBounds(x, y, buttonWidth, buttonHeight);
    }
}
