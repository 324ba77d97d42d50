// SPDX-License-Identifier: GPL-3.0-or-later
// The built bundle's VST3 factory as a host enumerates it: the audio module, the component
// controller and the plug-in compatibility class, with ids formed from the maker's code Trvl and
// the plug-in's code Dren, and the compatibility JSON read back through its interface.
#include "Host/PluginLoader.h"
#include "effect/Vst3/IPluginCompatibility.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace
{
// The module's shared library inside the bundle.
juce::File moduleOf(const juce::File& bundle)
{
    // The search is recursive because a VST3 bundle keeps its library in a folder named for the
    // architecture, below Contents. With no match the result is an empty File.
    const auto found = bundle.getChildFile("Contents").findChildFiles(juce::File::findFiles, true, "*.so");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

// The sixteen bytes of a class id formed as JUCE's wrapper forms its own: two fixed words, then
// 'Trvl' and 'Dren', each word big-endian.
std::array<unsigned char, 16> classId(Steinberg::uint32 first, Steinberg::uint32 second)
{
    const Steinberg::uint32 words[] = { first, second, 0x5472766c, 0x4472656e };
    std::array<unsigned char, 16> bytes {};
    // The shift takes the highest byte first, whatever the machine's own byte order. For word 2,
    // 0x5472766c, byte 0 is shifted by 24 and puts 0x54 at index 8; byte 3 is shifted by 0 and
    // puts 0x6c at index 11.
    for (size_t word = 0; word < 4; ++word)
        for (size_t byte = 0; byte < 4; ++byte)
            bytes[word * 4 + byte] = (unsigned char)(words[word] >> (24 - 8 * byte));
    return bytes;
}

// Copies an id into an array that compares by value. A TUID parameter is really a pointer, so
// comparing it directly would compare addresses, and its length has to come from the array.
std::array<unsigned char, 16> bytesOf(const Steinberg::TUID id)
{
    std::array<unsigned char, 16> bytes {};
    std::memcpy(bytes.data(), id, bytes.size());
    return bytes;
}

// The id as 32 upper-case hex digits without gaps, the form in which the compatibility JSON writes
// it. Group size 0 leaves out the spaces, and JUCE's digits start out lower-case.
std::string hexOf(const std::array<unsigned char, 16>& bytes)
{
    return juce::String::toHexString(bytes.data(), (int)bytes.size(), 0).toUpperCase().toStdString();
}

// A stream a host hands the plug-in to write into.
class TextStream : public Steinberg::IBStream
{
public:
    Steinberg::tresult PLUGIN_API read(void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kNotImplemented; }
    // Appends to what is already there, so a text written in several pieces comes out whole. The
    // caller may pass null for the written count.
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 count, Steinberg::int32* written) override
    {
        text.append(static_cast<const char*>(buffer), (size_t)count);
        if (written != nullptr)
            *written = count;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64, Steinberg::int32, Steinberg::int64*) override { return Steinberg::kNotImplemented; }
    // With seek refused, writing goes on at the end of the text, so its size is the position.
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* position) override
    {
        *position = (Steinberg::int64)text.size();
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // Lives on the test's stack.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    // No count is kept, so a release by the plug-in cannot destroy the stream while the test still
    // reads its text.
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::string text;
};

// Takes the module through a host's life cycle for each test: open the library, call ModuleEntry,
// get the factory, then undo this in reverse. A test body runs only if every step of SetUp
// succeeded.
class Vst3Factory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto module = moduleOf(PluginLoader::builtBundle());
        ASSERT_TRUE(library.open(module.getFullPathName())) << module.getFullPathName();
        using Entry = bool (*)(void*);
        using GetFactory = Steinberg::IPluginFactory* (*)();
        // The exit function is looked up before the module is entered, so that TearDown has it
        // whenever ModuleEntry has succeeded.
        moduleExit = reinterpret_cast<bool (*)()>(library.getFunction("ModuleExit"));
        auto* entry = reinterpret_cast<Entry>(library.getFunction("ModuleEntry"));
        auto* getFactory = reinterpret_cast<GetFactory>(library.getFunction("GetPluginFactory"));
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(moduleExit, nullptr);
        ASSERT_NE(getFactory, nullptr);
        // On Linux the module's entry function takes the handle of its own loaded library.
        ASSERT_TRUE(entry(library.getNativeHandle()));
        // Set as soon as the entry succeeds: if a later assertion in SetUp fails, googletest still
        // runs TearDown, which must then leave the module.
        entered = true;
        factory = getFactory();
        ASSERT_NE(factory, nullptr);
    }

    // The factory's code lives in the module, so its reference goes back before ModuleExit. Both
    // steps are guarded because SetUp may have stopped early.
    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            moduleExit();
    }

    // Closes the library when the fixture is destroyed, which is after TearDown; until then the
    // function pointers and the factory stay usable.
    juce::DynamicLibrary library;
    bool (*moduleExit)() = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};
} // namespace

TEST_F(Vst3Factory, OffersTheAudioModuleTheControllerAndTheCompatibilityClass)
{
    // The rows stand in the factory's own order, since the loop below uses one index for both.
    struct Expected
    {
        const char* category;
        std::array<unsigned char, 16> id;
    };
    const Expected expected[] = {
        { "Audio Module Class", classId(0xABCDEF01, 0x9182FAEB) },
        { "Component Controller Class", classId(0xABCDEF01, 0x1234ABCD) },
        { "Plugin Compatibility Class", classId(0xABCDEF01, 0xC0A1B2C3) },
    };
    ASSERT_EQ(factory->countClasses(), 3);

    void* found = nullptr;
    // A successful query hands over a reference of its own, which the release at the end of this
    // test gives back.
    ASSERT_EQ(factory->queryInterface(Steinberg::IPluginFactory3_iid, &found), Steinberg::kResultOk);
    auto* factory3 = static_cast<Steinberg::IPluginFactory3*>(found);
    for (int index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(expected[index].category);
        Steinberg::PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(index, &info), Steinberg::kResultOk);
        EXPECT_STREQ(info.category, expected[index].category);
        EXPECT_STREQ(info.name, "TORVAL Drift Engine");
        EXPECT_EQ(info.cardinality, Steinberg::PClassInfo::kManyInstances);
        EXPECT_EQ(bytesOf(info.cid), expected[index].id);

        Steinberg::PClassInfo2 info2;
        ASSERT_EQ(factory3->getClassInfo2(index, &info2), Steinberg::kResultOk);
        EXPECT_STREQ(info2.category, expected[index].category);
        EXPECT_STREQ(info2.vendor, "Torval");
        EXPECT_STREQ(info2.version, "1.3.3");
        EXPECT_EQ(bytesOf(info2.cid), expected[index].id);

        // The wide-character record still holds its category as 8-bit text, so the same string
        // comparison works here.
        Steinberg::PClassInfoW infoW;
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &infoW), Steinberg::kResultOk);
        EXPECT_STREQ(infoW.category, expected[index].category);
        EXPECT_EQ(bytesOf(infoW.cid), expected[index].id);
    }
    // Indices outside the list are refused (JUCE's own factory would read past its list).
    Steinberg::PClassInfo beyond;
    // With three classes the last valid index is 2, so 3 is the first one past the end and -1 the
    // first one before the start.
    EXPECT_EQ(factory->getClassInfo(3, &beyond), Steinberg::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(-1, &beyond), Steinberg::kInvalidArgument);
    Steinberg::PClassInfo2 beyond2;
    EXPECT_EQ(factory3->getClassInfo2(3, &beyond2), Steinberg::kInvalidArgument);
    factory3->release();
}

// Creates the compatibility class by its id, lets it write its JSON into a stream and checks the
// parsed result: one entry, whose new id is the audio module's and whose list of old ids is empty.
TEST_F(Vst3Factory, TheCompatibilityClassNamesTheAudioModuleAsNewAndReplacesNothing)
{
    const auto compatibilityId = classId(0xABCDEF01, 0xC0A1B2C3);
    void* object = nullptr;
    // The factory takes the class id as a char pointer but reads sixteen raw bytes from it, not
    // text that ends at a zero.
    ASSERT_EQ(factory->createInstance(reinterpret_cast<const char*>(compatibilityId.data()), IPluginCompatibility_iid,
                                      &object),
              Steinberg::kResultOk);
    auto* compatibility = static_cast<IPluginCompatibility*>(object);
    ASSERT_NE(compatibility, nullptr);

    TextStream stream;
    EXPECT_EQ(compatibility->getCompatibilityJSON(&stream), Steinberg::kResultOk);
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), Steinberg::kInvalidArgument);
    // Gives back the reference from createInstance. The text is in the test's own stream, so it
    // can still be parsed afterwards.
    compatibility->release();

    const auto json = juce::JSON::parse(juce::String::fromUTF8(stream.text.data(), (int)stream.text.size()));
    ASSERT_TRUE(json.isArray()) << stream.text;
    ASSERT_EQ(json.size(), 1);
    EXPECT_EQ(json[0]["New"].toString().toStdString(), hexOf(classId(0xABCDEF01, 0x9182FAEB)));
    // The type is checked before the size because a missing property would also report size 0.
    ASSERT_TRUE(json[0]["Old"].isArray());
    EXPECT_EQ(json[0]["Old"].size(), 0);

    // The class offers no other interface.
    EXPECT_EQ(factory->createInstance(reinterpret_cast<const char*>(compatibilityId.data()),
                                      Steinberg::IPluginFactory_iid, &object),
              Steinberg::kNoInterface);
    // The variable still held the address from the first call, so null here shows that the refused
    // call cleared it.
    EXPECT_EQ(object, nullptr);
}

// Opens the library without the fixture, since looking up symbols needs neither ModuleEntry nor a
// factory.
TEST(Vst3Module, ShowsTheHostItsEntryPointsAndNothingElse)
{
    juce::DynamicLibrary library;
    const auto module = moduleOf(PluginLoader::builtBundle());
    ASSERT_TRUE(library.open(module.getFullPathName())) << module.getFullPathName();
    for (const char* entryPoint : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(library.getFunction(entryPoint), nullptr) << entryPoint;
    // Our libraries' functions, JUCE's renamed factory and the embedded presets: another module in
    // the host's process could be bound to any of them if they were shown.
    for (const char* inside : {"_ZN8SlowDown7processEPfmmRK18SlowDownParameters", "_ZN20RuvuReduzazDSPKernel7processEmml",
                               "_ZN8SlowDown5writeEPKfRNS_12ChannelStateEm", "juceGetPluginFactory",
                               "_ZN18FactoryPresetsData16getNamedResourceEPKcRi"})
        EXPECT_EQ(library.getFunction(inside), nullptr) << inside;
}
