// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Vst3/CompatibilityPluginFactory.h"

#include "effect/Vst3/CompatibilityInfo.h"

#include <pluginterfaces/vst/vsttypes.h>

// JUCE's VST3 entry point, renamed for this module (see effect/CMakeLists.txt): the module's own
// GetPluginFactory below wraps its factory.
extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();

namespace
{
// Points at the one live wrapper without holding a reference of its own. GetPluginFactory sets it
// and the destructor clears it, so it must not be used to keep the factory alive.
CompatibilityPluginFactory* globalFactory = nullptr;

// The one description of our class. The three getClassInfo variants read it, so a host sees the
// same id, category and name whichever it calls. The id is the one createInstance compares with,
// which keeps the listed class creatable.
const Steinberg::PClassInfo2& compatibilityClassInfo()
{
    static const Steinberg::PClassInfo2 info(CompatibilityInfo::classId, Steinberg::PClassInfo::kManyInstances,
                                             pluginCompatibilityClassCategory, JucePlugin_Name, 0, "",
                                             JucePlugin_Manufacturer, JucePlugin_VersionString,
                                             kVstVersionString);
    return info;
}

// Asks for an interface and gives nullptr when the object refuses it. On success the caller owns
// the reference that queryInterface added. The cast from void* is unchecked, so Interface and
// interfaceId have to name the same interface.
template <typename Interface>
Interface* queried(Steinberg::FUnknown* object, const Steinberg::TUID interfaceId)
{
    void* found = nullptr;
    return object->queryInterface(interfaceId, &found) == Steinberg::kResultOk ? static_cast<Interface*>(found)
                                                                                : nullptr;
}
} // namespace

// The passed reference is kept as it is, while the two queries add one reference each when they
// succeed. The factory must not be null, because both queries call through it; GetPluginFactory
// checks that first.
CompatibilityPluginFactory::CompatibilityPluginFactory(Steinberg::IPluginFactory* factory)
    : juceFactory(factory),
      juceFactory2(queried<Steinberg::IPluginFactory2>(factory, Steinberg::IPluginFactory2_iid)),
      juceFactory3(queried<Steinberg::IPluginFactory3>(factory, Steinberg::IPluginFactory3_iid))
{
}

CompatibilityPluginFactory::~CompatibilityPluginFactory()
{
    // Without this, the next GetPluginFactory call would add a reference to a destroyed object
    // instead of building a new wrapper.
    if (globalFactory == this)
        globalFactory = nullptr;
    // Gives back the two queried references and the one taken over at construction. The queried
    // pointers are null when JUCE's factory lacks the interface. The casts give the list one
    // element type.
    for (Steinberg::FUnknown* held : { static_cast<Steinberg::FUnknown*>(juceFactory3),
                                       static_cast<Steinberg::FUnknown*>(juceFactory2),
                                       static_cast<Steinberg::FUnknown*>(juceFactory) })
        if (held != nullptr)
            held->release();
}

bool CompatibilityPluginFactory::isListed(Steinberg::int32 index)
{
    // JUCE's factory reads its class list at any index it is given.
    return index >= 0 && index < countClasses();
}

// With two JUCE classes at 0 and 1, ours is index 2 and countClasses gives 3, so isListed refuses
// 3 and -1.
bool CompatibilityPluginFactory::isCompatibilityClass(Steinberg::int32 index)
{
    return index == juceFactory->countClasses();
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::getFactoryInfo(Steinberg::PFactoryInfo* info)
{
    return juceFactory->getFactoryInfo(info);
}

Steinberg::int32 PLUGIN_API CompatibilityPluginFactory::countClasses()
{
    return juceFactory->countClasses() + 1;
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info)
{
    if (!isListed(index))
        return Steinberg::kInvalidArgument;
    if (!isCompatibilityClass(index))
        return juceFactory->getClassInfo(index, info);
    if (info == nullptr)
        return Steinberg::kInvalidArgument;
    // The older structure has only these four fields, so it is built from the fuller description.
    const auto& ours = compatibilityClassInfo();
    *info = Steinberg::PClassInfo(ours.cid, ours.cardinality, ours.category, ours.name);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info)
{
    if (!isListed(index))
        return Steinberg::kInvalidArgument;
    // JUCE's classes need the newer interface from JUCE's factory. Our own entry is answered even
    // when that interface is missing.
    if (!isCompatibilityClass(index))
        return juceFactory2 != nullptr ? juceFactory2->getClassInfo2(index, info) : Steinberg::kNotImplemented;
    if (info == nullptr)
        return Steinberg::kInvalidArgument;
    *info = compatibilityClassInfo();
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::getClassInfoUnicode(Steinberg::int32 index,
                                                                             Steinberg::PClassInfoW* info)
{
    if (!isListed(index))
        return Steinberg::kInvalidArgument;
    if (!isCompatibilityClass(index))
        return juceFactory3 != nullptr ? juceFactory3->getClassInfoUnicode(index, info) : Steinberg::kNotImplemented;
    if (info == nullptr)
        return Steinberg::kInvalidArgument;
    // Widens the 8-bit strings of the shared description to the UTF-16 fields of this structure.
    info->fromAscii(compatibilityClassInfo());
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::createInstance(Steinberg::FIDString classId,
                                                                        Steinberg::FIDString interfaceId, void** object)
{
    if (classId == nullptr || interfaceId == nullptr || object == nullptr)
        return Steinberg::kInvalidArgument;
    // Class ids are 16 raw bytes rather than terminated text, so they are compared as ids and not
    // as strings.
    if (!Steinberg::FUnknownPrivate::iidEqual(classId, CompatibilityInfo::classId))
        return juceFactory->createInstance(classId, interfaceId, object);

    auto* info = new CompatibilityInfo();
    // The query comes before the release: on success the caller's reference keeps the object
    // alive, and on a refused interface the release lets it go. The query's result is passed on
    // unchanged.
    const auto result = info->queryInterface(interfaceId, object);
    info->release();
    return result;
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::setHostContext(Steinberg::FUnknown* context)
{
    return juceFactory3 != nullptr ? juceFactory3->setHostContext(context) : Steinberg::kNotImplemented;
}

Steinberg::tresult PLUGIN_API CompatibilityPluginFactory::queryInterface(const Steinberg::TUID interfaceId, void** object)
{
    // IPluginFactory3 extends IPluginFactory2, which extends IPluginFactory, so this object can
    // stand for each of the three. It offers the newest even when JUCE's factory lacks it; the
    // calls that then depend on JUCE answer kNotImplemented.
    return answerQuery(interfaceId, object,
                       { Steinberg::IPluginFactory3_iid, Steinberg::IPluginFactory2_iid, Steinberg::IPluginFactory_iid });
}

// The module's entry point: one factory while any host holds it, as JUCE's own.
extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (globalFactory == nullptr)
    {
        auto* juceFactory = juceGetPluginFactory();
        // The global stays null here, so a later call asks JUCE again.
        if (juceFactory == nullptr)
            return nullptr;
        globalFactory = new CompatibilityPluginFactory(juceFactory);
    }
    else
    {
        // Each successful call hands the host a reference to release, so a repeated call has to
        // add one.
        globalFactory->addRef();
    }
    return globalFactory;
}
