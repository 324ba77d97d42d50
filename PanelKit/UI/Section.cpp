// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Section.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <algorithm>

// Arranges a titled panel of parameter controls on a weighted grid and colours them as one. The
// constructor settles from the columns whether the state parameter gets its own button in the
// title row; addControl() then files each container as that button, the light or a cell control.
// initControls() has to follow the addControl() calls, because it hides the stacked containers
// that addControl() has just made visible. resized() works out the content area, then the title
// height, then the cells, each step using the result of the one before.
bool checkIfStateParamIsInStack(const std::vector<UIColumn>& columns, int id)
{
    for (const auto& column : columns)
        for (const auto& cell : column.parameters)
            if (cell.id == id)
                return false;
    return true;
}

namespace
{
// A cell with id 5 and stacked ids 8 and 9 adds 5, 8, 9 in that order; repeated ids are kept.
std::vector<int> idsOfCells(const std::vector<UIColumn>& columns)
{
    std::vector<int> ids;
    for (const auto& column : columns)
        for (const auto& cell : column.parameters)
        {
            ids.push_back(cell.id);
            ids.insert(ids.end(), cell.stackedIds.begin(), cell.stackedIds.end());
        }
    return ids;
}
} // namespace

Section::Section(std::vector<UIColumn> sectionColumns, std::string sectionTitle, juce::Colour sectionColour,
                 int stateParameterId, int ledParameterId, bool hideSectionTitle, bool paintSectionBackground,
                 bool groupControlsByState)
    : colour(sectionColour), title(std::move(sectionTitle)), columns(std::move(sectionColumns)),
      hideTitle(hideSectionTitle), paintBackground(paintSectionBackground), groupByState(groupControlsByState),
      stateParamId(stateParameterId), ledParamId(ledParameterId)
{
    if (stateParamId >= 0)
    {
        // Reads the member `columns`, since the constructor's argument has been moved from. The
        // answer holds for the section's lifetime: it decides whether getParams() lists the state
        // id by itself and whether addControl() looks for a title row button.
        separateState = checkIfStateParamIsInStack(columns, stateParamId);
        // All-mode with no on-values: the controls are greyed exactly while the state is 0.
        parameterGroup = std::make_unique<ParameterGroup>(
            std::vector<ParameterGroup::StateParameter>{{stateParamId, {}}},
            groupByState ? idsOfCells(columns) : std::vector<int>{}, false);
    }
    initTitle();
}

Section::~Section() = default;

void Section::initTitle()
{
    // A hidden title's label never becomes a child component, and the text keeps its original
    // case.
    if (hideTitle)
        return;
    title = UIContainer::toUpperAscii(std::move(title));
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, colour);
    addAndMakeVisible(titleLabel);
}

std::vector<int> Section::getParams() const
{
    // A state parameter that is also a cell is skipped here, because the cell list below already
    // brings it in.
    std::vector<int> ids;
    if (stateParamId >= 0 && separateState)
        ids.push_back(stateParamId);
    if (ledParamId >= 0)
        ids.push_back(ledParamId);
    const auto cells = idsOfCells(columns);
    ids.insert(ids.end(), cells.begin(), cells.end());
    return ids;
}

bool Section::containsParam(int id) const
{
    const auto ids = getParams();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A container that is not of the type its title row role needs is filed in `controls` instead,
// where only a cell with that id finds it. Adding a second container for the same id replaces the
// stored pointer, but the first one stays a child component.
void Section::addControl(int id, UIContainer* container)
{
    if (container == nullptr)
        return;
    addAndMakeVisible(container);
    if (id == stateParamId && separateState)
    {
        if (auto* button = dynamic_cast<OnOffContainer*>(container))
        {
            stateButton = button;
            stateButton->setIsStateButton();
            return;
        }
    }
    else if (id == ledParamId)
    {
        if (auto* light = dynamic_cast<LEDContainer*>(container))
        {
            led = light;
            led->setDisplayTitle(false);
            led->setTrigMode(true);
            return;
        }
    }
    controls[id] = container;
}

// Null while no container has been added for the id; callers skip such cells, so a partly filled
// section can still be laid out.
UIContainer* Section::controlFor(int id) const
{
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

// The button and the light belong to no cell, so they are passed again for every cell: with six
// cells, `apply` sees each of them six times. `apply` must therefore give the same result when
// repeated, and a section without cells never reaches them. The flag is true only for stacked
// containers.
template <typename Apply> void Section::forCellContainers(const UIParameter& cell, Apply&& apply) const
{
    if (stateButton != nullptr)
        apply(*static_cast<UIContainer*>(stateButton), false);
    if (led != nullptr)
        apply(*static_cast<UIContainer*>(led), false);
    if (auto* container = controlFor(cell.id))
        apply(*container, false);
    for (const int stackedId : cell.stackedIds)
        if (auto* container = controlFor(stackedId))
            apply(*container, true);
}

void Section::initControls()
{
    for (const auto& column : columns)
        for (const auto& cell : column.parameters)
            forCellContainers(cell, [this](UIContainer& container, bool stacked) {
                if (stacked)
                    container.setVisible(false);
                container.setMainColor(colour);
            });
}

// Exclusion goes by a cell's own id: an excluded cell keeps its whole stack out, while a stacked
// id in the list has no effect. The button and the light are recoloured along with each cell that
// is not excluded.
void Section::setColor(juce::Colour newColour, const std::vector<int>& excludedIds)
{
    colour = newColour;
    titleLabel.setColour(juce::Label::textColourId, colour);
    for (const auto& column : columns)
        for (const auto& cell : column.parameters)
            if (std::find(excludedIds.begin(), excludedIds.end(), cell.id) == excludedIds.end())
                forCellContainers(cell, [this](UIContainer& container, bool) { container.setMainColor(colour); });
    repaint();
}

void Section::resized()
{
    const int vm = static_cast<int>(CommonLookAndFeel::getVerticalMargin());
    const int hm = static_cast<int>(CommonLookAndFeel::getHorizontalMargin());
    // The larger vertical margin goes left and right, the horizontal one top and bottom.
    contentArea = {vm, hm, std::max(0, getWidth() - 2 * vm), std::max(0, getHeight() - 2 * hm)};
    displayTitle();
    displayControls();
}

void Section::displayTitle()
{
    // A height of zero leaves the whole content area to the grid, and gives the button and the
    // light below an empty square.
    if (hideTitle)
        titleHeight = 0.0f;
    else
    {
        const auto font = CommonLookAndFeel::getTitleFont();
        titleLabel.setFont(font);
        titleHeight = 1.1f * font.getHeight();
        titleLabel.setBounds(contentArea.getX(), contentArea.getY(), contentArea.getWidth(),
                             static_cast<int>(titleHeight));
    }
    // The button and the light are squares as tall as the title, placed against the section's
    // outer edges and not inside the content area: with a title height of 22 in a section 200
    // wide, the light starts at 178.
    const int t = static_cast<int>(titleHeight);
    if (stateButton != nullptr)
        stateButton->setBounds(0, contentArea.getY(), t, t);
    if (led != nullptr)
        led->setBounds(static_cast<int>(static_cast<float>(getWidth()) - titleHeight), contentArea.getY(), t, t);
}

void Section::displayControls()
{
    if (columns.empty())
        return;
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
    // Widths add up across the columns, but the tallest column alone sets the row unit. Columns of
    // 4 and 6 row units in 120 pixels both get 20 pixels a unit, so the first one ends at 80.
    for (const auto& column : columns)
    {
        totalWidth += column.width;
        float columnHeight = 0.0f;
        for (const auto& cell : column.parameters)
            columnHeight += cell.height + cell.spaceBefore;
        if (columnHeight > totalHeight)
            totalHeight = columnHeight;
    }
    const float available = static_cast<float>(contentArea.getHeight()) - titleHeight;
    // No weights, or no room below the title: the controls get no area rather than bounds
    // computed from a division by zero or a negative height.
    const bool hasRoom = totalWidth > 0.0f && totalHeight > 0.0f && available > 0.0f;
    const float rowUnit = hasRoom ? available / totalHeight : 0.0f;
    const float columnUnit = hasRoom ? static_cast<float>(contentArea.getWidth()) / totalWidth : 0.0f;

    // Positions are summed in weights and turned into pixels only for the bounds, so truncation
    // does not build up from cell to cell. With widths 1 and 2 in 300 pixels the unit is 100, and
    // the second column starts 100 pixels in.
    float x = 0.0f;
    for (const auto& column : columns)
    {
        float y = 0.0f;
        for (const auto& cell : column.parameters)
        {
            y += cell.spaceBefore;
            // Stays empty without room, and is still applied, so no control keeps its earlier
            // bounds. The extra pixel in the sizes makes up for truncation: with a unit of 33.3
            // the first cell is 34 wide and the next starts at 33, leaving no gap.
            juce::Rectangle<int> bounds;
            if (hasRoom)
                bounds = {static_cast<int>(x * columnUnit + static_cast<float>(contentArea.getX())),
                          static_cast<int>(titleHeight + (y * rowUnit + static_cast<float>(contentArea.getY()))),
                          static_cast<int>(column.width * cell.widthFactor * columnUnit + 1.0f),
                          static_cast<int>(cell.height * rowUnit + 1.0f)};
            if (auto* container = controlFor(cell.id))
                container->setBounds(bounds);
            // Hidden controls are placed too, so showing another one of the stack needs no new
            // layout.
            for (const int stackedId : cell.stackedIds)
                if (auto* container = controlFor(stackedId))
                    container->setBounds(bounds);
            y += cell.height;
        }
        x += column.width;
    }
}

void Section::paint(juce::Graphics& g)
{
    // Under 4 pixels the gradient's two points would coincide.
    if (!paintBackground || getHeight() < 4)
        return;
    const auto h = static_cast<float>(getHeight());
    const auto w = static_cast<float>(getWidth());
    // Fades from 21% opacity at the top to 1% near the bottom, one pixel inside the edges.
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.21f), 0.0f, 1.0f, colour.withAlpha(0.01f), 0.0f,
                                           std::max(0.0f, h - 2.0f), false));
    g.fillRect(1.0f, 1.0f, std::max(0.0f, w - 2.0f), std::max(0.0f, h - 2.0f));
}
