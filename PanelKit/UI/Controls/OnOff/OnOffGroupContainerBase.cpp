// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainerBase.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

// Holds a set of switches and an optional extra control, arranges them in a grid and passes colour
// and grey state on to them. Subclasses fill it through addSwitch, which has to happen before
// attach, since attach reaches only the switches present at that time. Ticks and attachment go to
// the switches alone; the extra control gets neither from here. Changes to the grid settings run
// resized again, which works out the whole grid afresh from the stored counts.
OnOffGroupContainerBase::OnOffGroupContainerBase(const std::vector<Parameter*>& parameters, std::string newTitle)
    : UIContainer(parameters.empty() ? nullptr : parameters.front(), std::move(newTitle))
{
    updateFlag = true;
}

// Takes ownership but does no layout; the switch gets its bounds at the next resized(). Title and
// margins are turned off because the grid does its own spacing.
void OnOffGroupContainerBase::addSwitch(std::unique_ptr<OnOffContainer> newSwitch)
{
    newSwitch->setDisplayTitle(false);
    newSwitch->setUseMargins(false, false);
    addAndMakeVisible(*newSwitch);
    switches.push_back(std::move(newSwitch));
}

// The container must not be null. An earlier extra control is destroyed by the assignment.
void OnOffGroupContainerBase::setExtraContainer(std::unique_ptr<UIContainer> container)
{
    extra = std::move(container);
    addAndMakeVisible(*extra);
    resized();
}

void OnOffGroupContainerBase::attach(juce::AudioProcessorValueTreeState& tree)
{
    for (auto& item : switches)
        item->attach(tree);
}

void OnOffGroupContainerBase::update()
{
    for (auto& item : switches)
        item->update();
}

void OnOffGroupContainerBase::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    for (auto& item : switches)
        item->setMainColor(colour);
    if (extra != nullptr)
        extra->setMainColor(colour);
}

void OnOffGroupContainerBase::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    for (auto& item : switches)
        item->setIsGrey(grey);
    if (extra != nullptr)
        extra->setIsGrey(grey);
}

void OnOffGroupContainerBase::setColumnsCount(unsigned long columns)
{
    // Stored as given; resized holds it between 1 and the number of items shown, so 0 means one
    // column.
    columnCount = columns;
    resized();
}

// 0 shows everything. The extra control is counted last, so it is the first to be hidden.
void OnOffGroupContainerBase::setVisibleButtonCount(unsigned long visible)
{
    visibleCount = visible;
    resized();
}

void OnOffGroupContainerBase::setStringValues(const std::vector<std::vector<std::string>>& labels)
{
    for (size_t i = 0; i < switches.size() && i < labels.size(); ++i)
        switches[i]->setStringValues(labels[i]);
}

void OnOffGroupContainerBase::resized()
{
    UIContainer::resized();
    std::vector<UIContainer*> items;
    for (auto& item : switches)
        items.push_back(item.get());
    if (extra != nullptr)
        items.push_back(extra.get());
    // Without this return count would be 0, which breaks the clamp below (its upper limit under
    // its lower one) and leads to a division by zero.
    if (items.empty())
        return;

    const size_t count = visibleCount != 0 ? std::min<size_t>(visibleCount, items.size()) : items.size();
    const size_t columns = std::clamp<size_t>(columnCount, 1, count);
    // Rounds up: 5 items in 3 columns give (5 + 2) / 3 = 2 rows. The last item, k = 4, is then in
    // column 1 and spans 3 - 1 = 2 columns.
    const size_t rows = (count + columns - 1) / columns;
    const float hm = CommonLookAndFeel::getHorizontalMargin();
    const float left = getLeftMargin();
    const float top = getTopMargin() + titleHeight;
    const float columnWidth = ((float)getWidth() - (left + getRightMargin())) / (float)columns;
    const float rowHeight = ((float)getHeight() - (getTopMargin() + getBottomMargin()) - titleHeight) / (float)rows;
    const int cellHeight = (int)(rowHeight - hm);

    for (size_t k = 0; k < items.size(); ++k)
    {
        if (k >= count)
        {
            items[k]->setVisible(false);
            continue;
        }
        const size_t column = k % columns;
        const size_t row = k / columns;
        // The last item of a partly filled row takes the rest of that row.
        const size_t span = k + 1 == count ? columns - column : 1;
        // Half of hm on either side of a cell leaves a full hm between neighbours.
        items[k]->setBounds((int)(left + hm / 2.0f + (float)column * columnWidth),
                            (int)(top + hm / 2.0f + (float)row * rowHeight),
                            (int)((float)span * columnWidth - hm), cellHeight);
        // An earlier layout with a smaller visible count may have hidden this item.
        items[k]->setVisible(true);
    }
}
