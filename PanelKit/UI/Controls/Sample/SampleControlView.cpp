// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleControlView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Places three draggable markers by fractions of the view's width and paints the loop area behind
// them. A drag comes from a cursor that has already stored its new position; the value goes on to
// the delegate and the markers are laid out again. The setters work the other way: they store a
// position and lay out without telling the delegate, so a value coming from outside causes no
// echo. Index 0 is the start, 1 the end and 2 the loop start, and the code relies on that order.
SampleControlView::SampleControlView(SampleControlViewDelegate* newDelegate) : delegate(newDelegate)
{
    setInterceptsMouseClicks(false, true);
    cursors.push_back(std::make_unique<SampleCursor>(this, 0, 0, Torval::red));
    cursors.push_back(std::make_unique<SampleCursor>(this, 1, 1, Torval::yellow));
    cursors.push_back(std::make_unique<SampleCursor>(this, 2, 0, Torval::orange));
    cursors[1]->setPosition(1.0f);
    // The start marker lies on top.
    for (int i = 2; i >= 0; --i)
        addAndMakeVisible(*cursors[(size_t)i]);
    cursors[2]->setVisible(false);
}

void SampleControlView::resized()
{
    const int markerWidth = (int)(cursorWidthFactor * CommonLookAndFeel::getLineWidth());
    const auto width = (float)getWidth();
    for (auto& cursor : cursors)
    {
        // At width 400 and position 0.25, x is 100: a type 0 marker begins there, while a type 1
        // marker 7 wide covers 93 to 100. Either way the marker's line stands at x.
        const int x = (int)(width * cursor->getPosition());
        cursor->setBounds(cursor->getType() == 0 ? x : x - markerWidth, 0, markerWidth, getHeight());
    }
}

void SampleControlView::onValueChanged(int index, float value)
{
    if (delegate != nullptr)
    {
        if (index == 0)
            delegate->onStartValueChanged(value);
        else if (index == 1)
            delegate->onEndValueChanged(value);
        else if (index == 2)
            delegate->onLoopStartValueChanged(value);
    }
    resized();
    repaint();
}

void SampleControlView::onDragStarted(int)
{
    if (delegate != nullptr)
        delegate->onMarkerDragStarted();
}

void SampleControlView::onDragEnded(int)
{
    if (delegate != nullptr)
        delegate->onMarkerDragEnded();
}

void SampleControlView::setTouchPosition(float position)
{
    touchPosition = position;
    repaint();
}

void SampleControlView::setIsInteracting(bool isInteracting)
{
    interacting = isInteracting;
    repaint();
}

void SampleControlView::setCrossfade(float newCrossfade)
{
    crossfade = newCrossfade;
    repaint();
}

void SampleControlView::setStart(float value)
{
    cursors[0]->setPosition(value);
    // Storing the position moves nothing by itself; the layout does. The loop area depends only on
    // the end and the loop start, so this setter needs no repaint of the whole view.
    resized();
}

void SampleControlView::setEnd(float value)
{
    cursors[1]->setPosition(value);
    resized();
    repaint();
}

void SampleControlView::setLoopStart(float value)
{
    cursors[2]->setPosition(value);
    resized();
    repaint();
}

void SampleControlView::setIsLooping(bool isLooping)
{
    looping = isLooping;
    // A hidden loop marker still takes new positions, so it appears in the right place when
    // looping is turned on.
    cursors[2]->setVisible(looping);
    repaint();
}

std::array<juce::Point<float>, 4> SampleControlView::loopCorners() const
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const float loopStart = cursors[2]->getPosition();
    const float end = cursors[1]->getPosition();
    // Each top corner moves in by up to half the loop's width. At width 400, loop 0.25 to 0.75 and
    // crossfade 0.5, the fade is 50: the bottom runs from 100 to 300, the top from 150 to 250. At
    // crossfade 1 the top corners meet at 200.
    const float fade = width * (end - loopStart) * 0.5f * crossfade;
    return {juce::Point<float>(width * loopStart, height), juce::Point<float>(width * end, height),
            juce::Point<float>(width * end - fade, 0.0f), juce::Point<float>(width * loopStart + fade, 0.0f)};
}

void SampleControlView::paint(juce::Graphics& g)
{
    if (looping)
    {
        const auto corners = loopCorners();
        juce::Path area;
        area.startNewSubPath(corners[0]);
        for (size_t i = 1; i < corners.size(); ++i)
            area.lineTo(corners[i]);
        area.closeSubPath();
        g.setColour(Torval::blue.withAlpha(0.2f));
        g.fillPath(area);
    }
    if (interacting)
    {
        const float x = (float)getWidth() * touchPosition;
        g.setColour(Torval::orange);
        g.drawLine(x, 0.0f, x, (float)getHeight(), CommonLookAndFeel::getLineWidth());
    }
}
