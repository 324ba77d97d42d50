// SPDX-License-Identifier: GPL-3.0-or-later
// The hook through which JUCE's plug-in wrapper creates one instance of the effect.
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/DSP/RuvuReduzazParameterList.h"
#include "effect/Processor/RuvuReduzazProcessor.h"
#include "effect/Processor/RuvuReduzazProductSettings.h"

#include <FactoryPresetsData.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The kernel takes its parameters first and initialises them last, before anyone uses it.
    auto* kernel = new RuvuReduzazDSPKernel();
    kernel->allocParameters(new RuvuReduzazParameterList());
    kernel->initParameters();

    auto* presetManager = new PresetManager(
        RuvuReduzazProductSettings::presetExtension,
        PresetManager::PresetsBinData{FactoryPresetsData::FactoryPresets_zip, FactoryPresetsData::FactoryPresets_zipSize},
        RuvuReduzazProductSettings::defaultPresetName, new PresetParser());

    // The processor owns kernel and store from here; its constructor initialises the store.
    return new RuvuReduzazProcessor(kernel, RuvuReduzazProductSettings::productCode, presetManager,
                                    RuvuReduzazProcessor::defaultBuses());
}
