// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor curve, the two-threshold curve and the three-band compressor: their drawing from
// feedback and host values, drags as single undo steps, and the buffers, sizes, ratios and
// parameter lists that would divide by zero, read past a buffer or reach a path as not a number.
#include "PanelKit/UI/Controls/CatalogueTestParameters.h"
#include "PanelKit/UI/Controls/Compressor/CompressorViewContainer.h"
#include "PanelKit/UI/Controls/Compressor/DoubleCompressorViewContainer.h"
#include "PanelKit/UI/Controls/Compressor/MultibandCompressorContainer.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{

// Compares unequal to everything, itself included, so the tests that feed it in check that an
// earlier finite value was kept.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A left-button event at `at` on a component that cannot be reached on screen (no area).
juce::MouseEvent leftEventAt(juce::Component& component, juce::Point<float> at)
{
    // The press position and press time are the event's own, so an event made here reports no
    // distance from its start. Passing the events straight to mouseDown() and mouseDrag() bypasses
    // hit testing, which would never find a component without area.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, at, now, 1, false);
}

// Whether the path passes within half a pixel of `point`.
::testing::AssertionResult passesThrough(const juce::Path& path, juce::Point<float> point)
{
    // Measures against the flattened segments, not the path's own points, so a spot in the middle
    // of a long straight line counts too. The flattening tolerance of 0.05 is a tenth of the
    // accepted half pixel, so curves lose little by it.
    juce::Point<float> nearest;
    juce::PathFlatteningIterator it(path, {}, 0.05f);
    // Stays at the maximum for an empty path, and for distances that are not a number since those
    // fail the comparison below. Both cases therefore end as a failure.
    float best = std::numeric_limits<float>::max();
    while (it.next())
    {
        const juce::Line<float> segment(it.x1, it.y1, it.x2, it.y2);
        juce::Point<float> onLine;
        const float distance = segment.getDistanceFromPoint(point, onLine);
        if (distance < best)
        {
            best = distance;
            nearest = onLine;
        }
    }
    if (best <= 0.5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nearest point " << nearest.toString() << " is " << best << " away";
}

// GoogleTest builds a new fixture for each test, so every test starts from the parameters'
// defaults. Several expectations rest on these: threshold -30 and ratio 2 for the single curve,
// upper -30 and lower -50 for the low band. Changing a default in the catalogue's list changes
// what "nothing moved" means here.
class CompressorTest : public CatalogueTest
{
protected:
    // A 300 × 300 window: no title, no margins.
    template <class Container>
    static void squareWindow(Container& container)
    {
        // With neither title nor margins the window fills the container, so the tests can use one
        // set of coordinates for both. The 60 dB range over 300 pixels gives 5 pixels per dB: -30
        // dB lies at x = 150 and, counted from the top, at y = 150.
        container.setDisplayTitle(false);
        container.setUseMargins(false, false);
        container.setSize(300, 300);
    }

    // Writes the values to indices 0, 1, 2 and so on of the element's feedback. A control shows
    // them after its next update(), so tests call that before they look. The list must not be
    // longer than the element.
    void publish(unsigned long id, std::initializer_list<float> values)
    {
        int index = 0;
        for (float value : values)
            processor.kernel.publish(id, index++, value);
    }

    // The display element can be swapped to try a buffer of another length with the same two
    // parameters.
    std::unique_ptr<CompressorViewContainer> makeCompressor(unsigned long display = CId::curve)
    {
        auto compressor = std::make_unique<CompressorViewContainer>(processor.display(display), p(CId::threshold),
                                                                    p(CId::ratio), "Compressor");
        compressor->attach(tree());
        squareWindow(*compressor);
        return compressor;
    }

    // The constructor takes the upper threshold before the lower one, while the band's parameters
    // are numbered the other way round: 0 is the lower and 1 the upper.
    std::unique_ptr<DoubleCompressorViewContainer> makeDouble()
    {
        auto compressor = std::make_unique<DoubleCompressorViewContainer>(
            processor.display(CId::peak), p(CatalogueParameterList::bandParameter(0, 1)),
            p(CatalogueParameterList::bandParameter(0, 0)), "Dynamics");
        compressor->attach(tree());
        squareWindow(*compressor);
        return compressor;
    }

    // Takes consecutive elements from the first band's lower threshold on. Twelve cover three
    // bands of four, and other counts cut the list short to try how the container divides it.
    std::vector<Parameter*> bandParameters(size_t count)
    {
        std::vector<Parameter*> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back(p(CId::lowerBand + i));
        return list;
    }
};

TEST_F(CompressorTest, CurveFollowsThresholdSlopeKneeAndMakeUp)
{
    // Threshold -30 dB, slope 0.5, no knee and no make-up. At 0 dB input the output is -30 + 30 ×
    // 0.5 = -15 dB, which is 15 × 5 = 75 pixels from the top.
    CompressorWindow::Shape shape{-30.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    auto path = CompressorWindow::curvePath(shape, 300.0f, 300.0f);
    EXPECT_TRUE(passesThrough(path, {0.0f, 300.0f}));
    EXPECT_TRUE(passesThrough(path, {150.0f, 150.0f}));
    EXPECT_TRUE(passesThrough(path, {300.0f, 75.0f}));

    // The knee reaches 12 dB to each side of the threshold. It starts at -42 dB, still on the
    // diagonal at (90, 210), and ends at -18 dB in and -30 + 12 × 0.5 = -24 dB out, at (210, 120).
    // In between the curve rounds off the corner, so it must miss (150, 150).
    shape.knee = 12.0f;
    path = CompressorWindow::curvePath(shape, 300.0f, 300.0f);
    EXPECT_TRUE(passesThrough(path, {90.0f, 210.0f}));
    EXPECT_TRUE(passesThrough(path, {210.0f, 120.0f}));
    EXPECT_FALSE(passesThrough(path, {150.0f, 150.0f}));

    // Make-up lifts the whole curve: 6 dB is 30 pixels, taking the corner from 150 to 120 and the
    // right end from 75 to 45.
    shape.knee = 0.0f;
    shape.makeUp = 6.0f;
    path = CompressorWindow::curvePath(shape, 300.0f, 300.0f);
    EXPECT_TRUE(passesThrough(path, {150.0f, 120.0f}));
    EXPECT_TRUE(passesThrough(path, {300.0f, 45.0f}));
}

TEST_F(CompressorTest, FeedbackReachesTheCurveAtTheTickAndNonFiniteValuesNever)
{
    auto compressor = makeCompressor();
    publish(CId::curve, {-30.0f, 0.5f, 12.0f, -10.0f, 6.0f});
    compressor->update();
    EXPECT_EQ(compressor->getWindow().getShape().knee, 12.0f);
    EXPECT_EQ(compressor->getWindow().getShape().makeUp, 6.0f);

    // Each value is judged by itself. The finite knee of 4 is taken from the same buffer whose
    // threshold and slope are refused, and those two keep what the previous tick brought.
    publish(CId::curve, {nan, std::numeric_limits<float>::infinity(), 4.0f, nan, nan});
    compressor->update();
    EXPECT_EQ(compressor->getWindow().getShape().threshold, -30.0f);
    EXPECT_EQ(compressor->getWindow().getShape().slope, 0.5f);
    EXPECT_EQ(compressor->getWindow().getShape().knee, 4.0f);
    render(*compressor);
}

// The shape needs five values, so a shorter buffer is refused as a whole. The threshold stays at 0
// although a usable -20 was published at index 0.
TEST_F(CompressorTest, ABufferOfFewerThanFiveValuesIsNotRead)
{
    auto compressor = makeCompressor(CId::shortCurve);
    publish(CId::shortCurve, {-20.0f, 0.5f, 6.0f, 0.0f});
    compressor->update();
    EXPECT_EQ(compressor->getWindow().getShape().threshold, 0.0f);
    EXPECT_EQ(compressor->getWindow().getShape().knee, 0.0f);
}

TEST_F(CompressorTest, DiagonalDragsMoveOneParameterEachInOneUndoStep)
{
    auto compressor = makeCompressor();
    testsupport::OnScreen screen(*compressor);
    auto* first = processor.host(CId::threshold);
    auto* second = processor.host(CId::ratio);
    // Starts the threshold at the bottom of its range, so its normalised value after the drag
    // equals the distance travelled: 299 of 300 pixels, about 0.997.
    processor.setFromHost(CId::threshold, -60.0f);
    const float secondBefore = second->getValue();
    // Up and to the right moves the threshold alone. The other diagonal, down and to the right,
    // moves the ratio alone, as the second drag shows.
    screen.drag({0.0f, 299.0f}, {299.0f, 0.0f});
    EXPECT_NEAR(first->getValue(), 0.99999f * 299.0f / 300.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ(second->getValue(), secondBefore);
    screen.release({299.0f, 0.0f});

    processor.setFromHost(CId::threshold, -30.0f);
    processor.setFromHost(CId::ratio, 1.0f);
    // Host changes reach the state tree when it is flushed, which copyState() does; the copy
    // itself is not wanted. Without it the undo below could go back to a value from before the two
    // host calls instead of to ratio 1.
    tree().copyState();
    screen.drag({0.0f, 0.0f}, {299.0f, 299.0f});
    EXPECT_FLOAT_EQ(processor.value(CId::threshold), -30.0f);
    EXPECT_FLOAT_EQ(processor.value(CId::ratio), 20.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(CId::ratio), 1.0f);
}

TEST_F(CompressorTest, ZeroSizedWindowsAndMissingParametersStayInert)
{
    auto compressor = makeCompressor();
    compressor->setSize(0, 0);
    auto& window = compressor->getWindow();
    // A window without area turns no movement into a value, so threshold and ratio must still hold
    // their defaults afterwards.
    window.mouseDown(leftEventAt(window, {0.0f, 0.0f}));
    window.mouseDrag(leftEventAt(window, {10.0f, -10.0f}));
    EXPECT_FLOAT_EQ(processor.value(CId::threshold), -30.0f);
    EXPECT_FLOAT_EQ(processor.value(CId::ratio), 2.0f);
    render(*compressor);

    // No display element and no parameters at all: attaching, updating, dragging and drawing must
    // each cope with the null pointers.
    CompressorViewContainer lone(nullptr, nullptr, nullptr, "None");
    lone.attach(tree());
    lone.setSize(100, 100);
    lone.update();
    testsupport::OnScreen screen(lone);
    screen.drag({10.0f, 90.0f}, {90.0f, 10.0f});
    render(lone);
}

TEST_F(CompressorTest, DoubleCurveBendsAtBothThresholds)
{
    // Upper threshold -20 with slope 0.5, lower threshold -40 with slope 2, no knee. Between them
    // output equals input. Ten dB below the lower threshold the output falls by 20, so -50 dB
    // gives -60 at (50, 300). At 0 dB input the output is -20 + 20 × 0.5 = -10, at (300, 50).
    DoubleCompressorWindow::Shape shape{-20.0f, 0.5f, -40.0f, 2.0f, 0.0f, true};
    auto path = DoubleCompressorWindow::curvePath(shape, 300.0f, 300.0f);
    EXPECT_TRUE(passesThrough(path, {50.0f, 300.0f}));
    EXPECT_TRUE(passesThrough(path, {100.0f, 200.0f}));
    EXPECT_TRUE(passesThrough(path, {150.0f, 150.0f}));
    EXPECT_TRUE(passesThrough(path, {200.0f, 100.0f}));
    EXPECT_TRUE(passesThrough(path, {300.0f, 50.0f}));

    // With the lower part hidden the diagonal carries on below -40 dB, so -50 dB in gives -50 dB
    // out at (50, 250).
    shape.lowerPartVisible = false;
    path = DoubleCompressorWindow::curvePath(shape, 300.0f, 300.0f);
    EXPECT_TRUE(passesThrough(path, {0.0f, 300.0f}));
    EXPECT_TRUE(passesThrough(path, {50.0f, 250.0f}));
}

TEST_F(CompressorTest, DoubleDragRaisesBothThresholdsCappedAtZeroInOneUndoStep)
{
    auto compressor = makeDouble();
    const auto upper = CatalogueParameterList::bandParameter(0, 1);
    const auto lower = CatalogueParameterList::bandParameter(0, 0);
    processor.setFromHost(upper, -10.0f);
    processor.setFromHost(lower, -40.0f);
    // Flushes the two host values into the state tree, so that they are what the undo returns to.
    tree().copyState();
    testsupport::OnScreen screen(*compressor);
    // 75 pixels upwards are 15 dB for both thresholds. The lower goes from -40 to -25, while the
    // upper would reach 5 and stops at 0. The cap on one does not hold back the other.
    screen.drag({150.0f, 200.0f}, {150.0f, 125.0f});
    EXPECT_NEAR(processor.value(upper), 0.0f, 1.0e-4f);
    EXPECT_NEAR(processor.value(lower), -25.0f, 1.0e-3f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(upper), -10.0f);
    EXPECT_FLOAT_EQ(processor.value(lower), -40.0f);
}

TEST_F(CompressorTest, DoubleRatioOfZeroOrNotANumberKeepsTheSlope)
{
    auto compressor = makeDouble();
    // A ratio of 4 becomes the slope 1 / 4 = 0.25. Zero has no reciprocal and leaves that slope in
    // place, and the lower slope keeps its initial 2 because it was given nothing but a NaN.
    compressor->setAboveRatio(4.0f);
    compressor->setAboveRatio(0.0f);
    compressor->setBelowRatio(nan);
    compressor->update();
    EXPECT_EQ(compressor->getWindow().getShape().upperSlope, 0.25f);
    EXPECT_EQ(compressor->getWindow().getShape().lowerSlope, 2.0f);
}

TEST_F(CompressorTest, RightClicksNameTheThresholdsAndSkipMissingOnes)
{
    // Declared before the containers, so it is destroyed after them and the delegate pointer they
    // hold stays valid for as long as they live.
    RightClickRecorder rightClicks;
    auto compressor = makeDouble();
    compressor->setDelegate(&rightClicks);
    DoubleCompressorViewContainer partial(processor.display(CId::peak), nullptr, p(CId::threshold), "Partial");
    partial.setDelegate(&rightClicks);
    partial.setSize(100, 100);
    MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(6), "Bands");
    bands.setDelegate(&rightClicks);
    bands.attach(tree());
    bands.setSize(300, 200);
    // x = 50 falls in the first band, since three bands share 300 pixels. Each component leaves
    // the screen at the end of its round, before the next one is shown.
    for (juce::Component* clicked : std::initializer_list<juce::Component*>{compressor.get(), &partial, &bands})
    {
        testsupport::OnScreen screen(*clicked);
        screen.click({50.0f, 60.0f}, juce::ModifierKeys::rightButtonModifier);
    }
    // Stops the test here if a click went unreported, as the lines below index into the calls. The
    // double curve names its upper threshold first, the bands follow the order of their parameter
    // list, and a missing parameter shortens the list instead of leaving a null entry.
    ASSERT_EQ(rightClicks.calls.size(), 3u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "LOW UPPER THRESHOLD");
    EXPECT_EQ(rightClicks.calls[0][1].name, "LOW LOWER THRESHOLD");
    ASSERT_EQ(rightClicks.calls[1].size(), 1u);
    EXPECT_EQ(rightClicks.calls[1][0].parameter, p(CId::threshold));
    EXPECT_EQ(rightClicks.calls[2][0].parameter, p(CId::lowerBand));
    EXPECT_EQ(rightClicks.calls[2][1].parameter, p(CId::lowerBand + 1));
    // A right click reports and does not drag, so the upper threshold keeps its default.
    EXPECT_FLOAT_EQ(processor.value(CId::lowerBand + 1), -30.0f);
}

TEST_F(CompressorTest, DoubleStateGreysAndMuteHidesThePeak)
{
    auto compressor = makeDouble();
    // Switching the compressor off both greys the curve and hides the peak; muting hides the peak
    // but leaves the curve in colour.
    compressor->setCompressorViewState(false);
    EXPECT_TRUE(compressor->getIsGrey());
    EXPECT_FALSE(compressor->isPeakShown());
    compressor->setCompressorViewState(true);
    compressor->setCompressorViewMute(true);
    EXPECT_FALSE(compressor->getIsGrey());
    EXPECT_FALSE(compressor->isPeakShown());
}

TEST_F(CompressorTest, DoublePeakComesFromTheFeedbackAndNotANumberIsKeptOut)
{
    auto compressor = makeDouble();
    publish(CId::peak, {-12.0f});
    compressor->update();
    EXPECT_EQ(compressor->getWindow().getShownPeak(), -12.0f);
    // The last finite peak stays on show until another finite one arrives.
    publish(CId::peak, {nan});
    compressor->update();
    EXPECT_EQ(compressor->getWindow().getShownPeak(), -12.0f);
}

TEST_F(CompressorTest, DoubleWithoutHeightIgnoresPresses)
{
    auto compressor = makeDouble();
    compressor->setSize(300, 0);
    testsupport::OnScreen screen(*compressor);
    // Takes the height away again once the component is on screen, so the drag meets a window of
    // height 0 whatever the layout did in between.
    compressor->getWindow().setSize(300, 0);
    screen.drag({150.0f, 0.0f}, {150.0f, -50.0f});
    EXPECT_FLOAT_EQ(processor.value(CatalogueParameterList::bandParameter(0, 1)), -30.0f);
}

TEST_F(CompressorTest, MultibandSplitsTwelveParametersIntoFourPerBand)
{
    MultibandCompressorContainer twelve(processor.display(CId::bands), bandParameters(12), "Bands");
    MultibandCompressorContainer six(processor.display(CId::bands), bandParameters(6), "Bands");
    EXPECT_EQ(twelve.getUIStyle(), MultibandCompressorContainer::UIStyle::fourParameters);
    EXPECT_EQ(six.getUIStyle(), MultibandCompressorContainer::UIStyle::twoParameters);
    // The second band starts at index 4 of twelve parameters but at index 2 of six, because the
    // length of the list decides how many belong to each band.
    EXPECT_EQ(twelve.getBand(1).getParameter(), p(CatalogueParameterList::bandParameter(1, 0)));
    EXPECT_EQ(six.getBand(1).getParameter(), p(CId::lowerBand + 2));
    EXPECT_EQ(twelve.getBand(2).getTitle(), "HIGH");
}

TEST_F(CompressorTest, MultibandListsOfOtherLengthsGiveBandsWithoutParameters)
{
    // An empty list, and one parameter too few or too many for two per band. The lists are not
    // divided as far as they go: all three bands exist, can be laid out and drawn, and have no
    // parameter.
    for (size_t count : {0u, 5u, 7u})
    {
        MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(count), "Bands");
        bands.attach(tree());
        bands.setSize(240, 200);
        bands.update();
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ(bands.getBand(band).getParameter(), nullptr);
        render(bands);
    }
}

TEST_F(CompressorTest, RatioLinesStepUpFromTheUpperThreshold)
{
    // The threshold lies at y = 120 and the lines climb from it in steps of 30 pixels, so the
    // fourth touches the top edge and the fifth lies above it. The n-th line has opacity 0.8 / n:
    // 0.8, 0.4, 0.267, 0.2.
    const auto lines = MultibandCompressorBandView::ratioLines(120.0f, 240.0f, 4.0f, true, false);
    ASSERT_EQ(lines.size(), 8u);
    const float ys[] = {90.0f, 60.0f, 30.0f, 0.0f};
    const float alphas[] = {0.8f, 0.4f, 0.8f / 3.0f, 0.2f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(lines[i].y, ys[i]);
        EXPECT_FLOAT_EQ(lines[i].alpha, alphas[i]);
    }
    EXPECT_LT(lines[4].y, 0.0f);
    // A ratio of zero or NaN gives no usable spacing, so no lines come back.
    EXPECT_TRUE(MultibandCompressorBandView::ratioLines(120.0f, 240.0f, 0.0f, true, false).empty());
    EXPECT_TRUE(MultibandCompressorBandView::ratioLines(120.0f, 240.0f, nan, true, false).empty());
}

TEST_F(CompressorTest, SoloGreysTheOtherBandsAtComputeAndMuteReads)
{
    MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(12), "Bands");
    bands.setBandSolo(1, true);
    // The setters record the state, and the greying follows at computeBandDatas(). Callers can
    // change several bands first and compute once.
    EXPECT_FALSE(bands.getBand(0).flags.peakGrey);
    bands.computeBandDatas();
    EXPECT_TRUE(bands.getBand(0).flags.peakGrey);
    EXPECT_FALSE(bands.getBand(1).flags.peakGrey);
    EXPECT_TRUE(bands.getBand(2).flags.thresholdsGrey);
    // Solo is lifted before the mute is tried, so the two do not mix. The mute list has one entry
    // per band, in band order.
    bands.setBandSolo(1, false);
    bands.setBandMute(2, true);
    bands.computeBandDatas();
    EXPECT_EQ(bands.getMuteValue(), (std::vector<bool>{false, false, true}));
    bands.setBandCompressorState(0, false);
    bands.computeBandDatas();
    EXPECT_FALSE(bands.getBand(0).flags.thresholdsShown);

    // Out of range: ignored.
    bands.setBandSolo(3, true);
    bands.setBandMute(-1, true);
    bands.setSpecificThresholdVisibility(0, 2, false);
    bands.setSpecificThresholdVisibility(5, 0, false);
    EXPECT_TRUE(bands.getBand(0).flags.upperVisible);
    EXPECT_TRUE(bands.getBand(0).flags.lowerVisible);
    EXPECT_EQ(bands.getMuteValue(), (std::vector<bool>{false, false, true}));
}

TEST_F(CompressorTest, MultibandPressNearTheUpperThresholdDragsItAloneAndPushesTheLower)
{
    MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(12), "Bands");
    bands.attach(tree());
    bands.setSize(240, 260);
    auto& view = bands.getBand(0).getView();
    const auto upper = CatalogueParameterList::bandParameter(0, 1);
    const auto lower = CatalogueParameterList::bandParameter(0, 0);
    const float h = (float)view.getHeight();
    // The inverse of the view's scale: 0 dB at the top, -60 dB at the height.
    const auto yOf = [h](float db) { return h * (1.0f - (db + 60.0f) / 60.0f); };
    // The thresholds stand at their defaults of -30 and -50. Two dB away from one still grabs it,
    // while -40, ten dB from both, counts as between.
    EXPECT_EQ(view.zoneAt(yOf(-32.0f)), MultibandCompressorBandView::Zone::upper);
    EXPECT_EQ(view.zoneAt(yOf(-40.0f)), MultibandCompressorBandView::Zone::between);
    EXPECT_EQ(view.zoneAt(yOf(-48.0f)), MultibandCompressorBandView::Zone::lower);

    testsupport::OnScreen screen(bands);
    // The view's position is relative to its band and the band's to the container, so both are
    // added to get the container coordinates the screen expects.
    const auto origin = view.getBounds().getPosition().toFloat() + bands.getBand(0).getPosition().toFloat();
    // A movement of -25 dB takes the upper threshold from -30 to -55. That passes the lower one at
    // -50, which is pushed along to -55 so that upper never falls below lower. One undo brings
    // both back.
    screen.drag(origin + juce::Point<float>(20.0f, yOf(-32.0f)), origin + juce::Point<float>(20.0f, yOf(-57.0f)));
    EXPECT_NEAR(processor.value(upper), -55.0f, 0.2f);
    EXPECT_NEAR(processor.value(lower), -55.0f, 0.2f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(upper), -30.0f);
    EXPECT_FLOAT_EQ(processor.value(lower), -50.0f);
}

TEST_F(CompressorTest, MultibandBandWithoutHeightIgnoresPressesAndDrawsNothing)
{
    MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(12), "Bands");
    bands.setUIStyleInBands(MultibandCompressorContainer::UIStyle::fourParameters);
    bands.attach(tree());
    bands.setSize(240, 0);
    auto& view = bands.getBand(0).getView();
    // Sets the height on the view itself, so the case does not depend on how the band lays it out.
    // No position can be near a threshold then, and zoneAt() answers between.
    view.setSize(80, 0);
    EXPECT_EQ(view.zoneAt(0.0f), MultibandCompressorBandView::Zone::between);
    view.mouseDown(leftEventAt(view, {10.0f, 0.0f}));
    view.mouseDrag(leftEventAt(view, {10.0f, -40.0f}));
    EXPECT_FLOAT_EQ(processor.value(CatalogueParameterList::bandParameter(0, 1)), -30.0f);
    EXPECT_FLOAT_EQ(processor.value(CatalogueParameterList::bandParameter(0, 0)), -50.0f);
    render(bands);
}

TEST_F(CompressorTest, MultibandLevelsComeFromTwoFeedbackValuesPerBand)
{
    MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(6), "Bands");
    bands.attach(tree());
    publish(CId::bands, {-1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f});
    bands.update();
    // Band b reads index 2b for its marker and 2b + 1 for its bar: band 1's marker is the third
    // value, -3, and band 2's bar the sixth, -6.
    EXPECT_EQ(bands.getBand(1).getView().getMarkerLevel(), -3.0f);
    EXPECT_EQ(bands.getBand(2).getView().getBarLevel(), -6.0f);

    // Three bands need six values and the curve's element carries five, so the last bar stays at 0
    // instead of being read past the end.
    MultibandCompressorContainer short_(processor.display(CId::curve), bandParameters(6), "Bands");
    short_.attach(tree());
    short_.update();
    EXPECT_EQ(short_.getBand(2).getView().getBarLevel(), 0.0f);
}

TEST_F(CompressorTest, Pictures)
{
    auto compressor = makeCompressor();
    // Values are published before each update(), which is when the controls take them over. The
    // two double curves share one peak element, and both multiband containers share one element of
    // levels.
    publish(CId::curve, {-30.0f, 0.5f, 12.0f, -10.0f, 3.0f});
    compressor->update();
    auto dynamics = makeDouble();
    dynamics->setKneeValue(6.0f);
    publish(CId::peak, {-24.0f});
    dynamics->update();
    auto greyDynamics = makeDouble();
    greyDynamics->setCompressorViewState(false);
    greyDynamics->update();
    MultibandCompressorContainer bands(processor.display(CId::bands), bandParameters(12), "Bands");
    bands.setUIStyleInBands(MultibandCompressorContainer::UIStyle::fourParameters);
    bands.attach(tree());
    bands.setSize(300, 300);
    publish(CId::bands, {-20.0f, -24.0f, -12.0f, -18.0f, -30.0f, -40.0f});
    bands.update();
    MultibandCompressorContainer soloed(processor.display(CId::bands), bandParameters(6), "Bands");
    soloed.attach(tree());
    soloed.setSize(300, 300);
    soloed.setBandSolo(1, true);
    // Needed before the picture is taken, or the bands beside the soloed one would still be drawn
    // in colour.
    soloed.computeBandDatas();
    soloed.update();
    snapshot("compressors", {compressor.get(), dynamics.get(), greyDynamics.get(), &bands, &soloed});
}

} // namespace
