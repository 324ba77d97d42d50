// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Overlays/Overlay.h"

#include <memory>

// The about box: the effect's logo, its name and version, and a link to the maker's web page.
// It covers its whole area, so only the header's logo and name buttons close it.
class AboutOverlay : public Overlay
{
public:
    // `logo`: the design's SVG logo (may be null; not kept); `transparentLogo` is shown without one.
    AboutOverlay(const juce::XmlElement* logo, const juce::Image& transparentLogo);
    ~AboutOverlay() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Label& getNameLabel() const { return nameLabel; }
    const juce::Label& getVersionLabel() const { return versionLabel; }
    juce::HyperlinkButton& getWebLink() { return webLink; }
    const juce::Component& getContent() const { return content; }
    const juce::Component& getLogo() const;

private:
    juce::Component content;
    std::unique_ptr<juce::Drawable> logoDrawing;
    juce::DrawableButton logoButton{"Logo", juce::DrawableButton::ImageStretched};
    juce::ImageComponent logoImage;
    juce::Label nameLabel;
    juce::Label versionLabel;
    // Without a URL of its own, so that JUCE's shell-based launcher never runs: its click opens
    // the maker's page through UrlOpener.
    juce::HyperlinkButton webLink;
};
