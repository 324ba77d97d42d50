// SPDX-License-Identifier: GPL-3.0-or-later
// The step sequencer, simple curve, envelope, waveshaper, table waveshaper and wavetable built from
// their UI type codes the way the container builder's rows build them, and a gallery of them idle,
// grey, hovered and in 3D under build/screenshots/catalogue/.
#include "PanelKit/Editors/ContainerBuilder.h"
#include "PanelKit/Editors/UIType.h"
#include "PanelKit/UI/Controls/ADSR/ADSRContainer.h"
#include "PanelKit/UI/Controls/Curve/SimpleCurveContainer.h"
#include "PanelKit/UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Wavetable/WavetableViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/AllocationCounter.h"
#include "support/NamedCase.h"

#include <cmath>

namespace
{

using Id = ControlTestParameterList::Id;

// One control of the catalogue: the code and parameters handed to the builder, and the size it is
// drawn at. The order of the linked parameters matters, as the envelope's decay, sustain, release
// and velocity show.
struct Entry
{
    const char* name;
    UIType code;
    Id parameter;
    std::vector<Id> linked;
    int width;
    int height;
};

// Built once, on the first call. The positions are relied on elsewhere: the code cases and the
// gallery pick entries by index, and the gallery pairs them with colours and starts its second row
// at index 3. Reordering the list means changing those places too.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list{
        {"step-sequencer", UIType::StepSequencer, Id::stepValue,
         {Id::stepGate, Id::stepValue, Id::stepGate, Id::stepValue, Id::stepGate, Id::stepValue, Id::stepGate},
         320, 140},
        {"simple-curve", UIType::SimpleCurve, Id::curve, {Id::positions, Id::curveMode}, 220, 220},
        {"adsr", UIType::ADSR, Id::attack, {Id::decay, Id::sustain, Id::release, Id::ampVelocity}, 400, 200},
        {"waveshaper", UIType::WaveshaperView, Id::level, {Id::tableShape, Id::mix}, 220, 220},
        {"table-waveshaper", UIType::TableWaveshaperView, Id::tablePosition, {Id::tableShape, Id::onOff}, 400, 300},
        {"wavetable", UIType::WavetableView, Id::tablePosition, {Id::tableShape}, 400, 300},
    };
    return list;
}

// Twelve rows morphing from a sine to a square-ish wave.
WaveTableSource::Table morphingTable()
{
    WaveTableSource::Table table;
    // The rows lie one after another in a single flat table, so the row has to be the outer loop.
    for (int row = 0; row < 12; ++row)
        for (size_t j = 0; j < WaveTableSource::rowLength; ++j)
        {
            const float phase = 2.0f * juce::MathConstants<float>::pi * (float)j / (float)WaveTableSource::rowLength;
            // The gain grows from 1 in the first row to 12 in the last, and tanh flattens the
            // peaks accordingly: the first row peaks near 0.69 and the last near 0.9, which is the
            // limit for all rows.
            table.push_back(std::tanh((1.0f + (float)row) * std::sin(phase)) * 0.9f);
        }
    return table;
}

class ShapeCatalogueTest : public ControlTest
{
protected:
    std::unique_ptr<UIContainer> build(const Entry& entry)
    {
        std::vector<ParameterBase*> linked;
        for (const auto id : entry.linked)
            linked.push_back(processor.element(id));
        // The builder returns a plain pointer, which is owned from here on.
        return std::unique_ptr<UIContainer>(
            ContainerBuilder().build(processor.element(entry.parameter), "Catalogue", int(entry.code), linked, {}, {}));
    }

    // Built, attached, given the kernel's values and a table, at its size, ticked once.
    std::unique_ptr<UIContainer> buildReady(const Entry& entry, juce::Colour colour)
    {
        // The result is used without a null check, so the entry's code must be one the builder
        // knows.
        auto control = build(entry);
        control->setMainColor(colour);
        control->attach(tree());
        control->setSize(entry.width, entry.height);
        // The casts give null for other classes, so each block below prepares only its own kind of
        // control. Both table displays share this base class.
        if (auto* rows = dynamic_cast<WaveRowsContainer*>(control.get()))
        {
            auto source = std::make_shared<WaveTableSource>();
            // The source takes its mode from the button, so that it agrees with the display it is
            // about to feed.
            source->stackedMode = rows->getModeButton().getToggleState();
            source->publish(morphingTable());
            rows->setTableData(source);
            sources.push_back(source);
        }
        // Three values match the three positions that setValues publishes.
        if (auto* curve = dynamic_cast<SimpleCurveContainer*>(control.get()))
            curve->setFeedbackValuesCount(3);
        if (auto* sequencer = dynamic_cast<StepSequencerContainer*>(control.get()))
        {
            sequencer->setResolution(2.0f);
            sequencer->blinkStep(2);
        }
        if (auto* shaper = dynamic_cast<WaveshaperViewContainer*>(control.get()))
        {
            shaper->setAlgorithm(WaveshaperWindow::asym1);
            shaper->setValues(-0.3f, 0.0f, 0.0f, 0.4f);
        }
        // One tick by hand, so that a picture can be taken without waiting for a timer.
        control->update();
        return control;
    }

    // Sets parameter values as the host would and feedback values as the kernel would. The curve
    // gets 0.55 as its value but 0.85 as feedback, so the two can be told apart in the picture.
    // The positions come out at 0.15, 0.45 and 0.75.
    void setValues()
    {
        processor.setFromHost(Id::stepValue, 0.7f);
        processor.setFromHost(Id::stepGate, 3.0f);
        processor.setFromHost(Id::curve, 0.55f);
        processor.kernel.publish(Id::curve, 0, 0.85f);
        for (int i = 0; i < 3; ++i)
            processor.kernel.publish(Id::positions, i, 0.15f + 0.3f * (float)i);
        processor.setFromHost(Id::attack, 0.2f);
        processor.setFromHost(Id::decay, 0.4f);
        processor.setFromHost(Id::sustain, 0.6f);
        processor.setFromHost(Id::release, 0.5f);
        processor.setFromHost(Id::ampVelocity, 0.8f);
        processor.setFromHost(Id::tablePosition, 35.0f);
        processor.setFromHost(Id::tableShape, 20.0f);
        processor.kernel.publish(Id::tablePosition, 0, 0.35f);
        processor.kernel.publish(Id::tableShape, 0, 0.6f);
    }

    static void save(testsupport::GalleryBoard& board, const juce::String& name)
    {
        testsupport::saveScreenshot(board, "catalogue/" + name);
    }

    // Kept by the fixture so that the tables outlive the controls, which are locals of the tests.
    std::vector<std::shared_ptr<WaveTableSource>> sources;
};

struct CodeCase : testsupport::NamedCase
{
    // Index into entries().
    size_t entry;
};

// Takes only the parameter interface, because the fixture it extends is already a gtest fixture;
// TestWithParam would bring in a second Test base.
class ShapeCatalogueCodes : public ShapeCatalogueTest, public ::testing::WithParamInterface<CodeCase>
{
};

TEST_P(ShapeCatalogueCodes, GiveTheirClass)
{
    const auto& entry = entries()[GetParam().entry];
    auto control = build(entry);
    ASSERT_NE(control, nullptr);
    // A lambda called on the spot, so that each case can return its answer. A code without a case
    // here gives false, so a new entry fails until its class is added.
    const bool rightClass = [&] {
        switch (entry.code)
        {
        case UIType::StepSequencer:
            return dynamic_cast<StepSequencerContainer*>(control.get()) != nullptr;
        case UIType::SimpleCurve:
            return dynamic_cast<SimpleCurveContainer*>(control.get()) != nullptr;
        case UIType::ADSR:
            return dynamic_cast<ADSRContainer*>(control.get()) != nullptr;
        case UIType::WaveshaperView:
            return dynamic_cast<WaveshaperViewContainer*>(control.get()) != nullptr;
        case UIType::TableWaveshaperView:
            return dynamic_cast<TableWaveshaperViewContainer*>(control.get()) != nullptr;
        case UIType::WavetableView:
            return dynamic_cast<WavetableViewContainer*>(control.get()) != nullptr;
        default:
            return false;
        }
    }();
    EXPECT_TRUE(rightClass);
}

INSTANTIATE_TEST_SUITE_P(Codes, ShapeCatalogueCodes,
                         ::testing::Values(CodeCase{{"StepSequencer19"}, 0}, CodeCase{{"SimpleCurve28"}, 1},
                                           CodeCase{{"ADSR24"}, 2}, CodeCase{{"Waveshaper21"}, 3},
                                           CodeCase{{"TableWaveshaper27"}, 4}, CodeCase{{"Wavetable26"}, 5}),
                         testsupport::caseName);

// Host automation reaches the listeners on the audio thread: they store the value and touch
// nothing else, the heap included.
TEST_F(ShapeCatalogueTest, ListenersStoreHostChangesWithoutTouchingTheHeap)
{
    StepSequencerStep step(processor.parameter(Id::stepValue), "Step01Value");
    SimpleCurveContainer curve(processor.parameter(Id::curve), "Shape", nullptr, processor.parameter(Id::curveMode));
    step.attach(tree());
    curve.attach(tree());
    // Made before the measured calls, since building the strings allocates and would be counted
    // against the listeners.
    const juce::String stepId("Step01Value"), curveId("CurveShape"), modeId("CurveNegative");

    EXPECT_NO_ALLOCATION(step.parameterChanged(stepId, 0.4f));
    EXPECT_NO_ALLOCATION(curve.parameterChanged(curveId, 0.4f));
    EXPECT_NO_ALLOCATION(curve.parameterChanged(modeId, 1.0f));

    // The listener has only stored the new mode; this tick, outside the measured calls, carries it
    // to the view.
    curve.update();
    EXPECT_TRUE(curve.getView().usesNegativeCurve());
}

TEST_F(ShapeCatalogueTest, Gallery)
{
    // Must come before the controls are built, because buildReady's single tick is what brings the
    // values into the idle pictures.
    setValues();
    const juce::Colour colours[] = {Torval::orange, Torval::yellow, Torval::mauve,
                                    Torval::green,  Torval::blue,   Torval::red};
    // Both lists are declared before the boards, so the boards go first and never hold controls
    // that are already destroyed.
    std::vector<std::unique_ptr<UIContainer>> idle;
    std::vector<std::unique_ptr<UIContainer>> grey;
    testsupport::GalleryBoard idleBoard(Torval::background);
    testsupport::GalleryBoard greyBoard(Torval::background);
    for (size_t i = 0; i < entries().size(); ++i)
    {
        const auto& entry = entries()[i];
        if (i == 3)
        {
            idleBoard.newRow();
            greyBoard.newRow();
        }
        idle.push_back(buildReady(entry, colours[i]));
        idleBoard.add(*idle.back(), entry.width, entry.height);
        // A second control of the same kind is needed, since a JUCE component can have only one
        // parent and the first stays on the idle board.
        grey.push_back(buildReady(entry, colours[i]));
        grey.back()->setIsGrey(true);
        // The grey state is set after buildReady's tick, so the control is checked and ticked
        // again before it is drawn.
        grey.back()->checkState();
        grey.back()->update();
        greyBoard.add(*grey.back(), entry.width, entry.height);
    }
    save(idleBoard, "idle");
    save(greyBoard, "grey");

    // The pointer over the curve, which thickens, and over the table's mode button.
    testsupport::GalleryBoard hoveredBoard(Torval::background);
    auto curve = buildReady(entries()[1], colours[1]);
    auto table = buildReady(entries()[4], colours[4]);
    hoveredBoard.add(*curve, entries()[1].width, entries()[1].height);
    hoveredBoard.add(*table, entries()[4].width, entries()[4].height);
    {
        testsupport::OnScreen screen(hoveredBoard);
        // The bounds are relative to the board, which is also what the screen helper was given, so
        // the centre needs no conversion.
        screen.moveTo(curve->getBounds().toFloat().getCentre());
        // Ticked and saved while the pointer is still over the curve, inside the helper's scope.
        curve->update();
        save(hoveredBoard, "hovered");
    }

    // Each table display in the other mode than the one it starts in.
    testsupport::GalleryBoard modesBoard(Torval::background);
    auto stackedTable = buildReady(entries()[4], colours[4]);
    auto flatWavetable = buildReady(entries()[5], colours[5]);
    // Both entries derive from the shared row display, so neither cast gives null.
    for (auto* rows : {dynamic_cast<WaveRowsContainer*>(stackedTable.get()),
                       dynamic_cast<WaveRowsContainer*>(flatWavetable.get())})
        rows->getModeButton().triggerClick();
    // triggerClick only posts a message, so the modes change here; without this the picture would
    // still show the starting modes.
    testsupport::deliverMessages();
    modesBoard.add(*stackedTable, entries()[4].width, entries()[4].height);
    modesBoard.add(*flatWavetable, entries()[5].width, entries()[5].height);
    save(modesBoard, "3d-and-2d");
    // The table waveshaper starts flat and ends up stacked, while the wavetable goes the other
    // way.
    EXPECT_TRUE(dynamic_cast<WaveRowsContainer*>(stackedTable.get())->getWindow().isStacked());
    EXPECT_FALSE(dynamic_cast<WaveRowsContainer*>(flatWavetable.get())->getWindow().isStacked());
}

} // namespace
