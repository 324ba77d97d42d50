// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/TailChangeNotifier.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cmath>

TailChangeNotifier::~TailChangeNotifier()
{
    setComponentHandler(nullptr);
}

void TailChangeNotifier::setComponentHandler(Steinberg::FUnknown* host)
{
    if (handler != nullptr)
        handler->release();
    handler = nullptr;
    if (host == nullptr
        || host->queryInterface(Steinberg::Vst::IComponentHandler_iid, reinterpret_cast<void**>(&handler))
               != Steinberg::kResultOk)
        handler = nullptr;
}

bool TailChangeNotifier::update(double seconds, double now)
{
    if (handler == nullptr || !std::isfinite(seconds))
        return false;
    const double before = known.load(std::memory_order_relaxed);
    if (std::isnan(before))
    {
        known.store(seconds, std::memory_order_relaxed);
        return false;
    }
    if (std::abs(seconds - before) < tolerance)
        return false;
    if (toldBefore && now - lastTold < minimumInterval)
        return false;
    known.store(seconds, std::memory_order_relaxed);
    lastTold = now;
    toldBefore = true;
    handler->restartComponent(Steinberg::Vst::kLatencyChanged);
    return true;
}
