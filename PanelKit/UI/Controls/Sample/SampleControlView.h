// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Sample/SampleCursor.h"

#include <array>
#include <memory>
#include <vector>

// Receives the marker positions (0..1) the user drags, and the start and end of each drag.
class SampleControlViewDelegate
{
public:
    virtual ~SampleControlViewDelegate() = default;
    virtual void onStartValueChanged(float value) = 0;
    virtual void onEndValueChanged(float value) = 0;
    virtual void onLoopStartValueChanged(float value) = 0;
    virtual void onMarkerDragStarted() {}
    virtual void onMarkerDragEnded() {}
};

// The markers over the sample (start red, end yellow, loop start orange), the loop area whose top
// the crossfade narrows, and the zoom anchor line while the view is dragged.
class SampleControlView : public UIView, public SampleCursorDelegate
{
public:
    explicit SampleControlView(SampleControlViewDelegate* delegate);
    ~SampleControlView() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void onValueChanged(int index, float value) override;
    void onDragStarted(int index) override;
    void onDragEnded(int index) override;

    void setTouchPosition(float position);
    void setIsInteracting(bool interacting);
    void setCrossfade(float crossfade);
    void setStart(float value);
    void setEnd(float value);
    void setLoopStart(float value);
    void setIsLooping(bool looping);

    bool isLooping() const { return looping; }
    float getCrossfade() const { return crossfade; }
    SampleCursor& cursor(int index) { return *cursors[(size_t)index]; }
    // The loop area's corners: bottom left, bottom right, top right, top left.
    std::array<juce::Point<float>, 4> loopCorners() const;

private:
    SampleControlViewDelegate* delegate = nullptr;
    float touchPosition = 0.0f;
    bool interacting = false;
    std::vector<std::unique_ptr<SampleCursor>> cursors;
    float cursorWidthFactor = 7.0f;
    bool looping = false;
    float crossfade = 0.0f;
};
