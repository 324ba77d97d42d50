// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/TailChangeNotifier.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cmath>

// Rounds the tail up to a coarse step, and asks the host to read it again only when that step
// grows. hostReads and update share the last step given, and update stays quiet until a first read
// has set it.
double TailChangeNotifier::reported(double seconds)
{
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0))
        return 0.0;
    // 3 s climbs 0.25, 0.5, 1, 2 to 4, while exactly 2 s stays 2.
    double step = 0.25;
    while (step < seconds)
        step *= 2.0;
    return step;
}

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

double TailChangeNotifier::hostReads(double seconds)
{
    const double given = reported(seconds);
    known.store(given, std::memory_order_relaxed);
    return given;
}

bool TailChangeNotifier::update(double seconds)
{
    if (handler == nullptr)
        return false;
    const double given = reported(seconds);
    const double before = known.load(std::memory_order_relaxed);
    // Until the host has read a tail, the first one seen is what it learns when it asks.
    if (std::isnan(before))
    {
        known.store(given, std::memory_order_relaxed);
        return false;
    }
    if (given <= before)
        return false;
    // Stored before the call, so a read made during it is not overwritten afterwards.
    known.store(given, std::memory_order_relaxed);
    handler->restartComponent(Steinberg::Vst::kLatencyChanged);
    return true;
}
