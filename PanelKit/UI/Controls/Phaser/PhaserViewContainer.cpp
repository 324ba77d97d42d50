// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Phaser/PhaserViewContainer.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/MusicUtils.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

// Shows phaser notches over a frequency grid and lets a horizontal drag change the frequency
// parameter. The setters store what paint needs and ask for a repaint; notchPlaces turns the
// centres and spacings into fractions of the width, on the same note scale that gridPlace uses for
// the grid. A drag writes only to the host parameter found by attach, and does not move the
// notches itself.
PhaserViewContainer::PhaserViewContainer(Parameter* element, Parameter* frequency, std::string newTitle)
    : UIContainer(element, std::move(newTitle)), frequencyParameter(frequency)
{
}

void PhaserViewContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    tree = &newTree;
    frequencyHost = ParameterAccess::hostParameter(newTree, frequencyParameter);
}

void PhaserViewContainer::setNotchesCount(int count)
{
    if (count == notches)
        return;
    notches = count;
    repaint();
}

void PhaserViewContainer::setFeedback(float feedback)
{
    // The sign is dropped: 100 and -100 both give 5, and 0 gives 3.
    notchWidth = std::abs(feedback) * 2.0f / 100.0f + 3.0f;
    repaint();
}

void PhaserViewContainer::setDepth(float newDepth)
{
    // Percent to 0..1, used as the opacity of the bars; a non-finite depth hides them.
    depth = std::isfinite(newDepth) ? std::clamp(newDepth / 100.0f, 0.0f, 1.0f) : 0.0f;
    repaint();
}

void PhaserViewContainer::setValues(float* newCentres, float* newSpacings)
{
    // The pointers are kept and read on each paint, so both arrays must hold two values and
    // outlive this view or be replaced by null.
    centres = newCentres;
    spacings = newSpacings;
    repaint();
}

void PhaserViewContainer::resized()
{
    UIContainer::resized();
    // An empty path makes drawBorder build the frame again for the new size.
    framePath.clear();
}

float PhaserViewContainer::gridPlace(float frequency) const
{
    // 440 Hz is note 69 and lands at (69 - 13) / 125 = 0.448. Frequencies beyond the range stick
    // to the edges.
    const float note = 12.0f * std::log2(frequency / 440.0f) + 69.0f;
    return std::clamp((note - (float)lowestNote) / (float)(highestNote - lowestNote), 0.0f, 1.0f);
}

int PhaserViewContainer::drawableNotches() const { return std::clamp(notches, 0, std::max(getWidth(), 1)); }

std::vector<float> PhaserViewContainer::notchPlaces(int channel) const
{
    std::vector<float> places;
    if (centres == nullptr || spacings == nullptr)
        return places;
    const int count = drawableNotches();
    // A spacing of 24 gives 1; 49 gives 10 and pulls the notches ten times closer to the centre.
    const double spread = std::pow(10.0, ((double)spacings[channel] - 24.0) * 0.05 * 0.8);
    for (int i = 0; i < count; ++i)
    {
        // In floating point: the outermost notches lie short of ±1, where atanh runs off to infinity.
        const double a = std::atanh(((double)i - (count - 1) / 2.0) * 2.0 / count);
        // With 4 notches, centre 75 and spread 1, the first has a = atanh(-0.75) = -0.973, so its
        // note is 76.26 and its place 0.506. Low indices lie to the right of the centre.
        const double note = centres[channel] - 1.3 * a / spread;
        const double place = (note - lowestNote) / (double)(highestNote - lowestNote);
        // A NaN place fails both comparisons and is left out too.
        if (place >= 0.0 && place <= 1.0)
            places.push_back((float)place);
    }
    return places;
}

void PhaserViewContainer::paint(juce::Graphics& g)
{
    // Must come first: it builds the frame and clips all later drawing to it. The clip still holds
    // for the final stroke, so only the inner half of that line shows.
    drawBorder(g);
    drawGrid(g);
    drawNotches(g);
    g.setColour(juce::Colours::white);
    g.strokePath(framePath, juce::PathStrokeType(3.0f * CommonLookAndFeel::getLineWidth()));
}

void PhaserViewContainer::drawBorder(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    if (framePath.isEmpty())
    {
        framePath.startNewSubPath(1.0f, 1.0f);
        framePath.lineTo(1.0f, height - 1.0f);
        // The control points pull both long edges inwards: at height 300 the opening in the middle
        // runs from about 50 to 250.
        framePath.quadraticTo(width / 2.0f, (float)(2 * getHeight() / 3), width - 1.0f, height - 1.0f);
        framePath.lineTo(width - 1.0f, 1.0f);
        framePath.quadraticTo(width / 2.0f, height / 3.0f, 1.0f, 1.0f);
    }
    g.reduceClipRegion(framePath);
}

void PhaserViewContainer::drawGrid(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    auto lines = [&](const std::vector<int>& frequencies, float alpha) {
        g.setColour(juce::Colours::white.withAlpha(alpha));
        for (int frequency : frequencies)
        {
            const float x = width * gridPlace((float)frequency);
            g.drawLine(x, 0.0f, x, height, lineWidth);
        }
    };
    lines(minorFrequencies, 0.1f);
    lines(majorFrequencies, 0.4f);
    juce::Path centre;
    centre.startNewSubPath(0.0f, height / 2.0f);
    centre.lineTo(width, height / 2.0f);
    g.setColour(juce::Colours::white.withAlpha(0.1f));
    g.strokePath(centre, juce::PathStrokeType(lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PhaserViewContainer::drawNotches(juce::Graphics& g)
{
    if (centres == nullptr || spacings == nullptr)
        return;
    const auto width = (float)getWidth();
    // The gradient spans the whole width, so a bar's colour tells its place on the frequency
    // scale.
    juce::ColourGradient gradient(Torval::mauve.withAlpha(depth), 0.0f, 0.0f, Torval::red.withAlpha(depth), width,
                                  0.0f, false);
    gradient.addColour(0.2, Torval::blue.withAlpha(depth));
    gradient.addColour(0.4, Torval::green.withAlpha(depth));
    gradient.addColour(0.6, Torval::yellow.withAlpha(depth));
    gradient.addColour(0.8, Torval::orange.withAlpha(depth));

    // Bars grow with the view: a notch width of 4 at 500 pixels gives a half width of 2.2.
    const float half = notchWidth * 0.5f * width * 0.0022f;
    const int halfHeight = getHeight() / 2;
    juce::Path bars;
    for (int channel = 0; channel < 2; ++channel)
        for (float place : notchPlaces(channel))
            bars.addRectangle(place * width - half, (float)(channel * halfHeight), 2.0f * half, (float)halfHeight);
    g.setGradientFill(gradient);
    g.fillPath(bars);
}

void PhaserViewContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
    {
        UIContainer::mouseDown(event);
        return;
    }
    // Opened once on pressing, so that the writes of the whole drag belong to one undo step.
    if (tree != nullptr)
        ParameterAccess::beginUndoStep(*tree);
    dragStart = event.getPosition();
    startNote = MusicUtils::frequencyToNoteNumber(ParameterAccess::currentValue(frequencyHost));
}

void PhaserViewContainer::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || frequencyHost == nullptr || getWidth() <= 0)
        return;
    // Measured from the press, not from the last event, so rounding does not add up. At width 254,
    // 24 pixels are 12 semitones; write holds the result within the parameter's range.
    const float dx = (float)(event.getPosition().x - dragStart.x);
    ParameterAccess::write(frequencyHost,
                           MusicUtils::noteNumberToFrequency(startNote + dx / (float)getWidth() * 127.0f));
}
