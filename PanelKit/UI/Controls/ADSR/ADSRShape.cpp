// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/ADSR/ADSRShape.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"

// Draws an envelope from four proportions that setStages stores before asking for a repaint. paint
// passes them with the current size to outline, which keeps no state, so a resize needs no new
// values.
ADSRShape::ADSRShape()
{
    setInterceptsMouseClicks(false, false);
}

void ADSRShape::setStages(float newAttack, float newDecay, float newSustain, float newRelease)
{
    attack = newAttack;
    decay = newDecay;
    sustain = newSustain;
    release = newRelease;
    repaint();
}

juce::Path ADSRShape::outline(float width, float height, float attack, float decay, float sustain, float release)
{
    // In a 400 × 100 box with attack, decay and release at 0.5 and sustain at 0.25, the peak is at
    // x = 50, decay ends at (100, 75), sustain at x = 200 and release at x = 300.
    const float quarter = 0.25f * width;
    const float sustainY = (1.0f - sustain) * height;
    const float decayEnd = attack * quarter + decay * quarter;
    const float sustainEnd = decayEnd + quarter;
    juce::Path path;
    path.startNewSubPath(0.0f, height);
    path.lineTo(attack * quarter, 0.0f);
    path.lineTo(decayEnd, sustainY);
    path.lineTo(sustainEnd, sustainY);
    // Release scales the space left over, so at 1 it ends exactly on the right edge.
    path.lineTo(sustainEnd + release * (width - sustainEnd), height);
    path.closeSubPath();
    return path;
}

void ADSRShape::paint(juce::Graphics& g)
{
    const auto path = outline((float)getWidth(), (float)getHeight(), attack, decay, sustain, release);
    g.setColour(Torval::white.withAlpha(0.2f));
    g.fillPath(path);
    g.setColour(Torval::white.darker(0.3f));
    g.strokePath(path, juce::PathStrokeType(CommonLookAndFeel::getLineWidth(), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}
