// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/UISection.h"

#include <string>
#include <vector>

// One page of the editor: its sections placed in rows by width and height weights, scaled to the
// page's size.
class Page : public juce::Component
{
public:
    Page(std::vector<UISection> sections, std::string name);
    ~Page() override = default;

    void resized() override;

    const std::string& getName() const { return name; }
    const std::vector<UISection>& getSections() const { return sections; }

private:
    std::vector<UISection> sections;
    std::string name;
    float widestRow = 0.0f;
    float totalHeight = 0.0f;
};
