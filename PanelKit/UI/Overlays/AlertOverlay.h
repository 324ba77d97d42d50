// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/Overlay.h"

// A short message over the pages, closed by any press on it, its text included.
class AlertOverlay : public Overlay
{
public:
    AlertOverlay();
    ~AlertOverlay() override;

    // Shows the overlay with `message`.
    void setMessage(const juce::String& message);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;

    const juce::Label& getLabel() const { return label; }

private:
    juce::Label label;
};
