// SPDX-License-Identifier: GPL-3.0-or-later
// The host-update queue around tree replacements: pauses nest, whichever threads they come
// from, and what was queued before a pause is dropped.
#include "PanelKit/Processors/HostUpdateQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

TEST(HostUpdateQueue, OverlappingPausesKeepItPausedUntilTheLastOneEnds)
{
    HostUpdateQueue queue;
    // A host restore and a preset load overlapping, ending in the order they began.
    auto first = std::make_unique<HostUpdateQueue::ScopedPause>(queue);
    auto second = std::make_unique<HostUpdateQueue::ScopedPause>(queue);
    first.reset();
    EXPECT_FALSE(queue.isEnabled());
    EXPECT_FALSE(queue.request(1, 0.5f, -1));
    second.reset();
    EXPECT_TRUE(queue.isEnabled());
    EXPECT_TRUE(queue.request(1, 0.5f, -1));
    EXPECT_EQ(queue.takeAll(), (std::map<int, float>{{1, 0.5f}}));
}

TEST(HostUpdateQueue, WhatWasQueuedBeforeAPauseIsDropped)
{
    HostUpdateQueue queue;
    ASSERT_TRUE(queue.request(3, 0.25f, -1));
    ASSERT_TRUE(queue.request(1, 0.75f, -1));
    {
        const HostUpdateQueue::ScopedPause pause(queue);
    }
    EXPECT_TRUE(queue.takeAll().empty());
    // Guards look at what waits now.
    EXPECT_TRUE(queue.request(2, 1.0f, 3));
    EXPECT_FALSE(queue.request(4, 1.0f, 2));
    EXPECT_EQ(queue.takeAll(), (std::map<int, float>{{2, 1.0f}}));
}
