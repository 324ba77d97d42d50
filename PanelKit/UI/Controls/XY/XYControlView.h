// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/ParameterSettings.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// A pad that sets two parameters with one gesture: the horizontal position sets x, the vertical
// position (upwards) sets y. A left press opens one undo step that holds the whole drag and the
// return to the rest position on release (unless the pad holds). The plain pad shows only its
// frame until pressed, then two colour washes and a cursor.
//
// Host changes may arrive on any thread: they are stored atomically and drawn at the next update().
// Before it is attached, or while it has no area, the pad draws nothing but its frame and ignores
// gestures.
class XYControlView : public UIView
{
public:
    using ParameterSettings = ::ParameterSettings;

    XYControlView() = default;
    ~XYControlView() override = default;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // Editor timer: repaints once after host changes or hovering.
    virtual void update();
    // Writes the value at `location` (0..1) to the host parameter, clamped to its range.
    virtual void updateValue(float location, juce::RangedAudioParameter* host, const ParameterSettings* settings);
    // Stores the position of a parameter value; any thread.
    virtual void updateLocation(float value, std::atomic<float>* location, const ParameterSettings* settings);

    void setParameters(const Parameter* x, const Parameter* y);
    // Binds the pad to its host parameters; without both the pad stays inert.
    void attach(juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* x,
                juce::RangedAudioParameter* y);
    bool isAttached() const { return tree != nullptr; }

    // Any thread: stores the position of the x or y parameter's new value.
    void parameterChanged(const juce::String& id, float value);
    void setNeedsRepaint() { needsRepaint.store(true, std::memory_order_release); }
    void setHold(bool shouldHold);
    void setMainColor(juce::Colour colour) { mainColor = colour; }
    void setIsGrey(bool grey) { isGrey = grey; }

    float getXLocation() const { return xLocation.load(std::memory_order_relaxed); }
    float getYLocation() const { return yLocation.load(std::memory_order_relaxed); }
    bool isDragging() const { return dragging; }
    // Where the cursor disc is drawn: inside the pad, centred where the pad is smaller than it.
    juce::Rectangle<float> getCursorArea() const;

protected:
    // Attached and with an area: gestures write values.
    bool acceptsGestures() const;
    void processEvent(const juce::MouseEvent& event);

    const Parameter* xParameter = nullptr;
    const Parameter* yParameter = nullptr;
    ParameterSettings xSettings;
    ParameterSettings ySettings;
    juce::RangedAudioParameter* xHost = nullptr;
    juce::RangedAudioParameter* yHost = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    // The kernel's feedback of x and y, for pads that show a modulated position.
    KernelFeedback xFeedback;
    KernelFeedback yFeedback;
    std::atomic<bool> needsRepaint{false};
    std::atomic<float> xLocation{0.0f};
    std::atomic<float> yLocation{0.0f};
    float restX = 0.0f;
    float restY = 0.0f;
    bool dragging = false;
    bool cursorShown = true;
    bool drawnOnlyWhileDragging = true;
    bool backgroundFill = true;
    bool hold = false;
    bool hovered = false;

private:
    void returnToRest();
};
