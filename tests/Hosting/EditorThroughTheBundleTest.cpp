// SPDX-License-Identifier: GPL-3.0-or-later
// The built bundle's editor as a host shows it: opened in a window on the (virtual) X display
// while audio plays in real time, looked at through the X server's pixels and used with its
// pointer, closed and opened again.
#include "BuiltPlugin.h"
#include "Host/DemoLoop.h"
#include "Host/OfflineRenderer.h"
#include "Host/RealtimePlayback.h"
#include "Host/ScreenUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
void runFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// The plug-in prepared for real-time playback, with its editor opened and closed as a host does.
class HostedEditor : public ::testing::Test
{
protected:
    HostedEditor()
    {
        settings.offline = false;
        if (plugin.instance != nullptr)
            renderer = std::make_unique<OfflineRenderer>(*plugin.instance, settings);
    }
    ~HostedEditor() override
    {
        close();
        playback.reset();
        renderer.reset();
    }

    bool ready()
    {
        juce::String error;
        return plugin.instance != nullptr && user.isReady() && renderer->prepare(2, error);
    }

    void play() { playback = std::make_unique<RealtimePlayback>(*renderer, DemoLoop::render(48000.0, 120.0)); }

    juce::AudioProcessorEditor& open()
    {
        close();
        editor.reset(plugin.instance->createEditorIfNeeded());
        EXPECT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setTopLeftPosition(ScreenUser::windowPlace());
        editor->setVisible(true);
        runFor(400);
        return *editor;
    }

    void close() { editor.reset(); }

    // The mean brightness of an area of what the window shows.
    float brightness(const juce::Image& picture, juce::Rectangle<int> area) const
    {
        float sum = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += picture.getPixelAt(x, y).getBrightness();
        return sum / static_cast<float>(area.getWidth() * area.getHeight());
    }

    PluginLoader::Result plugin = loadBuiltPlugin();
    RenderSettings settings;
    std::unique_ptr<OfflineRenderer> renderer;
    std::unique_ptr<RealtimePlayback> playback;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ScreenUser user;
};

TEST_F(HostedEditor, OpensAtTheBaseSizeAndTheLiveValuesMove)
{
    ASSERT_TRUE(ready());
    play();
    auto& shown = open();
    EXPECT_EQ(shown.getWidth(), 1000);
    EXPECT_EQ(shown.getHeight(), 330);

    // The slow-down's progress bar, under the loop sizes, fills once per bar (2 s at 120 bpm).
    const juce::Rectangle<int> strip(5, 150, 520, 30);
    const auto first = user.capture(shown);
    runFor(700);
    const auto later = user.capture(shown);
    ASSERT_TRUE(first.isValid() && later.isValid());
    EXPECT_NE(brightness(first, strip), brightness(later, strip));
    EXPECT_GT(playback->getBlockCount(), 0);
}

TEST_F(HostedEditor, TheSequencerFlashesTheStepsAsTheyPlay)
{
    ASSERT_TRUE(ready());
    play();
    auto& shown = open();
    user.click(shown, {750, 43});
    // The sixteen step columns of the sequencer, 709 pixels wide from x = 112 at this size.
    const auto column = [](int step) { return juce::Rectangle<int>(120 + step * 709 / 16, 180, 28, 40); };
    std::vector<std::vector<float>> frames;
    for (int frame = 0; frame < 40; ++frame)
    {
        runFor(23);
        const auto picture = user.capture(shown);
        ASSERT_TRUE(picture.isValid());
        frames.emplace_back();
        for (int step = 0; step < 16; ++step)
            frames.back().push_back(brightness(picture, column(step)));
    }
    // A flashing column stands out from how it looks the rest of the time.
    std::set<int> flashed;
    for (int step = 0; step < 16; ++step)
    {
        float darkest = 1.0f;
        for (const auto& frame : frames)
            darkest = std::min(darkest, frame[static_cast<std::size_t>(step)]);
        for (const auto& frame : frames)
            if (frame[static_cast<std::size_t>(step)] > darkest + 0.1f)
                flashed.insert(step);
    }
    // About a second at sixteenth steps and 120 bpm: several steps in turn.
    EXPECT_GE(flashed.size(), 3u);
}

TEST_F(HostedEditor, ReopensAtTheSizeAndPageTheUserLeft)
{
    ASSERT_TRUE(ready());
    auto& shown = open();
    // The second page's button, then the resize corner to 1200 pixels wide.
    user.click(shown, {750, 43});
    user.drag(shown, {996, 326}, {1196, 392});
    runFor(300);
    EXPECT_EQ(shown.getWidth(), 1200);
    EXPECT_EQ(shown.getHeight(), 396);

    auto& again = open();
    EXPECT_EQ(again.getWidth(), 1200);
    EXPECT_EQ(again.getHeight(), 396);
    // The selected page's button is the light one.
    const auto picture = user.capture(again);
    ASSERT_TRUE(picture.isValid());
    const int y = 396 * 43 / 330;
    EXPECT_GT(brightness(picture, {700, y - 3, 400, 6}), brightness(picture, {100, y - 3, 400, 6}) + 0.3f);
}

TEST_F(HostedEditor, OpensAndClosesWhileAudioPlaysAndAnotherThreadAutomatesEverything)
{
    ASSERT_TRUE(ready());
    play();
    std::atomic<bool> automating{true};
    std::thread automation([this, &automating] {
        juce::Random random(3);
        const auto& parameters = plugin.instance->getParameters();
        while (automating)
        {
            for (auto* parameter : parameters)
                parameter->setValue(random.nextFloat());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 12; ++i)
    {
        open();
        runFor(60 + 20 * (i % 3));
        close();
    }
    automating = false;
    automation.join();
    const long before = playback->getBlockCount();
    runFor(100);
    EXPECT_GT(playback->getBlockCount(), before) << "the audio thread goes on";
}
} // namespace
