// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIView.h"

class SampleCursorDelegate
{
public:
    virtual ~SampleCursorDelegate() = default;
    virtual void onValueChanged(int index, float value) = 0;
    // A drag of marker `index` begins or ends.
    virtual void onDragStarted(int) {}
    virtual void onDragEnded(int) {}
};

// A draggable marker of the sample display: a bracket open towards the marked part, fading away
// from its line. Type 0 has its line on the left edge, type 1 on the right.
class SampleCursor : public UIView
{
public:
    SampleCursor(SampleCursorDelegate* delegate, int index, int type, juce::Colour colour);
    ~SampleCursor() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    int getType() const { return type; }
    float getPosition() const { return position; }
    void setPosition(float newPosition) { position = newPosition; }
    bool isDragging() const { return dragging; }

private:
    int type = 0;
    float position = 0.0f;
    int index = 0;
    bool dragging = false;
    SampleCursorDelegate* delegate = nullptr;
};
