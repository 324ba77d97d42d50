// SPDX-License-Identifier: GPL-3.0-or-later
// The firefly: readouts of two frequencies as note, deviation and Hz for any frequency, wings laid
// out by the two wing values held to 0..1, and nothing read from an element with fewer values.
#include "PanelKit/UI/Controls/Firefly/FireflyViewContainer.h"
#include "PanelKit/UI/Controls/MusicUtils.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{

// Publishes four values for one display element and checks how the firefly shows them after
// update(). Values 0 and 1 shape the front and hind wings, and values 2 and 3 are the frequencies
// of the left and right readouts. The text conversion is also tested directly, without the
// component. Layout depends on two sizes, the firefly's own and its parent's, so the fixture gives
// it a parent of 400 by 300 and keeps the firefly at 400 by 200.
class FireflyViewTest : public ControlTest
{
protected:
    FireflyViewTest()
    {
        parent.setSize(400, 300);
        parent.addAndMakeVisible(firefly);
        firefly.setBounds(0, 0, 400, 200);
    }

    void publish(float front, float hind, float first, float second)
    {
        processor.kernel.publish(Id::firefly, 0, front);
        processor.kernel.publish(Id::firefly, 1, hind);
        processor.kernel.publish(Id::firefly, 2, first);
        processor.kernel.publish(Id::firefly, 3, second);
    }

    juce::Component parent;
    FireflyViewContainer firefly{processor.display(Id::firefly), "Firefly"};
};

struct ReadoutCase : testsupport::NamedCase
{
    float frequency;
    const char* text;
};

class FireflyReadout : public FireflyViewTest, public ::testing::WithParamInterface<ReadoutCase>
{
};

// The deviation is counted in semitones from the nearest note: 12 * log2(452 / 440) = 0.47 above
// A4. Zero and negative input have no logarithm and share the lowest note, C-126, which is note
// -1500 when C4 is 60. The Hz line still prints the input as given, such as -10.0.
TEST_P(FireflyReadout, ShowsNoteDeviationAndHertz)
{
    EXPECT_EQ(FireflyViewContainer::readoutText(GetParam().frequency), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, FireflyReadout,
                         ::testing::Values(ReadoutCase{"A440", 440.0f, "A4\n0.00\n440.0Hz"},
                                           ReadoutCase{"Sharp452", 452.0f, "A4\n+0.47\n452.0Hz"},
                                           ReadoutCase{"Zero", 0.0f, "C-126\n0.00\n0.0Hz"},
                                           ReadoutCase{"Negative", -10.0f, "C-126\n0.00\n-10.0Hz"}),
                         testsupport::CaseName());

// The note must stay finite because it is rounded and cast to int, and that cast is undefined for
// NaN or infinity.
TEST_F(FireflyViewTest, FrequenciesFarBelowHearingAndInfinityStillNameARealNote)
{
    static const juce::StringArray names{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (float frequency : {7.5e-6f, 1e-30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()})
    {
        const float note = MusicUtils::frequencyToNoteNumber(frequency);
        EXPECT_TRUE(std::isfinite(note)) << frequency;
        const auto name = MusicUtils::noteNumberToNoteName((int)std::round(note));
        // Cutting at the first minus and then trimming digits leaves the bare name for either sign
        // of octave: C#-126 becomes C#, and A4 becomes A.
        const auto letters = name.upToFirstOccurrenceOf("-", false, false).trimCharactersAtEnd("0123456789");
        EXPECT_TRUE(names.contains(letters)) << frequency << " -> " << name;
    }
    // Note -1 needs division that rounds down. Plain int division gives -1 / 12 = 0, which would
    // put it in the octave of note 0, and -1 % 12 = -1 would point before the first name.
    EXPECT_EQ(MusicUtils::noteNumberToNoteName(-1), "B-2") << "the octave changes at C below 0 too";
    EXPECT_EQ(MusicUtils::noteNumberToNoteName(60), "C4");
}

// The readout height is 0.18 of the parent's height, 0.18 * 300 = 54, so its top is at 200 - 54 =
// 146. The width is a quarter of the firefly's own 400.
TEST_F(FireflyViewTest, ReadoutsSitInTheBottomCornersAtTheParentsScale)
{
    firefly.attach(tree());
    publish(0.0f, 0.0f, 440.0f, 452.0f);
    firefly.update();
    EXPECT_EQ(firefly.readout(0).getText(), "A4\n0.00\n440.0Hz");
    EXPECT_EQ(firefly.readout(1).getText(), "A4\n+0.47\n452.0Hz");
    EXPECT_EQ(firefly.readout(0).getBounds(), juce::Rectangle<int>(0, 146, 100, 54));
    EXPECT_EQ(firefly.readout(1).getBounds(), juce::Rectangle<int>(300, 146, 100, 54));
    EXPECT_EQ(firefly.readout(0).findColour(juce::Label::textColourId), Torval::green);
    EXPECT_EQ(firefly.readout(1).findColour(juce::Label::textColourId), Torval::blue);
}

// Without a parent there is no scale and the height is 0. Adding the parent gives 0.18 * 500 = 90
// and shrinking it gives 0.18 * 100 = 18, although the firefly's own size never changes.
TEST_F(FireflyViewTest, ReadoutsFollowAParentAddedOrResizedLater)
{
    FireflyViewContainer late(processor.display(Id::firefly), "Firefly");
    late.setBounds(0, 0, 400, 200);
    EXPECT_EQ(late.readout(0).getHeight(), 0);
    juce::Component holder;
    holder.setSize(400, 500);
    holder.addAndMakeVisible(late);
    EXPECT_EQ(late.readout(0).getHeight(), 90);
    holder.setSize(400, 100);
    EXPECT_EQ(late.readout(1).getHeight(), 18);
}

// NaN is held to 0, which is an open wing, and 7 is held to 1, which is a closed one of width 0.
// Wings 0 and 2 carry the front and hind values, and wing 1 starts at x 200, the middle line.
TEST_F(FireflyViewTest, WingValuesOutsideZeroToOneAreHeldThere)
{
    firefly.attach(tree());
    publish(std::numeric_limits<float>::quiet_NaN(), 7.0f, 100.0f, 100.0f);
    firefly.update();
    EXPECT_TRUE(render(firefly).isValid());
    EXPECT_FLOAT_EQ(firefly.wing(0).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(firefly.wing(2).getValue(), 1.0f);
    EXPECT_EQ(firefly.wing(0).getWidth(), 99) << "open: a quarter of the width";
    EXPECT_EQ(firefly.wing(3).getWidth(), 0) << "closed";
    EXPECT_EQ(firefly.wing(1).getX(), 200);
}

// The firefly needs values 0 to 3, so with a shorter element the update reads nothing and the
// readouts stay empty. Reading on would go past the element's values.
TEST_F(FireflyViewTest, AnElementWithFewerThanFourValuesIsNotRead)
{
    FireflyViewContainer small(processor.display(Id::stereo), "Firefly");
    parent.addAndMakeVisible(small);
    small.setBounds(0, 0, 200, 100);
    small.attach(tree());
    processor.kernel.publish(Id::stereo, 0, 0.5f);
    small.update();
    EXPECT_TRUE(small.readout(0).getText().isEmpty());
    EXPECT_TRUE(render(small).isValid());
}

TEST_F(FireflyViewTest, PictureOfTheFirefly)
{
    firefly.attach(tree());
    publish(0.3f, 0.6f, 440.0f, 452.0f);
    firefly.update();
    snapshot("firefly", {&firefly});
}

} // namespace
