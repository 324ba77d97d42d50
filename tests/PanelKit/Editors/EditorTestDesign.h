// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/ContainerBuilder.h"
#include "PanelKit/Editors/Editor.h"
#include "PanelKit/Editors/PluginDesign.h"
#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/ControlTestProcessor.h"
#include "PanelKit/UI/Section.h"
#include "PanelKit/UI/UrlOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using TestId = ControlTestParameterList::Id;

// A small design over the controls' test kernel. Page "MAIN": "LEVELS" (level, amount, steps,
// greyed by its power switch in the title row) and "SWITCH" (on/off, mix). Page "OTHER":
// "CHOICE" (choice; low and high take turns in one place, by the choice). The offset has a type
// the builder does not know, the pulse no type at all. Further groups and pages come from the test.
class EditorTestDesign : public PluginDesign
{
public:
    explicit EditorTestDesign(bool twoPages = true) : withSecondPage(twoPages) {}
    ~EditorTestDesign() override
    {
        for (auto* group : groups)
            if (!handedOut)
                delete group;
        if (!mutableHandedOut)
            delete mutableGroup;
    }

    std::vector<Page*> getUiStack() override
    {
        std::vector<Page*> stack{&mainPage};
        if (withSecondPage)
            stack.push_back(&otherPage);
        return stack;
    }

    std::map<int, ParameterUISettings> getUiSettings() override
    {
        const auto type = [](UIType t) { return static_cast<int>(t); };
        std::map<int, ParameterUISettings> settings{
            {TestId::level, {"Level", type(UIType::Slider), {}, {}, {true, false}, {}}},
            {TestId::amount, {"Amount", type(UIType::Knob), {}, {}, {false, false}, {}}},
            {TestId::steps, {"Steps", type(UIType::Radio), {}, {"1", "2", "3"}, {false, false}, {}}},
            {TestId::onOff, {"Quantize", type(UIType::OnOff), {}, {}, {false, false}, {}}},
            {TestId::power, {"State", type(UIType::OnOff), {}, {}, {false, false}, {}}},
            {TestId::mix, {"Mix", type(UIType::Slider), {}, {}, {false, true}, {}}},
            {TestId::choice, {"Choice", type(UIType::Radio), {}, {"LOW", "HIGH", "NONE"}, {false, false}, {}}},
            {TestId::low, {"Low", type(UIType::Slider), {}, {}, {false, false}, {}}},
            {TestId::high, {"High", type(UIType::Slider), {}, {}, {false, false}, {}}},
            {TestId::offset, {"Offset", type(UIType::SampleView), {}, {}, {false, false}, {}}},
        };
        for (const auto& [id, extra] : extraSettings)
            settings[id] = extra;
        return settings;
    }

    std::vector<ParameterGroup*> getParameterGroups() override
    {
        handedOut = true;
        return groups;
    }

    std::vector<MutableGroup*> getMutableGroups() override
    {
        mutableHandedOut = true;
        return {mutableGroup};
    }

    juce::XmlElement* getAppLogo() override { return appLogo.get(); }

    bool withSecondPage;
    std::unique_ptr<juce::XmlElement> appLogo;
    std::vector<ParameterGroup*> groups;
    MutableGroup* mutableGroup = new MutableGroup(TestId::choice, {{TestId::low}, {TestId::high}});
    bool handedOut = false;
    bool mutableHandedOut = false;
    std::map<int, ParameterUISettings> extraSettings;

    Section levels{{{{{TestId::level, 2, 0, 1, {}}}, 1}, {{{TestId::amount, 2, 0, 1, {}}}, 1},
                    {{{TestId::steps, 2, 0, 1, {}}}, 1}},
                   "Levels", Torval::orange, TestId::power, -1, false, true, true};
    Section switches{{{{{TestId::onOff, 1, 0, 1, {}}, {TestId::mix, 1, 0, 1, {}}}, 1}},
                     "Switch", Torval::blue, -1, -1, false, true, false};
    Section choices{{{{{TestId::choice, 1, 0, 1, {}}}, 1}, {{{TestId::low, 1, 0, 1, {TestId::high}}}, 1}},
                    "Choice", Torval::green, -1, -1, false, true, false};
    Page mainPage{{{&levels, 3, 0, 1, 0}, {&switches, 1, 0, 1, 0}}, "MAIN"};
    Page otherPage{{{&choices, 1, 0, 1, 0}}, "OTHER"};
};

// An editor over the test kernel in a home of its own, on a display wide enough for the base
// size unless a test says otherwise, with a launcher that records instead of opening a browser.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        Editor::setDisplayWidthSource([this] { return displayWidth; });
        UrlOpener::setLauncher([this](const juce::StringArray& arguments) {
            opened.add(arguments[1]);
            return true;
        });
    }
    ~EditorTest() override
    {
        editor.reset();
        Editor::setDisplayWidthSource({});
        UrlOpener::setLauncher({});
    }

    // A new editor over `newDesign` (or the test design); the earlier one is closed first.
    Editor& open(EditorTestDesign* newDesign = nullptr)
    {
        editor.reset();
        design = newDesign != nullptr ? newDesign : new EditorTestDesign();
        editor = std::make_unique<Editor>(processor, design, new ContainerBuilder());
        return *editor;
    }

    UIContainer& control(int id) const
    {
        auto* container = editor->getContainer(id);
        EXPECT_NE(container, nullptr) << id;
        return *container;
    }

    void tick() { editor->timerCallback(); }

    ScopedSizeScheme scheme;
    ScopedTemporaryHome home;
    ControlTestProcessor processor;
    std::optional<float> displayWidth = 2560.0f;
    juce::StringArray opened;
    EditorTestDesign* design = nullptr;
    std::unique_ptr<Editor> editor;
};
