// SPDX-License-Identifier: GPL-3.0-or-later
// The editor while a host thread automates the parameters its groups watch: the listeners run on
// that thread, the ticks and the opening and closing on the message thread. Also built under
// ThreadSanitizer (tests/sanitizers), where any race fails it.
#include "tests/PanelKit/Editors/EditorTestDesign.h"

#include <atomic>
#include <thread>

namespace
{

class EditorConcurrencyTest : public EditorTest
{
protected:
    // Switches the section's power, the mutable group's choice and the steps, over and over.
    void startAutomation()
    {
        automation = std::thread([this] {
            for (int i = 0; running.load(); ++i)
            {
                processor.setFromHost(TestId::power, static_cast<float>(i % 2));
                processor.setFromHost(TestId::choice, static_cast<float>(i % 3));
                processor.setFromHost(TestId::steps, static_cast<float>(1 + i % 3));
            }
        });
    }

    void stopAutomation()
    {
        running = false;
        automation.join();
    }

    std::atomic<bool> running{true};
    std::thread automation;
};

TEST_F(EditorConcurrencyTest, OpeningTickingAndClosingWhileAThreadAutomates)
{
    startAutomation();
    for (int i = 0; i < 20; ++i)
    {
        open();
        for (int t = 0; t < 5; ++t)
            tick();
    }
    editor.reset();
    stopAutomation();
}

TEST_F(EditorConcurrencyTest, TheLastAutomatedValuesShowAfterTheNextTick)
{
    open();
    startAutomation();
    for (int t = 0; t < 200; ++t)
        tick();
    stopAutomation();
    processor.setFromHost(TestId::power, 0.0f);
    processor.setFromHost(TestId::choice, 1.0f);
    tick();
    EXPECT_TRUE(control(TestId::level).getIsGrey());
    EXPECT_FALSE(control(TestId::low).isVisible());
    EXPECT_TRUE(control(TestId::high).isVisible());
}

} // namespace
