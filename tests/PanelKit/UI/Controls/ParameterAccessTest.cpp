// SPDX-License-Identifier: GPL-3.0-or-later
// How controls reach the engine: host parameters, safe writes, undo steps and kernel feedback.
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

using ParameterAccessTest = ControlTest;

TEST_F(ParameterAccessTest, HostParameterOfAnElementTheTreePublishesElseNull)
{
    EXPECT_EQ(ParameterAccess::hostParameter(tree(), processor.element(Id::amount)), processor.host(Id::amount));
    EXPECT_EQ(ParameterAccess::hostParameter(tree(), nullptr), nullptr);
    // The element exists in the processor but has no host parameter, so the lookup has to return
    // null and not something for another element.
    EXPECT_EQ(ParameterAccess::hostParameter(tree(), processor.element(Id::pulse)), nullptr) << "display-only";
    // A parameter that is valid in itself but was never added to the tree: being non-null isn't
    // enough, the tree has to know it.
    const Parameter stranger(0, "NotInTheTree", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.0f, 0);
    EXPECT_EQ(ParameterAccess::hostParameter(tree(), &stranger), nullptr);
}

// One call of write(): the value handed in, the value the parameter holds afterwards, and whether
// the call reports a write. The parameter starts at 25, so a skipped write shows as 25.
struct WriteCase : testsupport::NamedCase
{
    float value;
    float expected;
    bool written;
};

class ParameterWrite : public ControlTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(ParameterWrite, SkipsNonFiniteValuesClampsAndNotifiesOnlyOnChange)
{
    const auto& c = GetParam();
    auto& host = *processor.host(Id::amount);
    // Attached before the write so that it counts the notifications of this one call.
    HostNotifications notifications(host);
    EXPECT_EQ(ParameterAccess::write(&host, c.value), c.written);
    EXPECT_FLOAT_EQ(processor.value(Id::amount), c.expected);
    // The return value and the host notification have to agree: a skipped or unchanged value that
    // still notified would look like a user edit to the host.
    EXPECT_EQ(notifications.count, c.written ? 1 : 0);
}

// The range is 0 to 100 and the start 25. 250 is clamped to 100, which differs from 25 and so
// counts as written; writing 25 again is not a change. The infinities are skipped and not clamped
// to an end of the range, so 25 stays.
INSTANTIATE_TEST_SUITE_P(
    Amount, ParameterWrite,
    ::testing::Values(WriteCase{{"InRange"}, 60.0f, 60.0f, true}, WriteCase{{"Unchanged"}, 25.0f, 25.0f, false},
                      WriteCase{{"AboveRange"}, 250.0f, 100.0f, true}, WriteCase{{"BelowRange"}, -3.0f, 0.0f, true},
                      WriteCase{{"NaN"}, nan, 25.0f, false}, WriteCase{{"Infinite"}, infinity, 25.0f, false},
                      WriteCase{{"MinusInfinite"}, -infinity, 25.0f, false}),
    testsupport::caseName);

TEST_F(ParameterAccessTest, WriteWithoutHostParameterDoesNothing)
{
    EXPECT_FALSE(ParameterAccess::write(nullptr, 1.0f));
    // Reading without a parameter gives 0, so callers need no null check of their own before they
    // ask for a value.
    EXPECT_EQ(ParameterAccess::currentValue(nullptr), 0.0f);
}

// The tree records host edits on its own timer: a step opened before that would take the earlier
// edit with it.
TEST_F(ParameterAccessTest, UndoStepKeepsTheEditMadeJustBeforeInAStepOfItsOwn)
{
    ParameterAccess::beginUndoStep(tree());
    ParameterAccess::write(processor.host(Id::amount), 60.0f);
    ParameterAccess::beginUndoStep(tree());
    ParameterAccess::write(processor.host(Id::mix), 0.75f);

    // The steps come back in reverse order. The first undo returns mix to 0 and has to leave
    // amount at 60; if both edits shared a step, amount would drop to 25 here already.
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::amount), 60.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::amount), 25.0f);
}

struct DiffersCase : testsupport::NamedCase
{
    float a;
    float b;
    bool differs;
};

class Differs : public ::testing::TestWithParam<DiffersCase>
{
};

// Two NaNs count as different, as with a plain != on floats. A test such as abs(a - b) > epsilon
// would answer false for NaN and hide the change.
TEST_P(Differs, IsTrueWhenTheValuesDifferOrEitherIsNaN)
{
    EXPECT_EQ(ParameterAccess::differs(GetParam().a, GetParam().b), GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(Values, Differs,
                         ::testing::Values(DiffersCase{{"Equal"}, 0.5f, 0.5f, false},
                                           DiffersCase{{"Different"}, 0.5f, 0.25f, true},
                                           DiffersCase{{"NaNFirst"}, nan, 0.0f, true},
                                           DiffersCase{{"NaNSecond"}, 0.0f, nan, true},
                                           DiffersCase{{"BothNaN"}, nan, nan, true}),
                         testsupport::caseName);

TEST_F(ParameterAccessTest, FeedbackIsReadWithinTheElementsValuesOnly)
{
    auto& kernel = processor.kernel;
    // The element has two values, at index 0 and 1. Different numbers are published so that
    // reading the wrong index shows.
    kernel.publish(Id::stereo, 0, 0.25f);
    kernel.publish(Id::stereo, 1, 0.75f);
    const KernelFeedback stereo = ParameterAccess::feedbackOf(tree(), processor.element(Id::stereo));
    EXPECT_EQ(stereo.size(), 2);
    EXPECT_FLOAT_EQ(stereo.read(0), 0.25f);
    EXPECT_FLOAT_EQ(stereo.read(1), 0.75f);
    // Index 2 is one past the end and -1 one before the start. Both read as 0, and consumePulse()
    // keeps the same bounds, which matters more there because it also writes.
    EXPECT_EQ(stereo.read(2), 0.0f);
    EXPECT_EQ(stereo.read(-1), 0.0f);
    EXPECT_EQ(stereo.consumePulse(2), 0.0f);

    // An element without kernel values and a null element both give an empty feedback, so callers
    // can test hasValues() instead of handling null.
    EXPECT_FALSE(ParameterAccess::feedbackOf(tree(), processor.element(Id::amount)).hasValues());
    EXPECT_FALSE(ParameterAccess::feedbackOf(tree(), nullptr).hasValues());
    // Same id as the kernel's one-value "Level", but four values of another list.
    const ParameterUI foreign(Id::level, "Foreign", 4);
    // Matching by id alone would hand out a feedback of four values over a list of one, and
    // reading index 1 to 3 would leave that list.
    EXPECT_FALSE(ParameterAccess::feedbackOf(tree(), &foreign).hasValues());
    EXPECT_EQ(ParameterAccess::kernelOf(tree()), &processor.kernel);
}

// What the kernel published and what the control gets to see when it takes the pulse.
struct PulseCase : testsupport::NamedCase
{
    float published;
    float taken;
};

class PulseTaking : public ControlTest, public ::testing::WithParamInterface<PulseCase>
{
};

// A pulse above 1.2^(1/4) would grow in the fades instead of decaying.
TEST_P(PulseTaking, TakesThePulseHeldToZeroToOneAndClearsIt)
{
    processor.kernel.publish(Id::pulse, 0, GetParam().published);
    // The feedback is a view onto the kernel's values and no copy: the pulse taken through it is
    // gone from the kernel in the last check.
    const KernelFeedback pulse = ParameterAccess::feedbackOf(tree(), processor.element(Id::pulse));
    EXPECT_FLOAT_EQ(pulse.consumePulse(), GetParam().taken);
    // The slot is cleared in the rejected cases too. A NaN left in place would be met again at
    // every later read.
    EXPECT_EQ(processor.kernel.published(Id::pulse), 0.0f);
}

// 1.3 is held to 1 and -0.5 to 0. Infinity gives 0 and not 1, because values that aren't finite
// are dropped before the clamp has a say.
INSTANTIATE_TEST_SUITE_P(Pulses, PulseTaking,
                         ::testing::Values(PulseCase{{"Full"}, 1.0f, 1.0f}, PulseCase{{"Half"}, 0.5f, 0.5f},
                                           PulseCase{{"AboveOne"}, 1.3f, 1.0f}, PulseCase{{"Negative"}, -0.5f, 0.0f},
                                           PulseCase{{"NaN"}, nan, 0.0f}, PulseCase{{"Infinite"}, infinity, 0.0f}),
                         testsupport::caseName);

// Only the newest value counts: the store of 2 replaces the 1 that nobody took. Taking empties the
// slot, so a second take without a store in between yields nothing, as does a take before the
// first store.
TEST(PendingValue, HandsOverTheLastValueOnce)
{
    PendingValue pending;
    EXPECT_FALSE(pending.take());
    pending.store(1.0f);
    pending.store(2.0f);
    EXPECT_EQ(pending.take(), 2.0f);
    EXPECT_FALSE(pending.take());
}

} // namespace
