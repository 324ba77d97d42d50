// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/OverlaysManager.h"

// Owns the alert, about and browser overlays and keeps at most one of them visible through its own
// calls. The overlays list holds plain pointers to the same three objects, so that show(),
// toggle() and hideAll() can loop over them, while toOverlay() maps the enum to one of them.
OverlaysManager::OverlaysManager(PresetBrowserDelegate* browserDelegate, const juce::XmlElement* logo,
                                 const juce::Image& transparentLogo, bool showPackInfo,
                                 std::vector<juce::String> categories)
    : alert(std::make_unique<AlertOverlay>()),
      about(std::make_unique<AboutOverlay>(logo, transparentLogo)),
      browser(std::make_unique<PresetBrowser>(std::move(categories), showPackInfo)),
      overlays{alert.get(), about.get(), browser.get()}
{
    browser->setDelegate(browserDelegate);
}

OverlaysManager::~OverlaysManager() = default;

Overlay* OverlaysManager::toOverlay(EOverlay overlay) const
{
    switch (overlay)
    {
    case About:
        return about.get();
    case Alert:
        return alert.get();
    case Browser:
        return browser.get();
    }
    // Reached only by a value outside the enum; show() then hides everything and toggle() returns
    // false.
    return nullptr;
}

void OverlaysManager::show(EOverlay overlay)
{
    const auto* shown = toOverlay(overlay);
    for (auto* managed : overlays)
        managed->setVisible(managed == shown);
}

bool OverlaysManager::toggle(EOverlay overlay)
{
    auto* toggled = toOverlay(overlay);
    // The new state is worked out before anything changes, and the others are hidden before the
    // toggled one appears.
    const bool visible = toggled != nullptr && !toggled->isVisible();
    for (auto* managed : overlays)
        if (managed != toggled)
            managed->setVisible(false);
    if (toggled != nullptr)
        toggled->setVisible(visible);
    return visible;
}

void OverlaysManager::hideAll()
{
    for (auto* managed : overlays)
        managed->setVisible(false);
}

void OverlaysManager::displayAlert(const juce::String& message)
{
    // The message is set first, so the alert never appears with the previous text.
    alert->setMessage(message);
    show(Alert);
}
