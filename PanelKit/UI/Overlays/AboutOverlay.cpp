// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/AboutOverlay.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/UrlOpener.h"
#include "PanelKit/UI/WebPages.h"

namespace
{
// Shown before the version number.
const juce::String versionPrefix{"Version "};
} // namespace

// The logo, name and version share the content component, which resized keeps in the upper half;
// the link is a direct child of the overlay, so it can sit at the bottom.
AboutOverlay::AboutOverlay(const juce::XmlElement* logo, const juce::Image& transparentLogo)
    : webLink(WebPages::makerCaption, juce::URL())
{
    webLink.onClick = [] { UrlOpener::openInBrowser(WebPages::makerAddress); };
    if (logo != nullptr)
        logoDrawing = juce::Drawable::createFromSVG(*logo);
    // Tests the drawing, not the XML: an SVG that yields no drawable also falls back to the image.
    // The button keeps its own copies of the drawing, and logoDrawing stays set to tell getLogo
    // which of the two is shown.
    if (logoDrawing != nullptr)
    {
        logoButton.setImages(logoDrawing.get());
        content.addAndMakeVisible(logoButton);
    }
    else
    {
        logoImage.setImage(transparentLogo);
        content.addAndMakeVisible(logoImage);
    }

    addAndMakeVisible(content);
    content.addAndMakeVisible(nameLabel);
    content.addAndMakeVisible(versionLabel);
    addAndMakeVisible(webLink);

    nameLabel.setText(JucePlugin_Name, juce::dontSendNotification);
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    versionLabel.setText(versionPrefix + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setColour(juce::Label::textColourId, Torval::blue);
    webLink.setColour(juce::HyperlinkButton::textColourId, Torval::blue);
    for (auto* label : {&nameLabel, &versionLabel})
        label->setJustificationType(juce::Justification::centred);
    webLink.setJustificationType(juce::Justification::centred);
}

AboutOverlay::~AboutOverlay() = default;

const juce::Component& AboutOverlay::getLogo() const
{
    // The two logo components have different types, so one side is cast to give the conditional a
    // common base.
    return logoDrawing != nullptr ? static_cast<const juce::Component&>(logoButton) : logoImage;
}

void AboutOverlay::paint(juce::Graphics& g)
{
    Overlay::paint(g);
}

void AboutOverlay::resized()
{
    Overlay::resized();
    const int W = getWidth();
    const int H = getHeight();
    const int linkHeight = H / 9;
    // At H = 450 the link is 50 high with its top at 410, so it reaches 10 pixels past the bottom
    // edge and its centred text sits lower.
    webLink.setBounds(0, static_cast<int>(H - 0.8f * static_cast<float>(linkHeight)), W, linkHeight);
    content.setBounds(0, 0, W, H / 2);

    // The heading scales with L, the logo's side. At H = 450 the logo is 81 square, the name runs
    // from 81 to 137 and the version from 129 to 157, all inside the content's 225.
    const float L = 0.18f * static_cast<float>(H);
    const int logoSize = static_cast<int>(L);
    const juce::Rectangle<int> logoBounds(static_cast<int>(static_cast<float>(content.getWidth()) / 2.0f - L / 2.0f), 0,
                                          logoSize, logoSize);
    // Both logo components get the bounds, though just one is a child, so no case distinction is
    // needed here.
    logoButton.setBounds(logoBounds);
    logoImage.setBounds(logoBounds);
    nameLabel.setBounds(0, static_cast<int>(L), W, H / 8);
    versionLabel.setBounds(0, nameLabel.getBottom() - 8, W, H / 16);

    const auto lightFont = Torval::getFontLight().withHeight(0.4f * L);
    versionLabel.setFont(lightFont);
    // With true the link fits the font's height to its own height, so 0.4 * L decides the size of
    // the version label alone.
    webLink.setFont(lightFont, true, juce::Justification::centred);
    nameLabel.setFont(Torval::getFontBold().withHeight(0.55f * L));
}
