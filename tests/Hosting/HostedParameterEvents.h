// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <mutex>
#include <vector>

// What the host hears from a hosted plug-in's parameters: change gestures and value changes,
// in order, from whichever thread the plug-in calls on.
class HostedParameterEvents : private juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        char kind; // 'b' gesture begins, 'v' value, 'e' gesture ends
        int index;
        float value;
    };

    explicit HostedParameterEvents(const std::vector<juce::AudioProcessorParameter*>& watched)
        : parameters(watched)
    {
        for (auto* parameter : parameters)
            parameter->addListener(this);
    }
    ~HostedParameterEvents() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener(this);
    }

    std::vector<Event> take()
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::vector<Event> taken;
        taken.swap(events);
        return taken;
    }

    // Pumps the host's message loop until `done` holds for the events so far (which stay
    // recorded), or about three seconds have passed.
    bool waitFor(const std::function<bool(const std::vector<Event>&)>& done)
    {
        for (int attempt = 0; attempt < 300; ++attempt)
        {
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (done(events))
                    return true;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return false;
    }

private:
    void parameterValueChanged(int index, float value) override { add({'v', index, value}); }
    void parameterGestureChanged(int index, bool starting) override { add({starting ? 'b' : 'e', index, 0.0f}); }
    void add(Event event)
    {
        const std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
    }

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::mutex lock;
    std::vector<Event> events;
};
