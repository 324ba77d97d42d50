// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/DSPKernel.h"
#include "SignalKit/Common/Parameters/DebugAssert.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"
#include "SignalKit/Common/Parameters/SyncRateParameter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{

// Sends parameter changes into a DSPKernel and checks what the DSP gets to see. Ramped parameters
// arrive as one value per frame in the buffers of a block, the others at once through
// updateParameter(); RecordingKernel collects both. TestList offers several kinds of parameter, so
// a test picks the id whose unit, range or ramping it needs. A kernel needs allocParameters()
// first and initParameters() at the end of its constructor, and init() with the sample rate after
// that. User values and DSP values differ: 50 percent is 0.5 in a buffer.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The values serve both as parameter ids and as indexes into the block's buffers. IdCount has to
// stay last, as it gives the size of the list and the first id outside it.
enum Id : unsigned long
{
    Amount,     // percent, DSP 0..1
    Cutoff,     // 20..20000 Hz, ramped in pitch
    Linear,     // 20..20000 Hz, ramped in Hz
    Choice,     // 0..5 integer, not ramped
    Meter,      // display element
    Ratio,      // 0..3 index into a values list
    Duration,   // 0.05..2 s, declared default 100
    Toggle,     // switch, not ramped
    Sync,       // tempo ratios, not ramped
    IdCount
};

class TestList : public ParameterList
{
public:
    // Each of the IdCount places has to be filled below, since a kernel built over a list with a
    // gap aborts.
    TestList() : ParameterList(IdCount)
    {
        const ParameterTemplates t;
        addTemplate(Amount, "Amount", t.percentToUnit, 100.0f);
        addTemplate(Cutoff, "Cutoff", t.frequency, 200.0f);
        addTemplate(Linear, "Linear", t.frequencyLinear, 1000.0f);
        addTemplate(Choice, "Choice", t.sixChoices, 3.0f);
        // The range 0 to 3 has to match the four values: the parameter holds an index, and the DSP
        // gets the entry found there.
        ParameterTemplate ratios(0, 3, ParameterUnit::Generic);
        ratios.values = {0.25f, 0.5f, 1.0f, 2.0f};
        addTemplate(Ratio, "Ratio", ratios, 1.0f);
        addTemplate(Duration, "Duration", t.duration, 100.0f);
        addTemplate(Toggle, "Toggle", t.onOffNotRamped, 0.0f);
        // A display element takes up an id and three feedback values, but has no parameter value
        // to set.
        addDisplayElement(Meter, "Meter", 3);
        addParameter(std::make_unique<SyncRateParameter>(Sync, "Sync",
                                                         std::vector<SyncRateParameter::Ratio>{{1, 4}, {3, 16}},
                                                         0.0f));
    }
    std::vector<unsigned long> getFavourites() const override { return {}; }
};

// Records what reaches the DSP through updateParameter; thread-safe for the race test.
class RecordingKernel : public DSPKernel
{
public:
    // `complete` = false leaves out initParameters(), for the test that expects init() to notice.
    explicit RecordingKernel(ParameterList* list = new TestList, bool complete = true)
    {
        // The members below already exist when this body runs, so the calls of updateParameter()
        // made while the defaults are handed out can be recorded.
        allocParameters(list);
        if (complete)
            initParameters();
    }
    void clear() override { ++clears; }
    void updateParameter(unsigned long id, float value) override
    {
        // The id and the value are stored separately, so a reader on another thread may see them
        // from two different calls. The race test therefore looks at the value alone.
        lastId.store(id);
        lastValue.store(value);
        ++updates;
    }
    // One block as a product kernel reads it.
    void block(unsigned long frames)
    {
        DSPKernel::process(frames, 0, 0);
        getParameters()->checkOutBuffers(frames, &buffers);
    }

    ParameterBufferList buffers;
    std::atomic<unsigned long> lastId{0};
    std::atomic<float> lastValue{0.0f};
    std::atomic<int> updates{0};
    int clears = 0;
};

// The expected DSP value of a frequency ramped in pitch. Doubling the frequency adds 17.31234 × ln
// 2 = 12, and 440 Hz gives 69.
float pitch(float hz)
{
    return 17.31234f * std::log(hz * 0.1223122f);
}

TEST(DSPKernel, RampLengthIsTwentyMillisecondsRoundedDown)
{
    struct Case
    {
        int channels;
        double rate;
        unsigned long ramp;
        float nyquist;
    };
    // Each ramp is one frame short of the exact product: 0.02 × 44100 = 882 gives 881, and 0.02 ×
    // 48000 = 960 gives 959. The ramp tests below rely on these two numbers.
    for (const Case c : {Case{2, 44100, 881, 22050}, Case{1, 48000, 959, 24000}, Case{2, 96000, 1919, 48000},
                         Case{2, 22050, 440, 11025}})
    {
        RecordingKernel kernel;
        kernel.init(c.channels, c.rate);
        EXPECT_EQ(kernel.getRampLength(), c.ramp) << c.rate;
        EXPECT_EQ(kernel.getNyquist(), c.nyquist) << c.rate;
        EXPECT_EQ(kernel.getInverseNyquist(), 1.0f / c.nyquist) << c.rate;
        EXPECT_EQ(kernel.getChannelCount(), c.channels);
        EXPECT_EQ(kernel.getSampleRate(), c.rate);
    }
}

TEST(DSPKernel, ARateTheHostCannotMeanKeepsThePreviousOne)
{
    RecordingKernel kernel;
    // Sets a valid rate first, so that there is a previous one to keep.
    kernel.init(2, 48000);
    // Zero, a negative rate, NaN and a number far beyond the range of float. Each must leave both
    // the rate and the ramp length of 959 as they were.
    for (double rate : {0.0, -44100.0, std::nan(""), 1e300})
    {
        kernel.init(2, rate);
        EXPECT_EQ(kernel.getSampleRate(), 48000.0) << rate;
        EXPECT_EQ(kernel.getRampLength(), 959u) << rate;
    }
}

TEST(DSPKernelDeathTest, SetUpOrderIsAsserted)
{
    // EXPECT_DEATH runs the block in a child process and matches the text as a regular expression,
    // hence the escaped brackets and full stop.
    EXPECT_DEATH(
        {
            RecordingKernel kernel(new TestList, false);
            kernel.init(2, 44100);
        },
        "You should call allocParameters\\(\\) at the beginning of child constructor and initParameters\\(\\) at "
        "the end of child constructor\\.");

    class HoleList : public ParameterList
    {
    public:
        // Announces two parameters but fills just id 0, so id 1 is the hole.
        HoleList() : ParameterList(2) { addTemplate(0, "Only", ParameterTemplates().percent, 0.0f); }
        std::vector<unsigned long> getFavourites() const override { return {}; }
    };
    EXPECT_DEATH({ RecordingKernel kernel(new HoleList); }, "Parameter not setted\\.");
}

TEST(DSPKernel, AllocParametersGivesFeedbackBlocksAndFlagBytes)
{
    RecordingKernel kernel;
    ASSERT_NE(kernel.getFeedbackValues(Meter), nullptr);
    // Index 2 is the last of the three values that TestList declares for the meter.
    EXPECT_EQ(kernel.getFeedbackValues(Meter)[2].load(), 0.0f);
    // Null is the answer both for a parameter declared without feedback values and for an id
    // outside the list.
    EXPECT_EQ(kernel.getFeedbackValues(Amount), nullptr);
    EXPECT_EQ(kernel.getFeedbackValues(IdCount), nullptr);
    EXPECT_EQ(kernel.getFeedbackValues(-1), nullptr);
    ASSERT_NE(kernel.getFlagByte(Toggle), nullptr);
    EXPECT_FALSE(kernel.getFlagByte(Toggle)->load());
    EXPECT_EQ(kernel.getFlagByte(IdCount), nullptr);
}

TEST(DSPKernel, DefaultsAreThereAtOnceAndClampedIntoRange)
{
    RecordingKernel kernel;
    kernel.init(2, 44100);
    // No parameter was set before, so the first frame must already hold the default and not a ramp
    // towards it.
    kernel.block(64);
    EXPECT_FLOAT_EQ(kernel.buffers[Amount][0], 1.0f);
    EXPECT_NEAR(kernel.buffers[Cutoff][0], pitch(200.0f), 1e-4f);
    // The default index 1 picks 0.5 from the values list; getParameter() further down still
    // returns the index.
    EXPECT_FLOAT_EQ(kernel.buffers[Ratio][63], 0.5f);
    EXPECT_FLOAT_EQ(kernel.buffers[Duration][0], 2.0f) << "the declared default 100 is clamped to 2 s";
    EXPECT_FLOAT_EQ(kernel.getParameter(Duration), 2.0f);
    EXPECT_FLOAT_EQ(kernel.getParameter(Choice), 3.0f);
    EXPECT_FLOAT_EQ(kernel.getParameter(Ratio), 1.0f);
}

TEST(DSPKernel, SetParameterRampsOverTheRampLengthFromTheCurrentValue)
{
    RecordingKernel kernel;
    kernel.init(2, 44100);
    kernel.setParameter(Amount, 0.0f);
    kernel.block(441);
    // Frame n of the ramp from 1 to 0 is 1 − n / 881 and frame 0 still has the old value, so the
    // last of 441 frames is number 440.
    EXPECT_NEAR(kernel.buffers[Amount][440], 1.0f - 440.0f / 881.0f, 1e-5f);
    // Set in the middle of the first ramp, about halfway down.
    kernel.setParameter(Amount, 50.0f);
    EXPECT_FLOAT_EQ(kernel.getParameter(Amount), 50.0f) << "the user value is there at once";
    kernel.block(1);
    // The next frame of the first ramp, 1 − 441 / 881 = 0.4994. The new ramp has to begin there
    // and not jump back to 1 or ahead to 0.5.
    const float reached = 1.0f - 441.0f / 881.0f;
    EXPECT_NEAR(kernel.buffers[Amount][0], reached, 1e-5f) << "continues from the intermediate value";
    kernel.block(880);
    EXPECT_NEAR(kernel.buffers[Amount][879], 0.5f, 1e-5f);
    // By now the 881 frames of the second ramp are over, so the value is the target itself.
    kernel.block(64);
    EXPECT_FLOAT_EQ(kernel.buffers[Amount][63], 0.5f);
}

TEST(DSPKernel, FrequenciesRampInPitchOrInHertz)
{
    RecordingKernel kernel;
    kernel.init(2, 48000);
    kernel.setParameter(Cutoff, 1000.0f);
    // 959 frames are the whole ramp at 48000 Hz, so the single frame after it shows the end value.
    kernel.block(959);
    kernel.block(1);
    EXPECT_NEAR(kernel.buffers[Cutoff][0], 83.21f, 0.01f);
    // The user value is converted back from pitch, which costs some precision; the frequency
    // ramped in hertz below needs no such margin.
    EXPECT_NEAR(kernel.getParameter(Cutoff), 1000.0f, 0.05f);

    kernel.setParameter(Linear, 5000.0f);
    kernel.block(959);
    kernel.block(1);
    EXPECT_FLOAT_EQ(kernel.buffers[Linear][0], 5000.0f);
    EXPECT_FLOAT_EQ(kernel.getParameter(Linear), 5000.0f);
}

// Whatever the host sends, the DSP sees a finite value inside the parameter's range.
TEST(DSPKernel, OutOfRangeAndNonFiniteValuesAreClampedBeforeTheDsp)
{
    struct Case
    {
        Id id;
        float value;
        float dsp; // the block's value once the ramp has ended
        float user;
    };
    // NaN ends at the maximum, just like positive infinity. A ratio of 2.6 shows the two views:
    // the user value stays 2.6, while the DSP gets the entry at the nearest index, 3, which is
    // 2.0.
    const Case cases[] = {
        {Amount, 250.0f, 1.0f, 100.0f},           {Amount, -3.0f, 0.0f, 0.0f},
        {Amount, nan, 1.0f, 100.0f},              {Amount, inf, 1.0f, 100.0f},
        {Amount, -inf, 0.0f, 0.0f},               {Cutoff, 0.0f, pitch(20.0f), 20.0f},
        {Cutoff, -5.0f, pitch(20.0f), 20.0f},     {Cutoff, nan, pitch(20000.0f), 20000.0f},
        {Cutoff, 1e9f, pitch(20000.0f), 20000.0f}, {Ratio, 2.6f, 2.0f, 2.6f},
        {Ratio, 9.0f, 2.0f, 3.0f},                {Ratio, -4.0f, 0.25f, 0.0f},
        {Ratio, nan, 2.0f, 3.0f},                 {Duration, 100.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        RecordingKernel kernel;
        kernel.init(2, 44100);
        kernel.setParameter(c.id, c.value);
        // Longer than the ramp of 881 frames, so the next block holds the end value throughout.
        kernel.block(1024);
        kernel.block(64);
        EXPECT_NEAR(kernel.buffers[c.id][63], c.dsp, 1e-3f) << "id " << c.id << " value " << c.value;
        // The margin grows with the value, because frequencies come back through the pitch
        // conversion; the fixed part serves expected values of 0.
        EXPECT_NEAR(kernel.getParameter(c.id), c.user, c.user * 1e-4f + 1e-4f) << "id " << c.id << " value " << c.value;
    }
}

TEST(DSPKernel, UnrampedParametersUpdateAtOnceWithTheClampedValue)
{
    struct Case
    {
        float value;
        float handed;
    };
    for (const Case c : {Case{7.0f, 5.0f}, Case{2.0f, 2.0f}, Case{-1.0f, 0.0f}, Case{nan, 5.0f}, Case{-inf, 0.0f}})
    {
        RecordingKernel kernel;
        // A ramp length is passed in but has no effect on a parameter that isn't ramped: the value
        // is handed on during this call, before a block is processed.
        kernel.startRamp(Choice, c.value, 881);
        EXPECT_EQ(kernel.lastId.load(), static_cast<unsigned long>(Choice));
        EXPECT_EQ(kernel.lastValue.load(), c.handed) << c.value;
        EXPECT_EQ(kernel.getParameter(Choice), c.handed) << c.value;
    }
}

TEST(DSPKernel, IdsWithoutAParameterAreSafe)
{
    RecordingKernel kernel;
    // Building the kernel already hands out defaults, so the count is taken here and compared at
    // the end.
    const int updates = kernel.updates.load();
    kernel.setParameter(Meter, 1.0f);
    EXPECT_EQ(kernel.getParameter(Meter), 0.0f) << "a display element has no value";
    for (unsigned long id : {static_cast<unsigned long>(IdCount), 1000000ul})
    {
        // With debug checks on, an id outside the list aborts. That call runs in the child process
        // of EXPECT_DEATH, and the loop moves on without making it here.
        if (signalKitDebugChecks)
        {
            EXPECT_DEATH(kernel.setParameter(id, 1.0f), "parameter id outside the list");
            continue;
        }
        kernel.setParameter(id, 1.0f);
        EXPECT_EQ(kernel.getParameter(id), 0.0f) << id;
    }
    EXPECT_EQ(kernel.updates.load(), updates);
}

TEST(DSPKernel, SyncRateParametersHandOnTheirRatio)
{
    const SyncRateParameter rate(0, "Rate", {{1, 4}, {3, 16}, {1, 0}}, 0.0f);
    EXPECT_FALSE(rate.isRamped());
    // Three ratios give the indexes 0 to 2.
    EXPECT_EQ(rate.getMaximum(), 2.0f);
    EXPECT_FLOAT_EQ(rate.ratioAt(0.0f), 0.25f);
    // 1.4 goes to index 1, and 3 / 16 = 0.1875.
    EXPECT_FLOAT_EQ(rate.ratioAt(1.4f), 0.1875f);
    // 9 is clamped to the last index, 2, whose ratio is 1 / 0.
    EXPECT_FLOAT_EQ(rate.ratioAt(9.0f), 0.0f) << "a zero denominator gives 0";
    // Here NaN picks the first ratio, unlike the range clamping elsewhere, which takes the
    // maximum.
    EXPECT_FLOAT_EQ(rate.ratioAt(nan), 0.25f);

    RecordingKernel kernel;
    // lastValue still holds the final update made while the kernel was built, and Sync is the last
    // id in the list.
    EXPECT_FLOAT_EQ(kernel.lastValue.load(), 0.25f) << "the default index 0 reaches the DSP as 1/4";
    kernel.setParameter(Sync, 1.0f);
    EXPECT_EQ(kernel.lastId.load(), static_cast<unsigned long>(Sync));
    EXPECT_FLOAT_EQ(kernel.lastValue.load(), 0.1875f);
    // The user value remains the index; the ratio goes to the DSP alone.
    EXPECT_FLOAT_EQ(kernel.getParameter(Sync), 1.0f);
}

TEST(DSPKernel, RandomizeStaysInRangeAndRequestsAClear)
{
    // One draw might lie in range by luck, so many seeds are tried. Fixed seeds also make a
    // failure repeatable.
    for (uint64_t seed = 1; seed <= 200; ++seed)
    {
        RecordingKernel kernel;
        kernel.seedRandomize(seed);
        const auto values = kernel.randomize();
        // TestList excludes nothing, so each DSP parameter has to receive a value.
        ASSERT_EQ(values.size(), kernel.getParameters()->getDSPParameters().size());
        for (const auto& [parameter, value] : values)
        {
            EXPECT_GE(value, parameter->getMinimum()) << parameter->getName();
            EXPECT_LE(value, parameter->getMaximum()) << parameter->getName();
            if (parameter->getUnit() == ParameterUnit::Integer || parameter->getUnit() == ParameterUnit::Boolean)
                EXPECT_EQ(value, std::round(value)) << parameter->getName();
        }
        // The clear is carried out in a block, so one has to run before the count is checked.
        kernel.block(16);
        EXPECT_EQ(kernel.clears, 1);
    }
}

TEST(DSPKernel, RandomizeWithEverythingExcludedStillRequestsAClear)
{
    class Excluding : public TestList
    {
    public:
        std::vector<unsigned long> getUnrandomizable() const override
        {
            // All ids but Meter, which has no value to randomize.
            return {Amount, Cutoff, Linear, Choice, Ratio, Duration, Toggle, Sync};
        }
    };
    RecordingKernel kernel(new Excluding);
    EXPECT_TRUE(kernel.randomize().empty());
    kernel.block(16);
    // A second block shows that the request is used up by the first and not repeated.
    kernel.block(16);
    EXPECT_EQ(kernel.clears, 1);
}

TEST(DSPKernel, ModulationFeedbackIsNormalisedUnlessRaw)
{
    class FeedbackList : public ParameterList
    {
    public:
        FeedbackList() : ParameterList(2)
        {
            addTemplate(0, "Mix", ParameterTemplates().percent, 25.0f, 1);
            addTemplate(1, "Gain", ParameterTemplates().gain, 6.0f, 1);
        }
        std::vector<unsigned long> getFavourites() const override { return {}; }
    };
    RecordingKernel kernel(new FeedbackList);
    kernel.block(8);
    kernel.fillModulationFeedbacks(&kernel.buffers, {{0, false}, {1, false}});
    // 25 percent arrives as the DSP value 0.25.
    EXPECT_FLOAT_EQ(kernel.getFeedbackValues(0)[0].load(), 0.25f);
    EXPECT_FLOAT_EQ(kernel.getFeedbackValues(1)[0].load(), 6.0f);
    // From here on fillModulationFeedbacks() must leave the stored feedback alone: it stays at
    // 0.25 although the parameter is set to 100 percent.
    kernel.setModulationFeedback(false);
    kernel.setParameter(0, 100.0f);
    kernel.block(8);
    kernel.fillModulationFeedbacks(&kernel.buffers, {{0, false}});
    EXPECT_FLOAT_EQ(kernel.getFeedbackValues(0)[0].load(), 0.25f);
}

// The host thread hammers setParameter while the audio thread processes: every value a block
// shows is finite and inside its parameter's DSP range.
TEST(DSPKernel, ParameterChangesFromAnotherThreadStayFiniteAndInRange)
{
    RecordingKernel kernel;
    kernel.init(2, 44100);
    kernel.buffers.reserve(IdCount);
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread host([&] {
        // Mixes valid, far too large and non-finite values. The index below is taken modulo 10,
        // which has to match the number of entries.
        const float values[] = {0.0f, 50.0f, 1e6f, -1e6f, nan, inf, -inf, 20.0f, 20000.0f, 3.0f};
        unsigned i = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            changes.fetch_add(1, std::memory_order_relaxed);
            const float value = values[i++ % 10];
            kernel.setParameter(Amount, value);
            kernel.setParameter(Cutoff, value);
            kernel.setParameter(Ratio, value);
            kernel.setParameter(Choice, value);
        }
    });
    // A small margin for rounding, as the limits are worked out here and not taken from the
    // kernel.
    const float lowPitch = pitch(20.0f) - 1e-3f;
    const float highPitch = pitch(20000.0f) + 1e-3f;
    bool allFine = true;
    // Runs until there were both 5000 blocks and 50000 rounds of changes, so a host thread that
    // starts late still overlaps with the processing. The first wrong value ends it early.
    for (int block = 0; (block < 5000 || changes.load() < 50000) && allFine; ++block)
    {
        kernel.block(64);
        for (int i = 0; i < 64; ++i)
        {
            const float amount = kernel.buffers[Amount][i];
            const float cutoff = kernel.buffers[Cutoff][i];
            const float ratio = kernel.buffers[Ratio][i];
            // NaN makes every comparison false, so these range checks catch it without a separate
            // test.
            allFine = allFine && amount >= 0.0f && amount <= 1.0f && cutoff >= lowPitch && cutoff <= highPitch
                      && ratio >= 0.25f && ratio <= 2.0f;
        }
        // Of the four parameters the host thread sets, Choice alone goes through
        // updateParameter(). Before its first change this still holds 0.25 from construction,
        // which lies within 0 to 5 too.
        const float choice = kernel.lastValue.load();
        allFine = allFine && choice >= 0.0f && choice <= 5.0f;
    }
    stop = true;
    // Must come before the expectation and before leaving the scope, because destroying a thread
    // that wasn't joined ends the program. That is why the loop collects its result in allFine and
    // doesn't return early.
    host.join();
    EXPECT_TRUE(allFine);
}

TEST(DSPKernel, CheckingOutParameterBuffersAllocatesNothing)
{
    RecordingKernel kernel;
    kernel.init(2, 44100);
    kernel.block(64); // the first block may create buffer slots
    // Starts two ramps, so the measured calls have changing values to compute and don't just
    // repeat constant ones.
    kernel.setParameter(Amount, 10.0f);
    kernel.setParameter(Cutoff, 5000.0f);
    ParameterList* list = kernel.getParameters();
    EXPECT_NO_ALLOCATION({
        list->prepareParameters();
        list->checkOutBuffers(64, &kernel.buffers);
    });
    // Far more frames than the first block's 64, and the ramps of 881 frames end inside it;
    // neither may lead to an allocation.
    EXPECT_NO_ALLOCATION(kernel.block(4096));
}

} // namespace
