// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/HostUpdateQueue.h"

// Holds the latest value per id behind one mutex. Because each operation takes that lock, a
// request racing with a pause is either queued and then cleared, or refused.
bool HostUpdateQueue::request(int id, float value, int guardId)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (pauseDepth > 0)
        return false;
    if (guardId >= 0 && pending.count(guardId) != 0)
        return false;
    pending[id] = value;
    return true;
}

std::map<int, float> HostUpdateQueue::takeAll()
{
    std::map<int, float> taken;
    const std::lock_guard<std::mutex> guard(lock);
    // The swap empties the queue without copying entries, so the lock is held briefly.
    taken.swap(pending);
    return taken;
}

bool HostUpdateQueue::isEnabled() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return pauseDepth == 0;
}

void HostUpdateQueue::beginPause()
{
    const std::lock_guard<std::mutex> guard(lock);
    ++pauseDepth;
    pending.clear();
}

void HostUpdateQueue::endPause()
{
    const std::lock_guard<std::mutex> guard(lock);
    --pauseDepth;
}
