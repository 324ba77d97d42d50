// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/HostUpdateQueue.h"

bool HostUpdateQueue::request(int id, float value, int guardId)
{
    if (!isEnabled())
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    if (guardId >= 0 && pending.count(guardId) != 0)
        return false;
    pending[id] = value;
    return true;
}

std::map<int, float> HostUpdateQueue::takeAll()
{
    std::map<int, float> taken;
    const std::lock_guard<std::mutex> guard(lock);
    taken.swap(pending);
    return taken;
}
