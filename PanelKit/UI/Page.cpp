// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Page.h"

#include <algorithm>
#include <map>

// Places weighted sections in rows and scales them to the page. Construction adds the components
// as children and derives two divisors: the largest sum of widths in a row, and the sum of row
// heights. Each resize then walks the entries in stored order, so those of one row must stand
// together.
Page::Page(std::vector<UISection> pageSections, std::string pageName)
    : sections(std::move(pageSections)), name(std::move(pageName))
{
    std::map<int, float> rowWidths;
    std::map<int, float> rowHeights;
    for (const auto& entry : sections)
    {
        addAndMakeVisible(entry.component);
        rowWidths[entry.row] += entry.width;
        // The lowest entry sets the row's height, so a taller one can reach down beside the next
        // row: heights 2 and 1, then a row of 1, total 2.
        const auto height = rowHeights.find(entry.row);
        if (height == rowHeights.end())
            rowHeights[entry.row] = entry.height;
        else
            height->second = std::min(height->second, entry.height);
    }
    for (const auto& [row, width] : rowWidths)
        widestRow = std::max(widestRow, width);
    for (const auto& [row, height] : rowHeights)
        totalHeight += height;
}

void Page::resized()
{
    // Without weights there is nothing to share out: no entry gets an area.
    const bool hasWeights = widestRow > 0.0f && totalHeight > 0.0f;
    const auto pageWidth = static_cast<float>(getWidth());
    const auto pageHeight = static_cast<float>(getHeight());
    float x = 0.0f;
    float y = 0.0f;
    int currentRow = 0;
    std::vector<float> leftEdges;
    std::vector<float> bottomEdges;
    for (const auto& entry : sections)
    {
        if (entry.row != currentRow)
        {
            const auto index = static_cast<size_t>(entry.index);
            // A new row hangs under the entry of the preceding row that `index` picks. If there is
            // none, x and y stay, and the row continues to the right.
            if (entry.index >= 0 && index < leftEdges.size())
            {
                x = leftEdges[index];
                y = bottomEdges[index];
            }
            leftEdges.clear();
            bottomEdges.clear();
            currentRow = entry.row;
        }
        const float h = hasWeights ? entry.height * pageHeight / totalHeight : 0.0f;
        const float w = hasWeights ? entry.width * pageWidth / widestRow : 0.0f;
        if (hasWeights)
            entry.component->setBounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                       static_cast<int>(h));
        else
            entry.component->setBounds({});
        leftEdges.push_back(x);
        bottomEdges.push_back(y + h);
        x += w;
    }
}
