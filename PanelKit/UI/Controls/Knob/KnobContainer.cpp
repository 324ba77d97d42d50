// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

#include <algorithm>
#include <cmath>

// Gives the slider container a rotary style and an optional pulse dot. attach() fetches the pulse
// element's feedback, update() takes pulses from it and fades pulseLevel, and paint() turns that
// level into the dot's opacity. Without feedback values for the pulse, just the base class's work
// remains.
KnobContainer::KnobContainer(std::string newTitle) : SliderContainer(std::move(newTitle))
{
    slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
}

KnobContainer::KnobContainer(Parameter* controlled, std::string newTitle, bool reverse,
                             std::vector<std::string> valueLabels)
    : SliderContainer(controlled, std::move(newTitle), reverse, std::move(valueLabels))
{
    slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
}

KnobContainer::KnobContainer(Parameter* controlled, ParameterUI* pulseElement, std::string newTitle, bool reverse,
                             std::vector<std::string> valueLabels)
    : KnobContainer(controlled, std::move(newTitle), reverse, std::move(valueLabels))
{
    // Only stored here; the feedback values can be looked up once attach() has a tree.
    pulseParameter = pulseElement;
}

void KnobContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // Runs before updateFlag is raised below, so nothing the base class does to the flag can undo
    // that.
    SliderContainer::attach(newTree);
    if (pulseParameter == nullptr)
        return;
    pulse = ParameterAccess::feedbackOf(newTree, pulseParameter);
    // The pulse needs the timer even when the knob's own parameter has no feedback to show.
    if (pulse.hasValues())
        updateFlag = true;
}

void KnobContainer::update()
{
    SliderContainer::update();
    stepPulse();
}

void KnobContainer::stepPulse()
{
    if (!pulse.hasValues())
        return;
    // Reading clears the kernel's value, so one pulse lights the dot once.
    const float value = pulse.consumePulse();
    // A dark dot with no new pulse needs no repaint.
    if (!(pulseLevel > 0.0f) && !(value > 0.0f))
        return;
    if (value > 0.0f)
    {
        // A new pulse replaces the level even when it is weaker: 0.3 arriving at level 0.9 sets
        // 0.3.
        pulseLevel = value;
    }
    else
    {
        // Fades in seven ticks from a full pulse; levels are held to 0..1, where the step shrinks.
        const double level = pulseLevel;
        // The step is 0.04 at level 1 and nears 0.24 as the dot dims; max() makes the fade end at
        // exactly 0.
        pulseLevel = (float)std::max(0.0, level - 0.2 * (1.2 - std::pow(level, 4.0)));
    }
    repaint();
}

void KnobContainer::paint(juce::Graphics& g)
{
    UIContainer::paint(g);
    if (!pulse.hasValues())
        return;
    const auto bounds = slider->getBounds();
    const float radius = (float)std::min(bounds.getWidth() / 2, bounds.getHeight() / 2)
                         - CommonLookAndFeel::getVerticalMargin();
    // For radius 50 the dot is 12 wide with its centre 44 right of and 44 above the slider's
    // centre, which keeps it outside the circle of that radius.
    const float diameter = 0.24f * radius;
    // An idle dot stays visible at 0.4 opacity; a full pulse gives 1.
    g.setColour(mainColor.withAlpha(std::clamp(pulseLevel * 0.6f + 0.4f, 0.0f, 1.0f)));
    g.fillEllipse((float)(bounds.getX() + bounds.getWidth() / 2) + radius - diameter,
                  (float)(bounds.getY() + bounds.getHeight() / 2) - radius, diameter, diameter);
}
