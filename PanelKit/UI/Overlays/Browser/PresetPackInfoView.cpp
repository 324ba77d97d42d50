// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/PresetPackInfoView.h"

#include "PanelKit/UI/Controls/Icons/WebUrlPath.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/Preset/PresetDirectory.h"
#include "PanelKit/UI/Overlays/Browser/TruncatedBounds.h"
#include "PanelKit/UI/UrlOpener.h"

// Shows the pack that a preset belongs to: picture, name, preset count, description, a web button
// and a download bar. fillPackInfo fills the view and keeps a pointer to the directory's pack
// data, which updateStatusBar reads later to follow a download. The directory must therefore stay
// alive until another one, or null, is passed in. The web button opens the address stored by the
// last fill that had one.
PresetPackInfoView::PresetPackInfoView()
    : image(std::make_unique<juce::ImageComponent>()),
      nameLabel(std::make_unique<juce::Label>()),
      presetCountLabel(std::make_unique<juce::Label>()),
      descriptionLabel(std::make_unique<juce::Label>()),
      webButton(std::make_unique<juce::ImageButton>()),
      statusBar(std::make_unique<StatusBar>())
{
    nameLabel->setJustificationType(juce::Justification::centred);
    nameLabel->setMinimumHorizontalScale(0.1f);
    presetCountLabel->setJustificationType(juce::Justification::centred);
    presetCountLabel->setColour(juce::Label::textColourId, Torval::blue);
    descriptionLabel->setJustificationType(juce::Justification::horizontallyJustified);

    const auto picture = drawWebButtonImage();
    // One picture serves all three states, told apart by opacity: 1.0 normally, 0.7 under the
    // mouse and 0.4 while pressed.
    webButton->setImages(true, true, true, picture, 1.0f, juce::Colours::transparentBlack, picture, 0.7f,
                         juce::Colours::transparentBlack, picture, 0.4f, juce::Colours::transparentBlack);
    webButton->setLookAndFeel(&lookAndFeel);
    // The address comes from the pack's own description file: it goes through the opener that
    // accepts only well-formed web addresses and never a shell.
    webButton->onClick = [this] { UrlOpener::openInBrowser(webAddress.toString(false)); };

    addAndMakeVisible(*image);
    addAndMakeVisible(*nameLabel);
    addAndMakeVisible(*presetCountLabel);
    addAndMakeVisible(*descriptionLabel);
    addAndMakeVisible(*webButton);
    addAndMakeVisible(*statusBar);
}

PresetPackInfoView::~PresetPackInfoView()
{
    webButton->setLookAndFeel(nullptr);
}

juce::Image PresetPackInfoView::drawWebButtonImage()
{
    // The last argument clears the image, so the corners outside the rounded square stay
    // transparent.
    juce::Image picture(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(picture);
    g.setColour(Torval::background.withAlpha(0.9f));
    g.fillRoundedRectangle(0.0f, 0.0f, 40.0f, 40.0f, 8.0f);
    g.setColour(Torval::blue);
    g.strokePath(WebUrlPath().path(0.0f, 0.0f, 40.0f, 40.0f),
                 juce::PathStrokeType(20.0f / 7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    return picture;
}

void PresetPackInfoView::fillPackInfo(PresetDirectory* directory)
{
    // The bar may still show the previous pack's download; it stays hidden until updateStatusBar
    // finds one in progress for the new pack.
    statusBar->setVisible(false);
    if (directory == nullptr)
    {
        // Makes updateStatusBar return early instead of reading a directory that may be gone.
        packInfo = nullptr;
        image->setVisible(false);
        nameLabel->setText({}, juce::dontSendNotification);
        presetCountLabel->setText({}, juce::dontSendNotification);
        descriptionLabel->setText({}, juce::dontSendNotification);
        webButton->setVisible(false);
        return;
    }

    packInfo = &directory->packInfo;
    const auto count = directory->presetCount();
    image->setVisible(directory->image.isValid());
    if (directory->image.isValid())
        image->setImage(directory->image);
    nameLabel->setText(packInfo->packName, juce::dontSendNotification);
    // An empty directory shows no count at all rather than "0 presets"; twelve presets give "12
    // presets".
    presetCountLabel->setText(count == 0 ? juce::String() : juce::String(count) + " presets",
                              juce::dontSendNotification);
    descriptionLabel->setText(packInfo->packDescription, juce::dontSendNotification);

    // Without an address the old one is kept, but the button that would open it is hidden.
    const bool hasWebAddress = !packInfo->webURL.isEmpty();
    if (hasWebAddress)
        webAddress = packInfo->webURL;
    webButton->setVisible(hasWebAddress);
}

void PresetPackInfoView::updateStatusBar()
{
    if (packInfo == nullptr)
        return;
    statusBar->setProgress(packInfo->downloadProgress.load());
    const auto progress = statusBar->getProgress();
    // The bar shows only strictly between the two ends: 0.5 is visible, while 0 and 1 are not, and
    // an unpacked pack hides it whatever its progress.
    const bool downloading = packInfo->state.load() != PackInfo::stateUnpacked && progress > 0.0f && progress < 1.0f;
    statusBar->setVisible(downloading);
    statusBar->repaint();
}

void PresetPackInfoView::paint(juce::Graphics& g)
{
    g.setColour(Torval::background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 0.015f * static_cast<float>(getHeight()));
}

void PresetPackInfoView::resized()
{
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const auto t = 0.1f * H;
    nameLabel->setFont(Torval::getFontLight().withHeight(0.9f * t));
    presetCountLabel->setFont(Torval::getFontLight().withHeight(0.6f * t));
    descriptionLabel->setFont(Torval::getFontLight().withHeight(0.6f * t));

    const auto m = 0.05f * W;
    const auto mi = static_cast<float>(static_cast<int>(m));
    const auto Wc = W - 2.0f * m;
    const auto Wci = static_cast<float>(static_cast<int>(Wc));
    // Side of the square that holds the picture, taken from the width alone. A view 400 wide has a
    // margin of 20, leaves 360 and gives S = 122.4, so the name starts at 142.4.
    const auto S = 0.34f * Wci;
    const auto p = 0.04f * S;

    image->setBounds(truncatedBounds(p + mi, p + mi, S - 2.0f * p, S - 2.0f * p));
    // Places the web button over the picture's lower right corner: it starts at 78 percent of the
    // square and ends 1.2 p before its edge, just inside the picture, which ends p before it.
    const auto corner = mi + S - 0.22f * S;
    webButton->setBounds(truncatedBounds(corner, corner, 0.22f * S - 1.2f * p, 0.22f * S - 1.2f * p));
    nameLabel->setBounds(truncatedBounds(mi + S, mi, Wci - S, S));
    presetCountLabel->setBounds(truncatedBounds(mi + S, mi + S - t, Wci - S, t));

    const auto Hc = H - m - 1.0f;
    const auto HI = static_cast<float>(static_cast<int>(Hc));
    const auto l = 0.1f * HI;
    const auto k = 0.06f * HI;
    // The description fills the space between the picture and the bar. At 400 by 321, HI is 300, l
    // is 30 and k is 18: the text runs from 142.4 to 272, where the bar begins.
    descriptionLabel->setBounds(truncatedBounds(mi, mi + S, Wc, HI - S - l - k));
    statusBar->setBounds(truncatedBounds(mi, HI + mi - l - k, Wc, l));
}
