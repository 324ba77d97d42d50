// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/UIContainerDelegate.h"
#include "PanelKit/UI/Controls/ControlTestProcessor.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// The size scheme of this effect's editor at its first size, a processor over the test kernel in a
// home of its own, and what the controls' tests share.
class ControlTest : public ::testing::Test
{
protected:
    using Id = ControlTestParameterList::Id;

    ControlTest() = default;
    // Over a kernel with elements of its own.
    explicit ControlTest(ControlTestKernel* kernel) : processor(kernel) {}

    juce::AudioProcessorValueTreeState& tree() { return processor.getParameterTree(); }

    // Undoes the last step the way the editor's undo button does.
    void undo() { processor.undo(); }

    // A picture under build/screenshots/controls/ of the components side by side, each at its
    // own size, on the editor's background.
    static void snapshot(const juce::String& name, std::initializer_list<juce::Component*> components)
    {
        testsupport::GalleryBoard board(Torval::background);
        for (auto* component : components)
            board.add(*component, component->getWidth(), component->getHeight());
        testsupport::saveScreenshot(board, "controls/" + name);
        for (auto* component : components)
            board.removeChildComponent(component);
    }

    // The component and its children drawn, as a picture of its own size.
    static juce::Image render(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    ScopedSizeScheme scheme{330.0f};
    ScopedTemporaryHome home;
    ControlTestProcessor processor;
};

struct RightClickRecorder : UIContainerDelegate
{
    void onRightClickOnControl(std::vector<ControlParameter> parameters) override { calls.push_back(parameters); }
    std::vector<std::vector<ControlParameter>> calls;
};

// Counts the host notifications of one host parameter.
class HostNotifications : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostNotifications(juce::RangedAudioParameter& watched) : parameter(watched) { parameter.addListener(this); }
    ~HostNotifications() override { parameter.removeListener(this); }

    int count = 0;

private:
    void parameterValueChanged(int, float) override { ++count; }
    void parameterGestureChanged(int, bool) override {}

    juce::RangedAudioParameter& parameter;
};
