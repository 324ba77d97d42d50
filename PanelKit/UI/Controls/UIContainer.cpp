// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/UIContainer.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Supplies what the controls share: title row, margins, side lines, icon and the right-click route
// to the delegate. Layout starts from getLabelHeight, which is 0 for a hidden title, and the title
// and margin setters call the virtual resized, so a subclass lays itself out again at once. Grey
// state takes two steps: setIsGrey records it and checkState later applies it to the title.
// Presses on children arrive through the forwarder and end in the same virtual mouseDown as direct
// ones.
UIContainer::UIContainer(std::string newTitle) : mainColor(Torval::blue)
{
    title = toUpperAscii(std::move(newTitle));
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);
    addMouseListener(&childPressForwarder, true);
}

UIContainer::UIContainer(ParameterBase* controlled, std::string newTitle) : UIContainer(std::move(newTitle))
{
    parameter = controlled;
}

UIContainer::~UIContainer()
{
    // The forwarder is a member and is destroyed before the juce::Component base, so it is
    // unregistered while it still exists.
    removeMouseListener(&childPressForwarder);
}

void UIContainer::ChildPressForwarder::mouseDown(const juce::MouseEvent& event)
{
    if (event.eventComponent != &container)
        container.mouseDown(event.getEventRelativeTo(&container));
}

void UIContainer::setParameter(ParameterBase* newParameter)
{
    parameter = newParameter;
}

void UIContainer::setMainColor(juce::Colour colour)
{
    mainColor = colour;
}

void UIContainer::setIsGrey(bool grey)
{
    isGrey = grey;
    // Set even when the value is unchanged, so the next checkState repaints in either case.
    greyStateChanged = true;
}

void UIContainer::update()
{
    repaint();
}

void UIContainer::setSideLines(const std::vector<bool>& lines)
{
    // Walks the container's own two entries, never resizing them, because paint reads both without
    // a check; extra input is ignored.
    for (size_t i = 0; i < sideLines.size(); ++i)
        sideLines[i] = i < lines.size() && lines[i];
}

void UIContainer::checkState()
{
    if (!greyStateChanged)
        return;
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    repaint();
    greyStateChanged = false;
}

std::string UIContainer::toUpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void UIContainer::setTitle(std::string newTitle)
{
    title = toUpperAscii(std::move(newTitle));
    titleLabel.setText(title, juce::dontSendNotification);
}

void UIContainer::setDisplayTitle(bool display)
{
    displayTitle = display;
    // For a shown title this default is replaced in resized by the label height; for a hidden one
    // resized returns early and the 0 stays.
    titleHeight = display ? defaultTitleHeight : 0.0f;
    titleLabel.setVisible(display);
    resized();
}

float UIContainer::getLabelHeight() const
{
    // A value font 15 high gives a row of 18.
    return displayTitle ? CommonLookAndFeel::getValueFont().getHeight() * 1.2f : 0.0f;
}

void UIContainer::setUseMargins(bool horizontal, bool vertical)
{
    setUseMargins(horizontal, horizontal, vertical, vertical);
}

void UIContainer::setUseMargins(bool left, bool right, bool top, bool bottom)
{
    useLeftMargin = left;
    useRightMargin = right;
    useTopMargin = top;
    useBottomMargin = bottom;
    resized();
}

float UIContainer::getLeftMargin() const
{
    return useLeftMargin ? CommonLookAndFeel::getHorizontalMargin() : 0.0f;
}

float UIContainer::getRightMargin() const
{
    return useRightMargin ? CommonLookAndFeel::getHorizontalMargin() : 0.0f;
}

float UIContainer::getTopMargin() const
{
    return useTopMargin ? CommonLookAndFeel::getVerticalMargin() : 0.0f;
}

float UIContainer::getBottomMargin() const
{
    return useBottomMargin ? CommonLookAndFeel::getVerticalMargin() : 0.0f;
}

void UIContainer::setIconPath(IconPath* newIcon)
{
    // The cached path belongs to the old icon; emptying it makes paint ask the new one.
    iconPathCache.clear();
    icon.reset(newIcon);
    // Only the label is hidden: displayTitle is untouched, so the row keeps its height for the
    // icon. A later setDisplayTitle(true) would show the label again.
    titleLabel.setVisible(false);
    repaint();
}

std::string UIContainer::convertStringForDisplay(std::string stringId)
{
    std::string spaced;
    for (size_t i = 0; i < stringId.size(); ++i)
    {
        // Every capital after the first character gets a space, so a run of them is split:
        // "EQBand" becomes "E Q BAND".
        if (i > 0 && stringId[i] >= 'A' && stringId[i] <= 'Z')
            spaced += ' ';
        spaced += stringId[i];
    }
    return toUpperAscii(std::move(spaced));
}

void UIContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr || parameter == nullptr)
        return;
    // An untitled control is named after its parameter, split into words.
    const juce::String name = title.empty() ? convertStringForDisplay(parameter->getName()) : title;
    delegate->onRightClickOnControl({ControlParameter(name, dynamic_cast<Parameter*>(parameter))});
}

void UIContainer::resized()
{
    // The icon path depends on the width, so it is dropped before the early return for hidden
    // titles.
    iconPathCache.clear();
    if (!displayTitle)
        return;
    titleHeight = getLabelHeight();
    titleLabel.setBounds(0, 0, getWidth(), static_cast<int>(titleHeight));
    titleLabel.setFont(Torval::getFontLight().withHeight(titleHeight * 0.8f));
}

void UIContainer::paint(juce::Graphics& g)
{
    const float labelHeight = getLabelHeight();
    if (sideLines[0] || sideLines[1])
    {
        // The middle of the area below the title: height 100 with a label of 20 gives 60.
        const float y = (static_cast<float>(getHeight()) - labelHeight) * 0.5f + labelHeight;
        // Shorter than the horizontal margin, so the lines end before the content when margins are
        // in use.
        const float length = CommonLookAndFeel::getHorizontalMargin() * 0.8f;
        const auto width = static_cast<float>(getWidth());
        juce::Path lines;
        if (sideLines[0])
        {
            lines.startNewSubPath(0.0f, y);
            lines.lineTo(length, y);
        }
        if (sideLines[1])
        {
            lines.startNewSubPath(width, y);
            lines.lineTo(width - length, y);
        }
        g.setColour(mainColor);
        g.strokePath(lines, juce::PathStrokeType(CommonLookAndFeel::getLineWidth() * 1.5f,
                                                 juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    if (icon != nullptr)
    {
        // The path is built at the first paint after a change and reused until the cache is
        // cleared.
        if (iconPathCache.isEmpty())
            iconPathCache = icon->path(0.0f, 0.0f, static_cast<float>(getWidth()), labelHeight);
        g.setColour(juce::Colours::white);
        g.strokePath(iconPathCache, juce::PathStrokeType(CommonLookAndFeel::getLineWidth(), juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
    }
}
