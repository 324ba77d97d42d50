// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>

namespace
{
// "rampUpAndDown" -> "ramp Up And Down".
juce::String spacedBeforeCapitals(const std::string& label)
{
    std::string spaced;
    for (size_t i = 0; i < label.size(); ++i)
    {
        // The index test keeps a leading capital from getting a space before it. Each later
        // capital gets its own, so "LFORate" becomes "L F O Rate"; digits and lower-case letters
        // add none.
        if (i > 0 && label[i] >= 'A' && label[i] <= 'Z')
            spaced += ' ';
        spaced += label[i];
    }
    return juce::String(spaced);
}
} // namespace

// The cast gives null for no parameter and for a ParameterBase that is not a Parameter; the items
// then come from the labels and values count from 0. The arrows can take mainColor here because
// the base class is built before the members.
DropdownListContainer::DropdownListContainer(ParameterBase* controlled, std::string newTitle,
                                             std::vector<std::string> labels, std::vector<juce::Colour> itemColourList)
    : UIContainer(controlled, std::move(newTitle)), boundParameter(dynamic_cast<Parameter*>(parameter)),
      previousArrow("previous", 0.5f, mainColor), nextArrow("next", 0.0f, mainColor)
{
    updateFlag = true;
    if (boundParameter != nullptr && boundParameter->getTextCallback() != nullptr)
    {
        // Both limits are cut to whole numbers and the upper one is included: 1 to 3 gives three
        // items, with the texts of 1, 2 and 3 at indices 0, 1 and 2.
        for (int value = (int)boundParameter->getMinimum(); value <= (int)boundParameter->getMaximum(); ++value)
            items.add(juce::String(boundParameter->getTextCallback()(value)));
    }
    else
    {
        for (const auto& label : labels)
            items.add(spacedBeforeCapitals(label));
    }
    // Must come before the move below, which takes the list's contents away.
    itemColours = !itemColourList.empty();
    colours = std::move(itemColourList);
    rebuildMenu();

    valueLabel.setJustificationType(juce::Justification::centred);
    // Text and picture share the combo box's area, so they leave the mouse to it.
    valueLabel.setInterceptsMouseClicks(false, false);
    picture.setInterceptsMouseClicks(false, false);
    valueLabel.setColour(juce::Label::textColourId, mainColor);
    lookAndFeel.menuColor = mainColor;
    comboBox.setLookAndFeel(&lookAndFeel);
    addAndMakeVisible(valueLabel);
    addAndMakeVisible(comboBox);
    // Added after the box, which spans the full width, so that the arrows lie on top and get their
    // own clicks.
    addAndMakeVisible(previousArrow);
    addAndMakeVisible(nextArrow);

    previousArrow.onClick = [this] { onPreviousClick(); };
    nextArrow.onClick = [this] { onNextClick(); };
    comboBox.onChange = [this] { onDropdownItemSelected(); };
}

DropdownListContainer::~DropdownListContainer()
{
    // The box only refers to the look-and-feel, which is a member here, so the tie is cut before
    // the members are destroyed.
    comboBox.setLookAndFeel(nullptr);
}

float DropdownListContainer::minimum() const
{
    return boundParameter != nullptr ? boundParameter->getMinimum() : 0.0f;
}

void DropdownListContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // With no binding no host value is expected, so the flag makes the next update() show the
    // index the list already has.
    if (!binding.bind(newTree, boundParameter))
        changed = true;
}

void DropdownListContainer::parameterChanged(const juce::String&, float value)
{
    // Components must not be touched off the message thread, so the value is only parked here
    // until update() takes it.
    pending.store(value);
}

void DropdownListContainer::setIndex(int newIndex)
{
    // Takes any number and tells neither the host nor the delegate; update() shows an index
    // outside the list as empty.
    index = newIndex;
    changed = true;
}

void DropdownListContainer::update()
{
    // A host value waiting here replaces an index set since the last update. With a minimum of 1,
    // the value 3 becomes index 2.
    if (auto value = pending.take())
        setIndex(roundToIndex(*value - minimum()));
    if (!changed)
        return;
    changed = false;
    if (images.empty())
        valueLabel.setText(index >= 0 && index < items.size() ? items[index] : juce::String(),
                           juce::dontSendNotification);
    else
        picture.setImage(index >= 0 && index < (int)images.size() ? images[(size_t)index] : juce::Image());
    // Ids start at 1 because 0 means no selection, so index 2 selects id 3. Without notification,
    // showing a value does not come back as a user's choice.
    comboBox.setSelectedId(index + 1, juce::dontSendNotification);
}

void DropdownListContainer::onPreviousClick()
{
    step(-1);
}

void DropdownListContainer::onNextClick()
{
    step(1);
}

void DropdownListContainer::step(int delta)
{
    const int count = images.empty() ? items.size() : (int)images.size();
    if (count == 0)
        return;
    // An index outside the list steps from the nearest end. Adding count keeps the left side of %
    // from going negative: of 4 items, 0 - 1 + 4 gives 3, and 3 + 1 + 4 gives 0, so both ends
    // wrap.
    const int current = std::clamp(index, 0, count - 1);
    choose((current + delta + count) % count);
}

void DropdownListContainer::onDropdownItemSelected()
{
    // Id 0 is no item: the box has just been emptied.
    const int id = comboBox.getSelectedId();
    if (id > 0)
        choose(id - 1);
}

void DropdownListContainer::choose(int newIndex)
{
    // When bound, only the host is written; the index follows once the change has come back
    // through parameterChanged() and update().
    if (binding.isBound())
    {
        const float value = minimum() + (float)newIndex;
        // Picking the current item again must leave before the undo step is opened, or the history
        // would gain an empty one.
        if (value == ParameterAccess::currentValue(binding.getHostParameter()))
            return;
        ParameterAccess::beginUndoStep(*binding.getTree());
        ParameterAccess::write(binding.getHostParameter(), value);
        return;
    }
    // The index is set first, so a delegate that asks getIndex() gets the new choice. With more
    // pictures than texts, the text passed may be empty.
    setIndex(newIndex);
    if (listDelegate != nullptr)
        listDelegate->onItemSelected(this, newIndex, newIndex < items.size() ? items[newIndex].toStdString() : "");
}

juce::Colour DropdownListContainer::itemColour(int item) const
{
    return itemColours && (size_t)item < colours.size() ? colours[(size_t)item] : mainColor;
}

juce::Colour DropdownListContainer::shownColour() const
{
    return isGrey ? mainColor.withAlpha(0.4f) : mainColor;
}

// The box is emptied without notification: an emptied box reports id 0, which is no item.
void DropdownListContainer::rebuildMenu()
{
    comboBox.clear(juce::dontSendNotification);
    // The root menu is filled directly because it takes pictures, colours and headers per entry;
    // the ids must stay index + 1 to match update().
    auto* menu = comboBox.getRootMenu();
    if (!images.empty())
    {
        for (size_t i = 0; i < images.size(); ++i)
            menu->addItem((int)i + 1, juce::String((int)i), true, false, images[i]);
    }
    else
    {
        size_t header = 0;
        for (int i = 0; i < items.size(); ++i)
        {
            // Relies on headers being in ascending order, as setTitles() builds them. A header
            // stored with 2 goes in just before item 2, and several with the same number follow
            // one another.
            for (; header < headers.size() && headers[header].first == i; ++header)
                menu->addSectionHeader(headers[header].second);
            menu->addColouredItem(i + 1, items[i], itemColour(i));
        }
    }
    // Clearing the box lost its selection; the next update() puts it back.
    changed = true;
}

void DropdownListContainer::setMainColor(juce::Colour colour)
{
    // Worked out before the base class takes the new colour, as it compares with the old one.
    const bool recolourItems = !itemColours && images.empty() && colour != mainColor;
    UIContainer::setMainColor(colour);
    if (recolourItems)
        rebuildMenu();
    const juce::Colour shown = shownColour();
    lookAndFeel.menuColor = shown;
    valueLabel.setColour(juce::Label::textColourId, shown);
    previousArrow.setColor(shown);
    nextArrow.setColor(shown);
}

void DropdownListContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    // Passing the unchanged colour skips the menu rebuild and just reapplies the shown colour, at
    // 40 percent opacity when grey.
    setMainColor(mainColor);
}

void DropdownListContainer::setColors(std::vector<juce::Colour> newColours)
{
    if (mainColourOnly)
        return;
    itemColours = true;
    colours = std::move(newColours);
    rebuildMenu();
}

void DropdownListContainer::forceUseMainColor()
{
    itemColours = false;
    mainColourOnly = true;
    rebuildMenu();
}

void DropdownListContainer::useArrows(bool use)
{
    arrowsUsed = use;
    if (use)
        return;
    previousArrow.setVisible(false);
    nextArrow.setVisible(false);
    // The list's own size has not changed, so the layout is run by hand to give the arrows' width
    // to the middle.
    resized();
}

void DropdownListContainer::initWithImages(std::vector<juce::Image> newImages)
{
    images = std::move(newImages);
    addAndMakeVisible(picture);
    // Being added last would put the picture in front of the box.
    picture.toBehind(&comboBox);
    lookAndFeel.hasImages = true;
    rebuildMenu();
}

void DropdownListContainer::setTitles(std::vector<std::string> titles)
{
    std::vector<DropdownItem> entries;
    for (auto& text : titles)
        entries.push_back({std::move(text), false});
    setTitles(std::move(entries));
}

void DropdownListContainer::setTitles(std::map<std::string, std::vector<std::string>> sections)
{
    std::vector<DropdownItem> entries;
    for (auto& [name, titles] : sections)
    {
        // The map sorts its keys, so sections appear in the order of their names, not in the order
        // the caller added them.
        entries.push_back({name, true});
        for (auto& text : titles)
            entries.push_back({std::move(text), false});
    }
    setTitles(std::move(entries));
}

void DropdownListContainer::setTitles(std::vector<DropdownItem> entries)
{
    items.clear();
    headers.clear();
    for (const auto& entry : entries)
    {
        // The count so far is the position of the next item: header A, x, y, header B, z stores A
        // with 0 and B with 2.
        if (entry.header)
            headers.emplace_back(items.size(), juce::String(entry.text));
        else
            items.add(juce::String(entry.text));
    }
    rebuildMenu();
}

void DropdownListContainer::resized()
{
    UIContainer::resized();
    const float width = (float)getWidth();
    const float label = titleHeight;
    const float gap = 2.0f * CommonLookAndFeel::getLineWidth();
    const float height = (float)getHeight() - label;
    // With a line width of 1, a width of 100 and 30 below the title, this is min(25, min(18, 24))
    // = 18; the middle then starts at 20 and is 100 - 36 - 4 = 60 wide.
    const float arrow = arrowsUsed ? std::min(width * 0.25f, std::min(18.0f * CommonLookAndFeel::getLineWidth(), 0.8f * height))
                                   : 0.0f;
    previousArrow.setBounds((int)gap, (int)label, (int)arrow, (int)height);
    nextArrow.setBounds((int)(width - arrow), (int)label, (int)arrow, (int)height);
    const juce::Rectangle<int> middle((int)(gap + arrow), (int)label, (int)(width - 2.0f * arrow - 2.0f * gap),
                                      (int)(height - gap));
    picture.setBounds(middle);
    valueLabel.setBounds(middle);
    valueLabel.setFont(CommonLookAndFeel::getValueFont());
    comboBox.setBounds(0, (int)label, (int)width, (int)height);
}
