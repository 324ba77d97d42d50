// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Page.h"
#include "PanelKit/UI/Section.h"
#include "PanelKit/UI/StandInContainer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The effect's two pages and six sections, with a stand-in container for every control, as the
// layout tests and pictures need them.
namespace driftlayout
{

inline std::vector<UIColumn> slowDownColumns()
{
    // The first number of each entry is a control id, and the same ids must appear in the titles
    // that Layout passes to add() for this section.
    return {{{{1, 2, 0, 9, {}}, {9, 1, 0, 9, {}}, {2, 2, 0, 8, {}}, {4, 2, 0, 1, {}}}, 1},
            {{{5, 2, 5, 1, {}}}, 7},
            {{{0, 2, 3, 1, {}}, {3, 2, 0, 1, {}}}, 1}};
}

inline std::vector<UIColumn> timeStopColumns()
{
    return {{{{14, 3, 0, 1, {}}, {15, 1, 0, 1, {}}}, 1}, {{{11, 4, 0, 1, {}}}, 5}, {{{10, 4, 0, 1, {}}}, 1}};
}

inline std::vector<UIColumn> sequencerColumns()
{
    return {{{{19, 1, 0, 1, {}}, {18, 1, 0, 1, {}}, {53, 1, 0, 1, {}}}, 2},
            {{{22, 3, 0, 1, {}}}, 13},
            {{{54, 1, 0, 1, {}}, {55, 1, 0, 1, {}}, {20, 1, 0, 1, {}}}, 2}};
}

// The three mix sections share one shape and differ only in their two ids, such as 7 and 8 for the
// slow down.
inline std::vector<UIColumn> mixColumns(int onOffId, int dryWetId)
{
    return {{{{onOffId, 1, 0, 1, {}}, {dryWetId, 3, 0, 1, {}}}, 1}};
}

inline std::unique_ptr<Section> makeSection(std::vector<UIColumn> columns, const char* title, juce::Colour colour)
{
    return std::make_unique<Section>(std::move(columns), title, colour, -1, -1, false, true, true);
}

// Sections, pages and one titled stand-in container per parameter.
struct Layout
{
    Layout()
    {
        add(slowDown, {{1, "Loop size"}, {9, "Progress"}, {2, "Speed"}, {4, "Filter"}, {5, "Filter range"},
                       {0, "Quantize"}, {3, "Fade"}});
        add(slowDownMix, {{7, "On"}, {8, "Dry/wet"}});
        add(timeStop, {{14, "Ramp mode"}, {15, "Hold"}, {11, "Curve"}, {10, "Speed"}});
        add(timeStopMix, {{16, "On"}, {17, "Dry/wet"}});
        add(sequencer, {{19, "Length"}, {18, "Steps/beat"}, {53, "Snap"}, {22, "Steps"}, {54, "Amount"},
                        {55, "Randomness"}, {20, "Fade"}});
        add(sequencerMix, {{56, "On"}, {57, "Dry/wet"}});
        // The loop goes over pointers to the unique_ptrs, since an initializer list would have to
        // copy the owners themselves. It runs after the add() calls, so each section has its
        // controls when it is initialised.
        for (auto* section : {&slowDown, &slowDownMix, &timeStop, &timeStopMix, &sequencer, &sequencerMix})
            (*section)->initControls();
    }

    void add(std::unique_ptr<Section>& section, const std::map<int, std::string>& titles)
    {
        for (const auto& [id, title] : titles)
        {
            // Ids must be unique across the six sections: a repeated one would replace the
            // container here and destroy the one an earlier section was given.
            auto& container = containers[id];
            container = std::make_unique<StandInContainer>(title);
            // The section gets a plain pointer; the map keeps ownership.
            section->addControl(id, container.get());
        }
    }

    // Declared first and therefore destroyed last, after the sections and pages that refer to the
    // containers.
    std::map<int, std::unique_ptr<StandInContainer>> containers;
    std::unique_ptr<Section> slowDown = makeSection(slowDownColumns(), "Slow down", Torval::orange);
    std::unique_ptr<Section> slowDownMix = makeSection(mixColumns(7, 8), "Mix", Torval::orange);
    std::unique_ptr<Section> timeStop = makeSection(timeStopColumns(), "Time stop", Torval::blue);
    std::unique_ptr<Section> timeStopMix = makeSection(mixColumns(16, 17), "Mix", Torval::blue);
    std::unique_ptr<Section> sequencer = makeSection(sequencerColumns(), "Speed sequencer", Torval::blue);
    std::unique_ptr<Section> sequencerMix = makeSection(mixColumns(56, 57), "Mix", Torval::blue);
    // Must stay below the sections, as members are initialised in order and get() needs them
    // built. The first numbers add up to 30 on both pages: 16 + 2 + 10 + 2 here, 28 + 2 on the
    // other.
    Page downStop{{{slowDown.get(), 16, 0, 1, 0},
                   {slowDownMix.get(), 2, 0, 1, 0},
                   {timeStop.get(), 10, 0, 1, 0},
                   {timeStopMix.get(), 2, 0, 1, 0}},
                  "DOWN/STOP"};
    Page sequencerPage{{{sequencer.get(), 28, 0, 1, 0}, {sequencerMix.get(), 2, 0, 1, 0}}, "SEQUENCER"};
};

} // namespace driftlayout
