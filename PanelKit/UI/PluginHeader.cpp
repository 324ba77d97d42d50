// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/PluginHeader.h"

#include "PanelKit/Binaries/FontData.h"
#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/EmbeddedSvg.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/UI/Controls/Icons/DicePath.h"
#include "PanelKit/UI/Controls/Icons/UndoPath.h"
#include "PanelKit/UI/UrlOpener.h"
#include "PanelKit/UI/VersionHelper.h"
#include "PanelKit/UI/WebPages.h"

#include <algorithm>

namespace
{
// Shown on the preset name button while no preset is current.
const juce::String noPresetName{"DEFAULT"};
const juce::String updateNoticeText{"UPDATE AVAILABLE"};
// Edge length in pixels of the drawn icons, and also the coordinate range of their paths, because
// drawImage does not scale a path to its picture.
constexpr float iconSize = 100.0f;
} // namespace

// The overlays manager must exist before `presetBrowser` can be taken from it. Members are
// initialised in the order the class declares them, not in the order of this list, so the manager
// has to stay declared first. It receives `this` while the header is still under construction.
PluginHeader::PluginHeader(juce::XmlElement* appLogo, juce::Image smallLogo, juce::Image transparentLogo,
                           std::vector<juce::String> categories, bool showPackInfo, std::string code)
    : overlaysManager(std::make_unique<OverlaysManager>(this, appLogo, transparentLogo, showPackInfo,
                                                        std::move(categories))),
      presetBrowser(&overlaysManager->getPresetBrowser()),
      productCode(std::move(code)),
      makerLogoButton("Open " + WebPages::makerAddress, juce::DrawableButton::ImageStretched)
{
    helpDrawing = EmbeddedSvg::parse(FontData::HELP_svg);
    makerLogoDrawing = EmbeddedSvg::parse(FontData::TORVAL_svg);
    helpButton.setImages(helpDrawing.get());
    makerLogoButton.setImages(makerLogoDrawing.get());

    if (appLogo != nullptr)
        appLogoDrawing = juce::Drawable::createFromSVG(*appLogo);
    // Only one of the two logo buttons becomes a child. The image button steps in when there is no
    // SVG and also when no drawing could be made from it.
    if (appLogoDrawing != nullptr)
    {
        logoDrawingButton.setImages(appLogoDrawing.get());
        addAndMakeVisible(logoDrawingButton);
    }
    else
    {
        logoImageButton.setImages(false, true, true, smallLogo, 1.0f, {}, smallLogo, 0.9f, {}, smallLogo, 0.6f, {});
        addAndMakeVisible(logoImageButton);
    }

    setIconImages(randomizeButton, drawImage(DicePath().path(0.0f, 0.0f, iconSize, iconSize), iconSize, 1.0f), true);
    const auto undoPath = UndoPath().path(0.0f, 0.0f, iconSize, iconSize);
    setIconImages(undoButton, drawImage(undoPath, iconSize, 1.5f), true);
    auto redoPath = undoPath;
    // Redo is undo mirrored about the vertical centre line. Scaling x by -1 around the pivot 50
    // sends x to 100 - x, so a point at 20 lands at 80 and the path stays inside the picture.
    redoPath.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f, iconSize / 2.0f, iconSize / 2.0f));
    setIconImages(redoButton, drawImage(redoPath, iconSize, 1.5f), true);

    for (auto* child : std::initializer_list<juce::Component*>{&nameButton, &helpButton, &makerLogoButton, &updateNotice,
                                                               &randomizeButton, &undoButton, &redoButton})
        addAndMakeVisible(child);
    // The loop above made every child visible. These two are hidden again until updateUI finds a
    // help address or a newer version.
    helpButton.setVisible(false);
    updateNotice.setVisible(false);
    undoButton.setEnabled(false);
    redoButton.setEnabled(false);
    addAndMakeVisible(presetBar);
    // The arrows and the name are children of the bar, not of the header, so resized gives them
    // coordinates relative to the bar.
    presetBar.addAndMakeVisible(previousArrow);
    presetBar.addAndMakeVisible(presetNameButton);
    presetBar.addAndMakeVisible(nextArrow);

    nameButton.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    nameButton.setColour(juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
    nameButton.setColour(juce::TextButton::buttonOnColourId, Torval::background);
    // A component does not own its look-and-feel. These are members of the header, and the
    // destructor has to detach them again.
    nameButton.setLookAndFeel(&nameLookAndFeel);
    updateNotice.setButtonText(updateNoticeText);
    updateNotice.setColour(juce::TextButton::buttonColourId, Torval::red);
    updateNotice.setColour(juce::TextButton::textColourOnId, Torval::red);
    updateNotice.setColour(juce::TextButton::buttonOnColourId, Torval::background);
    updateNotice.setLookAndFeel(&presetLookAndFeel);
    presetNameButton.setColour(juce::TextButton::buttonColourId, Torval::background);
    presetNameButton.setColour(juce::TextButton::textColourOnId, juce::Colours::grey);
    presetNameButton.setColour(juce::TextButton::buttonOnColourId, Torval::background);
    presetNameButton.setLookAndFeel(&presetLookAndFeel);

    previousArrow.onClick = [this] { onChangePresetClick(false); };
    nextArrow.onClick = [this] { onChangePresetClick(true); };
    presetNameButton.onClick = [this] { onPresetClick(); };
    // Both logo buttons get the handler, although only one is shown, so the choice made above need
    // not be repeated here.
    for (juce::Button* aboutButton : {static_cast<juce::Button*>(&logoImageButton),
                                      static_cast<juce::Button*>(&logoDrawingButton),
                                      static_cast<juce::Button*>(&nameButton)})
        aboutButton->onClick = [this] { onAboutClick(); };
    makerLogoButton.onClick = [] { UrlOpener::openInBrowser(WebPages::makerAddress); };
    randomizeButton.onClick = [this] { onRandomizeClick(); };
    undoButton.onClick = [this] { onUndoClick(); };
    redoButton.onClick = [this] { onRedoClick(); };
    updateNotice.onClick = [this] { UrlOpener::openInBrowser(WebPages::updatePageAddress(productCode)); };
}

// Members are destroyed in reverse order of declaration, so both look-and-feels go before the
// buttons that use them. Detaching them first keeps the buttons from referring to destroyed
// objects.
PluginHeader::~PluginHeader()
{
    presetNameButton.setLookAndFeel(nullptr);
    nameButton.setLookAndFeel(nullptr);
    updateNotice.setLookAndFeel(nullptr);
}

// Uses the same test as the constructor, so the result is the logo button that was added as a
// child.
juce::Button& PluginHeader::getLogoButton()
{
    return appLogoDrawing != nullptr ? static_cast<juce::Button&>(logoDrawingButton) : logoImageButton;
}

void PluginHeader::setIconImages(juce::ImageButton& button, const juce::Image& image, bool resizeButtonToImage)
{
    // One picture serves all three states and only its opacity differs: 1.0 normally, 0.9 under
    // the mouse and 0.6 while pressed.
    button.setImages(resizeButtonToImage, true, true, image, 1.0f, {}, image, 0.9f, {}, image, 0.6f, {});
}

// The path must already be in the picture's coordinates, from 0 to `size`. The stroke grows with
// the size: 100 / 30 * 1.5 gives 5 pixels. A size below 1 still yields a picture of one pixel.
juce::Image PluginHeader::drawImage(const juce::Path& path, float size, float thickness)
{
    const int pixels = std::max(1, static_cast<int>(size));
    juce::Image image(juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.strokePath(path, juce::PathStrokeType(size / 30.0f * thickness));
    return image;
}

void PluginHeader::setPresetManager(PresetManager* manager)
{
    // Stored before the name is shown, because checkPresetName reads the modified flag from this
    // manager. With a null manager the browser loses its lock and the default name appears.
    presetManager = manager;
    presetBrowser->setPresetLock(manager != nullptr ? &manager->getLock() : nullptr);
    const auto name = manager != nullptr ? manager->getCurrentPresetName() : juce::String();
    checkPresetName(name.isNotEmpty() ? name : noPresetName);
}

void PluginHeader::checkPresetName(const juce::String& name)
{
    const bool modified = presetManager != nullptr && presetManager->presetModified.load();
    // The star exists only in the button's text. The name kept by setPresetName has none, so it
    // cannot end up in the name of a saved preset.
    presetNameButton.setButtonText(modified ? "*" + name : name);
}

void PluginHeader::setPresetName(const juce::String& name)
{
    checkPresetName(name);
    // Kept for onSavePreset, which saves under this name when there is no preset to write over.
    presetName = name;
}

void PluginHeader::setPresets(std::vector<Preset*> newPresets)
{
    // The browser comes first, since the move below leaves `newPresets` without dependable
    // content. The header keeps the bare pointers and reads them in onPresetDirectorySelected, so
    // the presets must outlive this list or be replaced in it before they go.
    presetBrowser->setPresets(newPresets);
    presets = std::move(newPresets);
}

void PluginHeader::setDirectories(std::vector<PresetDirectory*> directories)
{
    presetBrowser->setDirectories(std::move(directories));
}

void PluginHeader::selectDirectory(PresetDirectory* directory)
{
    presetBrowser->setSelectedDirectory(directory);
}

void PluginHeader::selectPreset(Preset* preset)
{
    presetBrowser->setSelectedPreset(preset);
}

void PluginHeader::updatePresetsContent()
{
    presetBrowser->updatePresetsContent();
}

void PluginHeader::updateUI()
{
    // Taken before it is acted on: a change raised meanwhile is seen on the next tick.
    if (presetManager != nullptr && presetManager->presetNameChanged.exchange(false))
    {
        const auto name = presetManager->getCurrentPresetName();
        // An empty name leaves the button's present text standing.
        if (name.isNotEmpty())
            checkPresetName(name);
    }

    presetBrowser->updateStatusBar();

    // The visibility test makes this run once. The handler reads `helpAddress` at the time of the
    // click, so an address set later is used as well.
    if (helpAddress.isNotEmpty() && !helpButton.isVisible())
    {
        helpButton.setVisible(true);
        helpButton.onClick = [this] { UrlOpener::openInBrowser(helpAddress); };
    }

    // Nothing here hides the notice again, even if a later call to setLatestVersion clears the
    // flag. It was added after the name button and has the same bounds, so it lies on top of it.
    if (newerVersionKnown && !updateNotice.isVisible())
        updateNotice.setVisible(true);
}

void PluginHeader::setLatestVersion(const juce::String& version)
{
    latestVersion = version;
    // An empty version means that none is known. It is ruled out first and never reaches the
    // comparison.
    newerVersionKnown = latestVersion.isNotEmpty()
                        && VersionHelper::lessThanVersion(JucePlugin_VersionString, latestVersion.toStdString());
}

void PluginHeader::onPresetClick()
{
    if (!overlaysManager->toggle(OverlaysManager::Browser) && delegate != nullptr)
        delegate->onPresetBrowserOpened();
}

void PluginHeader::onAboutClick()
{
    overlaysManager->toggle(OverlaysManager::About);
}

void PluginHeader::onChangePresetClick(bool next)
{
    // The browser copes with no selected preset and with an empty list.
    auto* selected = presetManager != nullptr ? presetManager->getSelectedPreset() : nullptr;
    if (next)
        presetBrowser->nextPreset(selected);
    else
        presetBrowser->previousPreset(selected);
}

void PluginHeader::onRandomizeClick()
{
    if (delegate != nullptr)
        delegate->onRandomize();
}

void PluginHeader::onUndoClick()
{
    if (delegate != nullptr)
        delegate->onUndo();
}

void PluginHeader::onRedoClick()
{
    if (delegate != nullptr)
        delegate->onRedo();
}

void PluginHeader::onPresetDirectorySelected(PresetDirectory* directory)
{
    if (delegate == nullptr)
        return;
    // The delegate goes first because it may replace the preset list through setPresets. The
    // selected preset and the list are therefore read only after it returns.
    delegate->onPresetDirectorySelected(directory);
    auto* selected = presetManager != nullptr ? presetManager->getSelectedPreset() : nullptr;
    if (selected == nullptr)
        return;
    // Presets are matched by name, not by pointer, so the selection also survives when the list
    // holds another object of the same name. Null entries are skipped.
    const bool listed = std::any_of(presets.begin(), presets.end(),
                                    [selected](const Preset* p) { return p != nullptr && p->name == selected->name; });
    if (listed)
        presetBrowser->setSelectedPreset(selected);
}

void PluginHeader::onPresetSelected(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetSelected(preset);
}

bool PluginHeader::onSavePreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return false;
    // The user confirmed overwriting the row selected in the browser, the store's selected preset:
    // that one is written over, also when another preset is current (one that failed to load).
    auto* selected = presetManager->getSelectedPreset();
    if (selected != nullptr && selected->isUser())
        return delegate->savePreset(selected);
    // Reached when nothing is selected or the selected preset is not a user preset. The current
    // preset is then the next choice, and only without one is a new preset saved under the
    // remembered name.
    if (auto* current = presetManager->getCurrentPreset())
        return delegate->savePreset(current);
    return delegate->savePresetAs(presetName, presetManager->getSelectedCategories());
}

bool PluginHeader::onSavePresetAs(juce::String name, std::vector<juce::String> categories)
{
    // Copied before the save and kept whatever its result, so a later onSavePreset without a
    // preset to write over falls back to this name.
    presetName = name;
    return delegate != nullptr && delegate->savePresetAs(name, std::move(categories));
}

bool PluginHeader::onDeletePreset()
{
    // The user confirmed the row selected in the browser, which is the store's selected preset;
    // only a user preset can be deleted.
    auto* selected = presetManager != nullptr ? presetManager->getSelectedPreset() : nullptr;
    if (delegate == nullptr || selected == nullptr || !selected->isUser())
        return false;
    return delegate->deletePreset(selected);
}

void PluginHeader::onSelectedCategoriesChanged(std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->onSelectedCategoriesChanged(std::move(categories));
}

void PluginHeader::onSearchStringChanged(juce::String text)
{
    if (delegate != nullptr)
        delegate->onSearchStringChanged(std::move(text));
}

void PluginHeader::onPresetFav(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

// Positions follow from the height and the margins. The examples below assume both margins are 10
// and a header 1020 wide and 60 high, which gives w = 1000 and h = s = 40. Clamping at 0 keeps the
// sizes from going negative while the header is smaller than its margins.
void PluginHeader::resized()
{
    const float margin = CommonLookAndFeel::getHorizontalMargin();
    const int mh = static_cast<int>(margin);
    const int mv = static_cast<int>(CommonLookAndFeel::getVerticalMargin());
    const int w = std::max(0, getWidth() - 2 * mh);
    const int h = std::max(0, getHeight() - 2 * mv);
    const int x0 = mh;
    const int y0 = mv;
    const int s = h;

    // The logo starts three margins from the left edge, at 30. The maker's logo mirrors this: it
    // runs from 950 to 990 and ends three margins before the right edge. The help button is half
    // as large, centred vertically, at 910.
    const int logoX = static_cast<int>(2.0f * margin + static_cast<float>(x0));
    logoImageButton.setBounds(logoX, y0, s, s);
    logoDrawingButton.setBounds(logoX, y0, s, s);
    helpButton.setBounds(w - 2 * h - x0, y0 + (h - h / 2) / 2, h / 2, h / 2);
    makerLogoButton.setBounds(w - h - x0, y0, s, s);

    const int pw = static_cast<int>(0.25f * static_cast<float>(w));
    // Centres the bar, which takes a quarter of the inner width: pw = 250 and barX = 385, so its
    // middle is at 510, half of 1020.
    const int barX = (w - pw) / 2 + x0;
    presetBar.setBounds(barX, y0, pw, s);
    // Inside the bar, whose top is already y0.
    const int a = static_cast<int>(0.6f * static_cast<float>(s));
    const int arrowY = (s - a) / 2;
    previousArrow.setBounds(0, arrowY, a, a);
    nextArrow.setBounds(pw - a, arrowY, a, a);
    // The name fills the space between the arrows. With a = 24 it runs from 26 to 222, which
    // leaves 2 pixels after the left arrow and 4 before the right one at 226.
    presetNameButton.setBounds(a + 2, 0, std::max(0, pw - a - 4 - (a + 2)), s);

    // Starts 4 pixels after the logo, at 74, and ends 4 before the bar, at 381. In a narrow header
    // the width becomes 0 instead of negative.
    const float nameX = 2.0f * margin + static_cast<float>(x0 + h + 4);
    nameButton.setBounds(static_cast<int>(nameX), y0, std::max(0, static_cast<int>(static_cast<float>(barX) - nameX - 4.0f)), s);
    // Copies the name button's area, so it must follow the line that sets it.
    updateNotice.setBounds(nameButton.getBounds());

    const int randomizeX = barX + pw + a;
    randomizeButton.setBounds(randomizeX, y0, s, s);
    // Undo and redo build on the right edge of the button before them, so the order of these calls
    // matters: randomize is at 659, undo at 723 after a gap of `a`, and redo at 763 without one.
    undoButton.setBounds(randomizeButton.getRight() + a, y0, s, s);
    redoButton.setBounds(undoButton.getRight(), y0, s, s);
}
