// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/AboutOverlay.h"
#include "PanelKit/UI/Overlays/AlertOverlay.h"
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include <memory>
#include <vector>

// Owns the about box, the alert box and the preset browser and keeps at most one of them visible.
// Owned by the header bar; the editor parents the overlays and lays them out.
class OverlaysManager
{
public:
    // Any other value stands for no overlay.
    enum EOverlay : int
    {
        About = 0,
        Alert = 1,
        Browser = 2
    };

    OverlaysManager(PresetBrowserDelegate* browserDelegate, const juce::XmlElement* logo,
                    const juce::Image& transparentLogo, bool showPackInfo, std::vector<juce::String> categories);
    virtual ~OverlaysManager();

    OverlaysManager(const OverlaysManager&) = delete;
    OverlaysManager& operator=(const OverlaysManager&) = delete;

    // Null for a value that names no overlay.
    Overlay* toOverlay(EOverlay overlay) const;
    // Exactly `overlay` visible (none for a value that names no overlay).
    void show(EOverlay overlay);
    // Flips `overlay` and hides the others; whether `overlay` is visible afterwards.
    bool toggle(EOverlay overlay);
    void hideAll();
    // Shows `message` in the alert box, alone.
    void displayAlert(const juce::String& message);

    AboutOverlay& getAbout() const { return *about; }
    AlertOverlay& getAlert() const { return *alert; }
    PresetBrowser& getPresetBrowser() const { return *browser; }
    // Alert box, about box, preset browser.
    const std::vector<Overlay*>& getOverlays() const { return overlays; }

private:
    std::unique_ptr<AlertOverlay> alert;
    std::unique_ptr<AboutOverlay> about;
    std::unique_ptr<PresetBrowser> browser;
    std::vector<Overlay*> overlays;
};
