// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>

// Parameter values waiting to be sent to the host, by parameter id, ascending. Code on the
// message thread queues values; the processor's timer takes them all at its next tick and sends
// each inside a change gesture. A later value for an id replaces an earlier one.
//
// While a parameter tree is being replaced (presets, host state) the queue is paused and
// requests are dropped: the replacement's own values are the ones that count.
//
// The queue is meant for the message thread, but on Linux a plug-in without an open editor runs
// its timers on a thread of its own, so the queue is guarded. The audio thread never uses it.
class HostUpdateQueue
{
public:
    // Queues `value` for `id`. Ignored (false) while paused, and when `guardId` is 0 or more and
    // a value for `guardId` is already waiting.
    bool request(int id, float value, int guardId);

    // Everything queued, in ascending id order; the queue is empty afterwards.
    std::map<int, float> takeAll();

    // False while a pause is in force.
    bool isEnabled() const;

    // Pauses the queue for its lifetime, also when the work in between throws. Pauses nest, from
    // any threads: the queue runs again once the last one ends. What was queued before a pause is
    // dropped, so that it can't overwrite the replacement's values.
    class ScopedPause
    {
    public:
        explicit ScopedPause(HostUpdateQueue& queue) : owner(queue) { owner.beginPause(); }
        ~ScopedPause() { owner.endPause(); }
        ScopedPause(const ScopedPause&) = delete;
        ScopedPause& operator=(const ScopedPause&) = delete;

    private:
        HostUpdateQueue& owner;
    };

private:
    void beginPause();
    void endPause();

    mutable std::mutex lock;
    int pauseDepth = 0;
    std::map<int, float> pending;
};
