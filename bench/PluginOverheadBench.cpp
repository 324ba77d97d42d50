// SPDX-License-Identifier: GPL-3.0-or-later
// The whole plug-in, loaded from the built VST3 bundle the way a DAW loads it, against its bare
// kernel: stereo, 48 kHz, 512-sample blocks of the same audio, both with the same settings (every
// effect on; the plug-in's set through its own host parameters). Prints each side's time per
// block, then the overhead ratio of the plug-in (JUCE's VST3 wrapper, the processor chain) over
// the kernel alone, measured in short alternating turns of the two.
#include "EffectSettings.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "Host/PluginLoader.h"
#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/DSP/RuvuReduzazParameterList.h"

#include <benchmark/benchmark.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int loopBlocks = 375; // 4 s of audio, replayed

const std::vector<EffectSettings::Setting> settings = EffectSettings::forEffects(EffectSettings::Effects::all);

// The host position (0..1) of a kernel value, as the plug-in maps its parameters for the host.
float normalisedValue(const Parameter& parameter, float value)
{
    const float minimum = parameter.getMinimum();
    const float maximum = parameter.getMaximum();
    if (const auto toNormalised = parameter.getToNormalised(); toNormalised != nullptr)
    {
        toNormalised(minimum, maximum, &value, 1);
        return value;
    }
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
}

// What the plug-in shows for each setting, printed with the ratio.
juce::StringArray shownSettings;

// Sets the bundle's parameters to the kernel's settings and keeps what the plug-in shows for
// each, so that both sides are seen to run alike. False when a parameter is missing.
bool applySettings(juce::AudioProcessor& plugin, juce::String& error)
{
    RuvuReduzazParameterList list;
    HostedParameters parameters(plugin);
    shownSettings.clear();
    for (const auto& setting : settings)
    {
        const Parameter* parameter = list.getDSPParameter(long(setting.id));
        juce::AudioProcessorParameter* hosted =
            parameter != nullptr ? parameters.find(juce::String(parameter->getName())) : nullptr;
        if (hosted == nullptr)
        {
            error = "the plug-in has no parameter " + juce::String(setting.id);
            return false;
        }
        hosted->setValueNotifyingHost(normalisedValue(*parameter, setting.value));
        shownSettings.add(juce::String(parameter->getName()) + " = " + juce::String(setting.value) +
                          " (plug-in shows " + HostedParameters::textOf(*hosted) + ")");
    }
    return true;
}

juce::AudioBuffer<float> programme()
{
    juce::AudioBuffer<float> audio(2, blockSize * loopBlocks);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample(c, i, 0.4f * std::sin(0.0577f * (float)i * (float)(c + 1)));
    return audio;
}

// The bare kernel as the benchmark drives it: stereo, in place, a host's transport moving on.
class BareKernelSide
{
public:
    BareKernelSide() { kernel->setBuffers({&input}, {&output}); }

    void processNextBlock()
    {
        // The transport a host gives: playing at 120 bpm, moving on by each block.
        kernel->transportState.playing = true;
        kernel->transportState.samplePosition = (double)samplePosition;
        kernel->musicalContext.beatPosition = (double)samplePosition / sampleRate * 2.0;
        samplePosition += blockSize;
        for (unsigned long c = 0; c < 2; ++c)
        {
            float* samples = audio.getWritePointer((int)c, block * blockSize);
            input.setChannel(c, samples);
            output.setChannel(c, samples);
        }
        kernel->process(blockSize, 0, 0);
        block = (block + 1) % loopBlocks;
    }

private:
    const std::unique_ptr<RuvuReduzazDSPKernel> kernel =
        EffectSettings::makeKernel(EffectSettings::Effects::all, 2, sampleRate);
    BufferList input, output;
    juce::AudioBuffer<float> audio = programme();
    int block = 0;
    long long samplePosition = 0;
};

// The plug-in loaded from its bundle with the same settings, its processing called the way a
// DAW's audio engine calls it: the VST3 process call with the block, the transport and no
// parameter changes. JUCE's hosting layer sets it up and delivers the settings, but is left out
// of the measured calls: its work is the host's, not the plug-in's.
class HostedPluginSide
{
public:
    HostedPluginSide() : loaded(PluginLoader::load(PluginLoader::builtBundle(), sampleRate, blockSize))
    {
        if (loaded.instance == nullptr)
        {
            error = loaded.error;
            return;
        }
        RenderSettings renderSettings;
        renderSettings.sampleRate = sampleRate;
        renderSettings.blockSize = blockSize;
        renderer = std::make_unique<OfflineRenderer>(*loaded.instance, renderSettings);
        if (!renderer->prepare(2, error) || !applySettings(*loaded.instance, error))
            return;
        // One block through JUCE's host hands the plug-in the settings.
        renderer->processBlock(audio, 0, blockSize);
        processor = audioProcessorOf(*loaded.instance);
        if (processor == nullptr)
            error = "the plug-in has no VST3 audio processor";
        setUpProcessData();
    }

    ~HostedPluginSide()
    {
        if (processor != nullptr)
            processor->release();
    }

    bool isReady() const { return processor != nullptr; }
    const juce::String& getError() const { return error; }

    void processNextBlock()
    {
        // The transport a host gives: playing at 120 bpm, moving on by each block.
        context.projectTimeSamples = samplePosition;
        context.projectTimeMusic = (double)samplePosition / sampleRate * 2.0;
        samplePosition += blockSize;
        for (int c = 0; c < 2; ++c)
            channels[c] = audio.getWritePointer(c, block * blockSize);
        processor->process(data);
        block = (block + 1) % loopBlocks;
    }

private:
    static Steinberg::Vst::IAudioProcessor* audioProcessorOf(juce::AudioPluginInstance& instance)
    {
        struct ComponentVisitor : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        instance.getExtensions(visitor);
        void* processor = nullptr;
        if (visitor.component == nullptr ||
            visitor.component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, &processor) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<Steinberg::Vst::IAudioProcessor*>(processor);
    }

    void setUpProcessData()
    {
        namespace Vst = Steinberg::Vst;
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                        Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kProjectTimeMusicValid;
        context.sampleRate = sampleRate;
        context.tempo = 120.0;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
        // In place, as JUCE's host gives the block.
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &bus;
        data.outputs = &bus;
        data.processContext = &context;
    }

    PluginLoader::Result loaded;
    std::unique_ptr<OfflineRenderer> renderer;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::ProcessContext context{};
    Steinberg::Vst::AudioBusBuffers bus{};
    Steinberg::Vst::ProcessData data{};
    float* channels[2] = {};
    juce::String error;
    juce::AudioBuffer<float> audio = programme();
    int block = 0;
    long long samplePosition = 0;
};

void bareKernel(benchmark::State& state)
{
    BareKernelSide side;
    for (auto _ : state)
        side.processNextBlock();
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void pluginThroughVst3(benchmark::State& state)
{
    HostedPluginSide side;
    if (!side.isReady())
    {
        state.SkipWithError(side.getError().toRawUTF8());
        return;
    }
    for (auto _ : state)
        side.processNextBlock();
    state.SetItemsProcessed(state.iterations() * blockSize);
}

BENCHMARK(bareKernel)->Name("BareKernel/stereo/48kHz/512");
BENCHMARK(pluginThroughVst3)->Name("PluginThroughVst3/stereo/48kHz/512");

// The processing thread's own CPU time: what the audio thread spends. JUCE's VST3 wrapper runs a
// message thread of its own in the plug-in's process, which a pinned run would otherwise count.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

template <typename Side>
double secondsForBlocks(Side& side, int blocks)
{
    const double start = threadSeconds();
    for (int i = 0; i < blocks; ++i)
        side.processNextBlock();
    return threadSeconds() - start;
}

// The overhead ratio from short turns of each side taken close together, so that both see the
// machine at the same speed (it drifts by tens of percent within seconds): the median of the
// turns' ratios, with their quartiles. The turns alternate which side goes first.
struct PairedRatio
{
    double median = 0.0, lowerQuartile = 0.0, upperQuartile = 0.0;
    int turns = 0;
};

PairedRatio measurePairedRatio(int turns, int blocksPerTurn, juce::String& error)
{
    BareKernelSide bare;
    HostedPluginSide hosted;
    if (!hosted.isReady())
    {
        error = hosted.getError();
        return {};
    }
    // Past the first loops of every effect, as the benchmark runs are.
    secondsForBlocks(bare, loopBlocks);
    secondsForBlocks(hosted, loopBlocks);
    std::vector<double> ratios;
    ratios.reserve(size_t(turns));
    for (int turn = 0; turn < turns; ++turn)
    {
        double bareSeconds = 0.0, hostedSeconds = 0.0;
        if (turn % 2 == 0)
        {
            bareSeconds = secondsForBlocks(bare, blocksPerTurn);
            hostedSeconds = secondsForBlocks(hosted, blocksPerTurn);
        }
        else
        {
            hostedSeconds = secondsForBlocks(hosted, blocksPerTurn);
            bareSeconds = secondsForBlocks(bare, blocksPerTurn);
        }
        if (bareSeconds > 0.0)
            ratios.push_back(hostedSeconds / bareSeconds);
    }
    if (ratios.empty())
        return {};
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double share) { return ratios[size_t(share * double(ratios.size() - 1))]; };
    return {at(0.5), at(0.25), at(0.75), int(ratios.size())};
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Each side's time per block, as a benchmark run prints it (flags on the command line apply).
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    juce::String error;
    constexpr int blocksPerTurn = 20;
    const PairedRatio ratio = measurePairedRatio(1000, blocksPerTurn, error);
    std::printf("settings on both sides: %s\n", shownSettings.joinIntoString(", ").toRawUTF8());
    if (ratio.turns == 0)
    {
        std::printf("no overhead ratio: %s\n", error.toRawUTF8());
        benchmark::Shutdown();
        return 1;
    }
    std::printf("overhead ratio (plug-in through VST3 / bare kernel, processing thread's CPU time): %.3f "
                "(median of %d paired turns of %d blocks; quartiles %.3f .. %.3f)\n",
                ratio.median, ratio.turns, blocksPerTurn, ratio.lowerQuartile, ratio.upperQuartile);
    benchmark::Shutdown();
    return 0;
}
