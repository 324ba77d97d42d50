// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/ScopedEnvironment.h"
#include "effect/DSP/RuvuReduzazLiveValues.h"
#include "effect/Editor/RuvuReduzazEditor.h"
#include "effect/Processor/CreatedEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Live values a test sets, in place of a running kernel's.
struct TestLiveValues : RuvuReduzazLiveValues
{
    bool isWaiting() const override { return waiting; }
    float getTimeStopSpeed() const override { return speed; }
    bool isRampHolding() const override { return holding; }
    int32_t getSequencerStep() const override { return step; }

    std::atomic<bool> waiting{false};
    std::atomic<float> speed{1.0f};
    std::atomic<bool> holding{false};
    std::atomic<int32_t> step{-1};
};

// The effect's processor as its factory builds it, in a home of its own, and its editor over
// live values the test sets, opened on a display wide enough for the base size.
class RuvuReduzazEditorTest : public ::testing::Test
{
protected:
    RuvuReduzazEditorTest()
    {
        Editor::setDisplayWidthSource([] { return std::optional<float>(2560.0f); });
    }
    ~RuvuReduzazEditorTest() override
    {
        editor.reset();
        Editor::setDisplayWidthSource({});
    }

    RuvuReduzazEditor& open()
    {
        editor.reset();
        editor = std::make_unique<RuvuReduzazEditor>(*processor, &live);
        return *editor;
    }

    juce::RangedAudioParameter& host(const char* id) const
    {
        auto* parameter = processor->getParameterTree().getParameter(id);
        EXPECT_NE(parameter, nullptr) << id;
        return *parameter;
    }

    // Sets a plain value as a host's automation would.
    void set(const char* id, float value) const
    {
        auto& parameter = host(id);
        parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
    }

    float value(const char* id) const
    {
        auto& parameter = host(id);
        return parameter.convertFrom0to1(parameter.getValue());
    }

    UIContainer& control(int id) const
    {
        auto* container = editor->getContainer(id);
        EXPECT_NE(container, nullptr) << id;
        return *container;
    }

    template <class Container>
    Container& control(int id) const
    {
        auto* container = dynamic_cast<Container*>(editor->getContainer(id));
        EXPECT_NE(container, nullptr) << id;
        return *container;
    }

    void tick() const { editor->timerCallback(); }

    ScopedSizeScheme scheme;
    ScopedTemporaryHome home;
    std::unique_ptr<RuvuReduzazProcessor> processor = createEffect();
    TestLiveValues live;
    std::unique_ptr<RuvuReduzazEditor> editor;
};
