// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/PluginLoader.h"

namespace
{
// Finds a VST3 bundle on disk and creates a plug-in instance from it. load() reports a failure as
// a null instance with a text in error, and the other functions choose the path to pass to it. The
// bundle built with the tree takes precedence over the installed one.
const char* const bundleName = "TORVAL Drift Engine.vst3";
}

PluginLoader::Result PluginLoader::load(const juce::File& bundle, double sampleRate, int blockSize)
{
    Result result;
    if (!bundle.exists())
    {
        result.error = "no plug-in at " + bundle.getFullPathName();
        return result;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        result.error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return result;
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    // Copied by value because types deletes its descriptions on return. A bundle with several
    // plug-ins yields its first.
    result.description = *types.getFirst();
    result.instance = formats.createPluginInstance(result.description, sampleRate, blockSize, result.error);
    // Keeps the rule that a null instance comes with a reason.
    if (result.instance == nullptr && result.error.isEmpty())
        result.error = "the plug-in in " + bundle.getFullPathName() + " could not be created";
    return result;
}

juce::File PluginLoader::builtBundle()
{
#ifdef DRIFT_BUILT_BUNDLE
    return juce::File(juce::String::fromUTF8(DRIFT_BUILT_BUNDLE));
#else
    return {};
#endif
}

juce::File PluginLoader::installedBundle()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".vst3").getChildFile(bundleName);
}

juce::File PluginLoader::defaultBundle()
{
    const auto built = builtBundle();
    // An empty File means that no build path was compiled in.
    if (built != juce::File() && built.exists())
        return built;
    return installedBundle();
}
