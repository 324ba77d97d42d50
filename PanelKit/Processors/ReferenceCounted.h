// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pluginterfaces/base/funknown.h>

#include <atomic>
#include <initializer_list>

// The reference counting and interface lookup every VST3 object of ours shares: created with one
// reference, deleted when the last is released, and answering queryInterface for the ids it
// names (FUnknown's always) with itself as `Interface`.
template <typename Interface>
class ReferenceCounted : public Interface
{
public:
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ReferenceCounted() = default;

    // queryInterface's answer for an object that offers the interfaces `offered`.
    Steinberg::tresult answerQuery(const Steinberg::TUID interfaceId, void** object,
                                   std::initializer_list<const char*> offered)
    {
        bool found = Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::FUnknown_iid);
        for (const auto* id : offered)
            found = found || Steinberg::FUnknownPrivate::iidEqual(interfaceId, id);
        if (!found)
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }
        addRef();
        *object = static_cast<Interface*>(this);
        return Steinberg::kResultOk;
    }

private:
    std::atomic<Steinberg::uint32> references { 1 };
};
