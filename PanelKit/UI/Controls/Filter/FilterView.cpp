// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Filter/FilterView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/Filter/FilterResponseDrawing.h"
#include "PanelKit/UI/Controls/Filter/FilterScale.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadCoefficients.h"

// Draws a filter's magnitude response and keeps it cached as paths in pixel coordinates. An empty
// response path is the signal to rebuild: the setters merely store a value and request a repaint,
// update() then empties the paths, and the next paint() recomputes them from the host parameters
// and the last feedback values. Drags take the other direction, through updateValue(), which gives
// the x axis its musical scale and leaves y to the base class.
FilterView::FilterView()
{
    hold = true;
    label.setJustificationType(juce::Justification::left);
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
}

FilterView::~FilterView() = default;

void FilterView::setType(BiquadFilterType newType)
{
    type = newType;
    setNeedsRepaint();
}

void FilterView::setOrder(int newOrder)
{
    order = newOrder;
    setNeedsRepaint();
}

void FilterView::updateValue(float location, juce::RangedAudioParameter* host, const ParameterSettings* settings)
{
    // The x position is spread evenly in note numbers, so with limits of 20 and 20000 Hz the
    // middle of the pad gives about 632 Hz, not 10010. The settings are read here without a null
    // check, so the caller must supply them for the x parameter.
    if (host != nullptr && host == xHost)
        ParameterAccess::write(host, FilterScale::frequencyAt(location, settings->minimum, settings->maximum));
    else
        XYControlView::updateValue(location, host, settings);
}

void FilterView::update()
{
    for (auto [feedback, last] : {std::pair{&xFeedback, &lastXFeedback}, std::pair{&yFeedback, &lastYFeedback}})
    {
        if (!feedback->hasValues())
            continue;
        const float value = feedback->read();
        if (ParameterAccess::differs(value, *last))
        {
            *last = value;
            setNeedsRepaint();
        }
    }
    // Without emptying the paths here, a repaint after setType(), setOrder() or new feedback would
    // draw the old curve again, because paint() rebuilds nothing while a response path exists.
    if (needsRepaint.load(std::memory_order_acquire))
    {
        responsePath.clear();
        modulatedPath.clear();
    }
    XYControlView::update();
}

// The cached paths hold pixel positions for the old size, so they are dropped and rebuilt at the
// next paint.
void FilterView::resized()
{
    responsePath.clear();
    modulatedPath.clear();
    const float fontHeight = CommonLookAndFeel::getValueFont().getHeight();
    label.setFont(CommonLookAndFeel::getValueFont().withHeight(fontHeight * 0.8f));
    label.setBounds(0, (int)(fontHeight / 3.0f), getWidth(), (int)fontHeight);
}

float FilterView::frequencyValueForLocation(float x) const
{
    return FilterScale::frequencyAtX(x, (float)getWidth());
}

float FilterView::locationForDBValue(float db) const
{
    return FilterScale::yOfDb(db, (float)getHeight());
}

void FilterView::setDescriptionLabelText(float frequency, float value)
{
    label.setText(juce::String::formatted("F: %.0fHz / Q: %.2fdB", (double)frequency, (double)value),
                  juce::dontSendNotification);
}

juce::Path FilterView::drawFilterPath(float frequency, float value) const
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    BiquadCoefficients coefficients(44100.0f);
    // NaN is replaced before clamping because std::clamp would pass it through: a NaN frequency
    // ends up at 12 Hz, a NaN value at 0 dB.
    coefficients.calculateParams(
        std::clamp(std::isnan(frequency) ? 0.0f : frequency, FilterScale::lowestFrequency, FilterScale::topFrequency),
        std::clamp(std::isnan(value) ? 0.0f : value, -FilterScale::dbRange, FilterScale::dbRange), 0.0f, type);
    juce::Path path;
    path.startNewSubPath(0.0f, height);
    for (int i = 0; i < getWidth(); ++i)
    {
        const float f = std::clamp(FilterScale::frequencyAtX((float)i, width), FilterScale::lowestFrequency,
                                   FilterScale::topFrequency);
        // Raising the magnitude to the order multiplies its dB value: 0.5 is about -6 dB, and with
        // order 2 it becomes 0.25, about -12 dB. The frequency is passed as a fraction of 22050
        // Hz.
        const double magnitude =
            f > FilterScale::rate ? 0.0 : std::pow(coefficients.magnitudeForFrequency(f / FilterScale::rate), order);
        path.lineTo((float)i, FilterScale::yOfDb(FilterScale::levelOf(magnitude), height));
    }
    // Half the height is 0 dB, so these types end level at the right edge, while a low pass drops
    // straight from its last column to the bottom corner.
    if (type != BiquadFilterType::lowPass)
        path.lineTo(width, height / 2.0f);
    path.lineTo(width, height);
    path.closeSubPath();
    return path;
}

void FilterView::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const bool modulated = !isGrey && xFeedback.hasValues();
    if (responsePath.isEmpty())
    {
        const float frequency = ParameterAccess::currentValue(xHost);
        const float value = ParameterAccess::currentValue(yHost);
        // The readout is held to the same limits as the curve, so a 30000 Hz parameter reads
        // 21940Hz.
        setDescriptionLabelText(std::clamp(frequency, FilterScale::lowestFrequency, FilterScale::topFrequency),
                                std::clamp(value, -FilterScale::dbRange, FilterScale::dbRange));
        responsePath = drawFilterPath(frequency, value);
        // The x feedback is a note number and needs converting to Hz; the y feedback is already in
        // dB.
        if (modulated)
            modulatedPath = drawFilterPath(FilterScale::frequencyOfNote(lastXFeedback), lastYFeedback);
    }
    paintResponseAreas(g, responsePath, modulated ? &modulatedPath : nullptr, mainColor, isGrey, height);
    g.setColour(juce::Colours::white);
    g.strokePath(responsePath, juce::PathStrokeType(CommonLookAndFeel::getLineWidth()));
    g.drawRect(getLocalBounds().toFloat(), CommonLookAndFeel::getRectLineWidth());
}
