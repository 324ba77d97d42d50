// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/MultibandCompressorContainer.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

// Splits a flat parameter list over three bands and forwards layout, colours, levels and state to
// them. Twelve parameters give four per band and six give two; with another count the bands are
// still created, but with no parameters. Solo, mute and on setters just store state in the bands,
// so computeBandDatas() must follow before the display reflects them, and the next update() then
// repaints. Band setters taking an index ignore one that is out of range.
MultibandCompressorContainer::MultibandCompressorContainer(ParameterUI* display,
                                                           const std::vector<Parameter*>& parameters,
                                                           std::string newTitle)
    : UIContainer(display, std::move(newTitle)),
      style(parameters.size() == 12 ? UIStyle::fourParameters : UIStyle::twoParameters)
{
    updateFlag = true;
    // The bands cover the title row with their own names.
    setDisplayTitle(false);
    const bool usable = parameters.size() == 6 || parameters.size() == 12;
    const size_t perBand = style == UIStyle::fourParameters ? 4 : 2;
    const char* names[] = {"LOW", "MID", "HIGH"};
    for (size_t a = 0; a < 3; ++a)
    {
        std::vector<Parameter*> own;
        // Bands take consecutive slices: the middle one gets entries 2 and 3 of six, or 4 to 7 of
        // twelve.
        if (usable)
            own.assign(parameters.begin() + (long)(a * perBand), parameters.begin() + (long)((a + 1) * perBand));
        bands.push_back(std::make_unique<MultibandCompressorBandContainer>(own, names[a]));
        addAndMakeVisible(*bands.back());
    }
}

MultibandCompressorBandContainer* MultibandCompressorContainer::band(int index) const
{
    return index >= 0 && index < (int)bands.size() ? bands[(size_t)index].get() : nullptr;
}

void MultibandCompressorContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    const KernelFeedback levels = ParameterAccess::feedbackOf(tree, parameter);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        // Each band reads two neighbouring values, so the third starts at index 4 and needs a
        // source of six.
        bands[i]->setFeedback(levels, 2 * (int)i);
        bands[i]->attach(tree);
        // The delegate is passed on as it stands now, so it has to be set before attach() for
        // right clicks on the bands to reach it.
        bands[i]->setDelegate(delegate);
    }
}

void MultibandCompressorContainer::update()
{
    for (auto& item : bands)
        item->update();
}

void MultibandCompressorContainer::setMainColor(juce::Colour colour)
{
    for (auto& item : bands)
        item->setMainColor(colour);
}

void MultibandCompressorContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    for (auto& item : bands)
        item->setIsGrey(grey);
}

void MultibandCompressorContainer::resized()
{
    UIContainer::resized();
    const float width = (float)getWidth() / (float)bands.size();
    // Positions and widths are cut to whole pixels: at a width of 100 the bands start at 0, 33 and
    // 66, each 33 wide, and one pixel stays free on the right.
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds((int)((float)i * width), 0, (int)width, getHeight());
}

void MultibandCompressorContainer::setDisplayTitleInBands(bool display)
{
    for (auto& item : bands)
        item->setDisplayTitle(display);
}

void MultibandCompressorContainer::setBandColour(int index, juce::Colour colour)
{
    if (auto* item = band(index))
        item->setMainColor(colour);
}

void MultibandCompressorContainer::setBandGrey(int index, bool grey)
{
    if (auto* item = band(index))
        item->setIsGrey(grey);
}

void MultibandCompressorContainer::setUIStyleInBands(UIStyle newStyle)
{
    style = newStyle;
    for (auto& item : bands)
        item->setUIStyle(newStyle);
}

void MultibandCompressorContainer::computeBandDatas()
{
    for (auto& item : bands)
        item->computeBandData();
}

void MultibandCompressorContainer::setBandSolo(int index, bool on)
{
    auto* soloed = band(index);
    if (soloed == nullptr)
        return;
    // Switching a solo on first marks every band as soloed away and clears its solo, then the
    // chosen band is restored below. That keeps solo exclusive: soloing band 1 leaves 0 and 2
    // soloed away.
    for (auto& item : bands)
    {
        item->soloedAway = on;
        if (on)
            item->solo = false;
    }
    soloed->soloedAway = false;
    soloed->solo = on;
}

void MultibandCompressorContainer::setBandMute(int index, bool mute)
{
    if (auto* item = band(index))
        item->mute = mute;
}

void MultibandCompressorContainer::setBandCompressorState(int index, bool on)
{
    if (auto* item = band(index))
        item->compressorOn = on;
}

void MultibandCompressorContainer::setupAllBandSolo(bool low, bool mid, bool high)
{
    // The lowest requested band wins, so low and high together solo just low. With none requested,
    // the last branch switches solo off for band 2, which also lifts soloedAway from all bands.
    if (low)
        setBandSolo(0, true);
    else if (mid)
        setBandSolo(1, true);
    else
        setBandSolo(2, high);
}

void MultibandCompressorContainer::setSpecificThresholdVisibility(int index, int which, bool visible)
{
    auto* item = band(index);
    // Here 0 means the upper threshold and 1 the lower, the reverse of their order in the
    // parameter list.
    if (item == nullptr || which < 0 || which > 1)
        return;
    (which == 0 ? item->flags.upperVisible : item->flags.lowerVisible) = visible;
    // Unlike the solo and mute setters this recomputes at once, which also applies any state still
    // waiting in the other bands.
    computeBandDatas();
}

std::vector<bool> MultibandCompressorContainer::getMuteValue() const
{
    std::vector<bool> muted;
    // A band silenced by another's solo counts as muted too: with band 1 soloed and no mutes set,
    // the result is true, false, true. It reads the stored state, so computeBandDatas() need not
    // have run.
    for (const auto& item : bands)
        muted.push_back(item->getMutedValue());
    return muted;
}
