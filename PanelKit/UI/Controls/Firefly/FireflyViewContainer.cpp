// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Firefly/FireflyViewContainer.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/MusicUtils.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

#include <cmath>

// Turns four live feedback values into two text readouts and the positions of four wings. attach()
// obtains the values, update() compares them with the last ones seen and stores what changed, and
// paint() passes the stored wing values and the highlight on to the wings and places them. The
// wings draw themselves, so paint() puts nothing on screen directly. Until usable feedback is
// attached, the stored values stay at zero and the wings stay fully open.
FireflyViewContainer::FireflyViewContainer(ParameterUI* element, std::string newTitle)
    : UIContainer(element, std::move(newTitle)), firstReadout(std::make_unique<juce::Label>()),
      secondReadout(std::make_unique<juce::Label>()), readouts{firstReadout.get(), secondReadout.get()},
      font(Torval::getFontLight())
{
    updateFlag = true;
    addAndMakeVisible(*firstReadout);
    addAndMakeVisible(*secondReadout);
    firstReadout->setColour(juce::Label::textColourId, Torval::green);
    secondReadout->setColour(juce::Label::textColourId, Torval::blue);
    firstReadout->setJustificationType(juce::Justification::left);
    secondReadout->setJustificationType(juce::Justification::right);
    for (int i = 0; i < 4; ++i)
    {
        wings.push_back(std::make_unique<FireflyWing>(i));
        addAndMakeVisible(*wings.back());
    }
}

FireflyViewContainer::~FireflyViewContainer() = default;

// Fewer values than the picture needs would read past the element's: the view then stays still.
void FireflyViewContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    const auto values = ParameterAccess::feedbackOf(tree, parameter);
    if (values.size() >= valueCount)
        feedback = values;
}

juce::String FireflyViewContainer::readoutText(float frequency)
{
    const float note = MusicUtils::frequencyToNoteNumber(frequency);
    const float rounded = std::round(note);
    // Rounded to the two decimals shown first, so that a deviation too small to show reads
    // "0.00", never "-0.00" or "+0.00".
    float deviation = std::round((note - rounded) * 100.0f) / 100.0f;
    if (deviation == 0.0f)
        deviation = 0.0f; // -0 too
    juce::String deviationText = juce::String(deviation, 2);
    if (deviation > 0.0f)
        deviationText = "+" + deviationText;
    return MusicUtils::noteNumberToNoteName((int)rounded) + "\n" + deviationText + "\n" + juce::String(frequency, 1)
           + "Hz";
}

void FireflyViewContainer::update()
{
    bool wingsChanged = false;
    if (feedback.hasValues())
    {
        for (int i = 0; i < 2; ++i)
        {
            const float frequency = feedback.read(2 + i);
            if (ParameterAccess::differs(frequency, lastFrequencies[(size_t)i]))
            {
                lastFrequencies[(size_t)i] = frequency;
                // Setting the text makes the label repaint itself, so a changed frequency needs no
                // repaint of the whole view, unlike a changed wing value.
                readouts[(size_t)i]->setText(readoutText(frequency), juce::dontSendNotification);
            }
        }
        for (int i = 0; i < 2; ++i)
        {
            const float value = feedback.read(i);
            if (ParameterAccess::differs(value, lastWingValues[(size_t)i]))
            {
                lastWingValues[(size_t)i] = value;
                wingsChanged = true;
            }
        }
    }
    if (highlight != lastHighlight)
    {
        lastHighlight = highlight;
        repaint();
    }
    else if (wingsChanged)
        repaint();
}

void FireflyViewContainer::resized()
{
    UIContainer::resized();
    // A parent 500 high gives a strip of 90 and a font height of 27, so the three lines of text,
    // 81 in all, fit. Without a parent the strip has no height.
    const float h = getParentComponent() != nullptr ? 0.18f * (float)getParentHeight() : 0.0f;
    const int y = (int)((float)getHeight() - h);
    firstReadout->setBounds(0, y, getWidth() / 4, (int)h);
    secondReadout->setBounds(3 * getWidth() / 4, y, getWidth() / 4, (int)h);
    font = font.withHeight(0.3f * h);
    firstReadout->setFont(font);
    secondReadout->setFont(font);
}

void FireflyViewContainer::paint(juce::Graphics&)
{
    const auto width = (float)getWidth();
    const float quarter = width / 4.0f;
    const float half = width / 2.0f;
    for (int i = 0; i < 4; ++i)
    {
        auto& wing = *wings[(size_t)i];
        // Wings 0 and 1 share the front value, 2 and 3 the hind one. The value is read back from
        // the wing below because setValue() holds it to 0..1, which keeps the bounds within the
        // middle half of the view.
        wing.setValue(lastWingValues[i < 2 ? 0 : 1]);
        wing.setHighlight(highlight);
        const float value = wing.getValue();
        const bool left = i == 0 || i == 2;
        const int from = left ? (int)(quarter + quarter * value) : (int)half;
        const int to = left ? (int)(half - 1.0f) : (int)(half + quarter * (1.0f - value));
        // At a width of 400 and a value of 0.5 the left wing spans 150 to 199 and the right one
        // 200 to 250. At value 1 the left start, 200, passes its end, 199, so the minimum and the
        // absolute difference keep the width from going negative.
        wing.setBounds(std::min(from, to), 0, std::abs(to - from), getHeight());
    }
}
