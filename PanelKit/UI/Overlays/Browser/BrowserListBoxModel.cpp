// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/BrowserListBoxModel.h"

#include "PanelKit/LookAndFeel/Torval.h"

#include <algorithm>

// Maps rows to the elements of one browser list and back, and supplies the list box with stripes
// and row components. refreshComponentForRow hands a row's element to its BrowserListBoxItem; star
// clicks come back through onPresetFav and selections through selectedRowsChanged, and both go on
// to the delegate. Rows outside the list give null.
PresetObject* BrowserListBoxModel::elementAt(int row) const
{
    return row >= 0 && row < static_cast<int>(elements.size()) ? elements[static_cast<size_t>(row)] : nullptr;
}

int BrowserListBoxModel::getIndexOfElement(const PresetObject* object) const
{
    const auto found = std::find(elements.begin(), elements.end(), object);
    return found == elements.end() ? -1 : static_cast<int>(found - elements.begin());
}

void BrowserListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto stripe = Torval::background.brighter(row % 2 == 0 ? 0.04f : 0.08f);
    g.setColour(selected ? Torval::blue : stripe);
    g.fillRect(1, 1, std::max(0, width - 2), std::max(0, height - 2));
}

juce::Component* BrowserListBoxModel::refreshComponentForRow(int row, bool /*selected*/, juce::Component* existing)
{
    auto* item = dynamic_cast<BrowserListBoxItem*>(existing);
    if (item == nullptr)
    {
        // The list box passes ownership of the existing component, so one that cannot be reused
        // must be deleted here; on a null pointer this does nothing.
        delete existing;
        item = new BrowserListBoxItem();
        item->delegate = this;
    }
    item->setObject(elementAt(row));
    return item;
}

void BrowserListBoxModel::selectedRowsChanged(int lastRowSelected)
{
    // JUCE passes -1 when no row is selected; the delegate is not told of that.
    if (lastRowSelected >= 0 && delegate != nullptr)
        delegate->onItemSelected(this, elementAt(lastRowSelected), lastRowSelected);
}

void BrowserListBoxModel::onPresetFav(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}
