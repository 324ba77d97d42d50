// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIView.h"

#include <functional>

// A view over a wider content component: a left-button drag pans the content horizontally and
// zooms it with the vertical movement (down zooms in) around the point under the mouse, with the
// pointer hidden and put back at its press height afterwards. The content always covers the view.
class ZoomAndPanView : public UIView
{
public:
    // Moves the mouse pointer to a screen position; replaced in tests.
    using PointerWarp = std::function<void(juce::Point<float>)>;

    ZoomAndPanView();
    ~ZoomAndPanView() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;

    virtual void onInteractionStarted() {}
    virtual void onInteractionEnded() {}
    // The visible part of the content, as fractions of its width, and the zoom's anchor.
    virtual void onZoomAndPanChanged(float, float, float) {}

    // Keeps `newContent` (owned by the subclass) and shows it.
    void initContentView(juce::Component* newContent);
    void resetBounds();
    void updateView();

    void setPointerWarp(PointerWarp warp) { pointerWarp = std::move(warp); }
    float getZoom() const { return zoom.x; }
    float getOffset() const { return offset.x; }

protected:
    float maximumZoom = 10.0f;
    float zoomSensitivity = 3.0f;

private:
    juce::Point<float> relativePosition(const juce::MouseEvent& event) const;
    bool hasArea() const { return getWidth() > 0 && getHeight() > 0; }

    juce::Component* content = nullptr;
    juce::Point<float> previousMouse, currentMouse;
    juce::Point<float> offset{0.0f, 0.0f};
    juce::Point<float> zoom{1.0f, 1.0f};
    juce::Point<float> pressScreenPosition;
    // Set by a press this view acted on, so that only its own drag and release follow.
    bool interacting = false;
    PointerWarp pointerWarp;
};
