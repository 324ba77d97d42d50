// SPDX-License-Identifier: GPL-3.0-or-later
// The builder's rows for switch groups, bit flags, the push button, the free pad, the filters and
// the compressors: the class each code gives, null where a required parameter is missing, the two
// filter groups sorted by unit, and a gallery of each control as built from its code.
#include "BuildFromIds.h"
#include "PanelKit/Editors/UIType.h"
#include "PanelKit/UI/Controls/Button/SimpleButtonContainer.h"
#include "PanelKit/UI/Controls/CatalogueTestParameters.h"
#include "PanelKit/UI/Controls/Compressor/CompressorViewContainer.h"
#include "PanelKit/UI/Controls/Compressor/DoubleCompressorViewContainer.h"
#include "PanelKit/UI/Controls/Compressor/MultibandCompressorContainer.h"
#include "PanelKit/UI/Controls/Filter/DoubleFilterContainer.h"
#include "PanelKit/UI/Controls/Filter/FilterContainer.h"
#include "PanelKit/UI/Controls/OnOff/BitFlagsGroupContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainer.h"
#include "PanelKit/UI/Controls/XY/XYMidiContainer.h"
#include "support/NamedCase.h"

#include <typeindex>

namespace
{

using CId = CatalogueParameterList::Id;

// Ids that count up from CId::lowerBand without a gap: bandIds(3) gives lowerBand, lowerBand + 1
// and lowerBand + 2, and bandIds(0) an empty list. The band ids have to stay consecutive in the
// parameter list, or the multiband rows would link other parameters.
std::vector<unsigned long> bandIds(unsigned long count)
{
    std::vector<unsigned long> ids;
    for (unsigned long i = 0; i < count; ++i)
        ids.push_back(CId::lowerBand + i);
    return ids;
}

// One row of the table below. It is filled as an aggregate, so the inner braces that open each
// row, as in {{"Button"}, ...}, are for the NamedCase base, and the fields follow in the order
// declared here.
struct CatalogueCase : testsupport::NamedCase
{
    UIType code;
    unsigned long parameter;
    std::vector<unsigned long> linked;
    // The exact class built; void: no control.
    std::type_index built;
};

class CatalogueBuilder : public CatalogueTest
{
protected:
    // Gives each control the same title and the same three labels, so that rows differ only in
    // their code, main parameter and links.
    std::unique_ptr<UIContainer> build(UIType code, unsigned long id, const std::vector<unsigned long>& linkedIds)
    {
        return testsupport::buildFromIds(processor, static_cast<int>(code), id, linkedIds, "Title",
                                         {"one", "two", "four"});
    }
};

// Adds the row to the fixture here rather than in CatalogueBuilder, so that the TEST_F tests
// further down can use build() without a parameter.
class CatalogueCodes : public CatalogueBuilder, public ::testing::WithParamInterface<CatalogueCase>
{
};

TEST_P(CatalogueCodes, EachCodeGivesItsClassOrNothingWithoutWhatItNeeds)
{
    const auto& c = GetParam();
    const auto container = build(c.code, c.parameter, c.linked);
    // A row that expects nothing ends here, because the rest of the test dereferences the control.
    if (c.built == typeid(void))
    {
        EXPECT_EQ(container, nullptr);
        return;
    }
    ASSERT_NE(container, nullptr);
    // typeid of the dereferenced pointer is the class of the object itself, not UIContainer, so a
    // subclass of the expected class fails the row too.
    EXPECT_EQ(std::type_index(typeid(*container)), c.built);
    // No expectation follows these calls: they take each built control through attaching, layout
    // and one update, so a row also fails if one of them throws or crashes.
    container->attach(tree());
    container->setSize(200, 120);
    container->update();
}

// The mark for "null expected", which the test above compares with typeid(void).
const std::type_index none = typeid(void);

// Rows that give nothing sit beside rows that build, to pin down the edges. bandIds(6) still
// builds a multiband and bandIds(5) does not; the free pad builds with padY alone, but a peak in
// the place of its hold switch gives no pad at all rather than a pad without hold. GoogleTest uses
// the case names as test names, so they must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, CatalogueCodes,
    ::testing::Values(
        CatalogueCase{{"SwitchGroup"}, UIType::OnOffGroup, CId::first, {CId::second, CId::third},
                      typeid(OnOffGroupContainer)},
        CatalogueCase{{"SwitchGroupWithADisplayElement"}, UIType::OnOffGroup, CId::first, {CId::peak}, none},
        CatalogueCase{{"BitFlags"}, UIType::BitFlagsGroup, CId::bits, {}, typeid(BitFlagsGroupContainer)},
        CatalogueCase{{"Button"}, UIType::SimpleButton, CId::first, {}, typeid(SimpleButtonContainer)},
        CatalogueCase{{"FreePad"}, UIType::XYMidi, CId::padX, {CId::padY}, typeid(XYMidiContainer)},
        CatalogueCase{{"FreePadWithHold"}, UIType::XYMidi, CId::padX, {CId::padY, CId::padHold},
                      typeid(XYMidiContainer)},
        CatalogueCase{{"FreePadWithoutY"}, UIType::XYMidi, CId::padX, {}, none},
        CatalogueCase{{"FreePadWithADisplayHold"}, UIType::XYMidi, CId::padX, {CId::padY, CId::peak}, none},
        CatalogueCase{{"FilterPad"}, UIType::Filter, CId::lpFrequency, {CId::lpResonance}, typeid(FilterContainer)},
        CatalogueCase{{"FilterPadWithoutY"}, UIType::Filter, CId::lpFrequency, {}, none},
        CatalogueCase{{"DoubleFilter"}, UIType::DoubleFilter, CId::lpOn,
                      {CId::lpFrequency, CId::lpResonance, CId::hpOn, CId::hpFrequency}, typeid(DoubleFilterContainer)},
        CatalogueCase{{"DoubleFilterWithoutFrequency"}, UIType::DoubleFilter, CId::lpOn, {CId::lpResonance}, none},
        CatalogueCase{{"Compressor"}, UIType::CompressorView, CId::curve, {CId::threshold, CId::ratio},
                      typeid(CompressorViewContainer)},
        CatalogueCase{{"CompressorWithOneParameter"}, UIType::CompressorView, CId::curve, {CId::threshold}, none},
        CatalogueCase{{"CompressorOverAParameter"}, UIType::CompressorView, CId::threshold,
                      {CId::threshold, CId::ratio}, none},
        CatalogueCase{{"Multiband"}, UIType::MultibandCompressor, CId::bands, bandIds(12),
                      typeid(MultibandCompressorContainer)},
        CatalogueCase{{"MultibandOfSix"}, UIType::MultibandCompressor, CId::bands, bandIds(6),
                      typeid(MultibandCompressorContainer)},
        CatalogueCase{{"MultibandOfFive"}, UIType::MultibandCompressor, CId::bands, bandIds(5), none},
        CatalogueCase{{"DoubleCompressor"}, UIType::DoubleCompressorView, CId::peak,
                      {CatalogueParameterList::bandParameter(0, 1), CatalogueParameterList::bandParameter(0, 0)},
                      typeid(DoubleCompressorViewContainer)},
        CatalogueCase{{"DoubleCompressorWithOneThreshold"}, UIType::DoubleCompressorView, CId::peak, {CId::threshold},
                      none}),
    testsupport::caseName);

// The parameters arrive as one flat run, lpOn first and then the five links, with nothing that
// says where a group ends. The four up to lpGain must land in the lp slots; hpOn, the second
// switch, and hpFrequency must land in the hp slots.
TEST_F(CatalogueBuilder, DoubleFilterSortsItsParametersIntoTwoGroupsByUnit)
{
    // Switch, frequency, "Res" dB, other dB, switch, frequency.
    auto built = build(UIType::DoubleFilter, CId::lpOn,
                       {CId::lpFrequency, CId::lpResonance, CId::lpGain, CId::hpOn, CId::hpFrequency});
    ASSERT_NE(built, nullptr);
    // The cast is unchecked and relies on the code building exactly this class, which the
    // DoubleFilter row checks. The view is reached by reference through the container, so built
    // has to stay alive while it is read.
    auto& view = static_cast<DoubleFilterContainer&>(*built).getView();
    using Slot = DoubleFilterView::Slot;
    EXPECT_EQ(view.getParameter(Slot::lpOnOff), p(CId::lpOn));
    EXPECT_EQ(view.getParameter(Slot::lpFrequency), p(CId::lpFrequency));
    EXPECT_EQ(view.getParameter(Slot::lpResonance), p(CId::lpResonance));
    EXPECT_EQ(view.getParameter(Slot::lpGain), p(CId::lpGain));
    EXPECT_EQ(view.getParameter(Slot::hpOnOff), p(CId::hpOn));
    EXPECT_EQ(view.getParameter(Slot::hpFrequency), p(CId::hpFrequency));
    // The run ends after hpFrequency, so these two slots stay empty; an incomplete group does not
    // stop the control from being built.
    EXPECT_EQ(view.getParameter(Slot::hpResonance), nullptr);
    EXPECT_EQ(view.getParameter(Slot::hpGain), nullptr);
}

// The table can't show this, since the pad has the same class with and without a hold switch.
TEST_F(CatalogueBuilder, FreePadWithTwoLinksHasItsHoldSwitch)
{
    auto pad = build(UIType::XYMidi, CId::padX, {CId::padY, CId::padHold});
    EXPECT_NE(static_cast<XYMidiContainer&>(*pad).getHoldSwitch(), nullptr);
}

// Every control of these codes as the builder makes it, attached, with feedback published: idle,
// grey, in the middle of a drag and squeezed to 40 × 30, in build/screenshots/catalogue/.
TEST_F(CatalogueBuilder, Gallery)
{
    struct Entry
    {
        const char* name;
        UIType code;
        unsigned long parameter;
        std::vector<unsigned long> linked;
        juce::Point<float> from; // a drag from here to the middle
    };
    // An empty last field is the point (0, 0), not "no drag": the loop below presses and drags
    // every entry, so these three are pressed at their top left corner.
    const std::vector<Entry> entries{
        {"switch-group", UIType::OnOffGroup, CId::first, {CId::second, CId::third, CId::lpOn, CId::hpOn}, {}},
        {"bit-flags", UIType::BitFlagsGroup, CId::bits, {}, {}},
        {"button", UIType::SimpleButton, CId::first, {}, {}},
        {"free-pad", UIType::XYMidi, CId::padX, {CId::padY, CId::padHold}, {30.0f, 40.0f}},
        {"filter-pad", UIType::Filter, CId::lpFrequency, {CId::lpResonance}, {40.0f, 40.0f}},
        {"double-filter",
         UIType::DoubleFilter,
         CId::lpOn,
         {CId::lpFrequency, CId::lpResonance, CId::hpOn, CId::hpFrequency, CId::hpResonance},
         {150.0f, 60.0f}},
        {"compressor", UIType::CompressorView, CId::curve, {CId::threshold, CId::ratio}, {40.0f, 140.0f}},
        {"multiband", UIType::MultibandCompressor, CId::bands, bandIds(12), {30.0f, 60.0f}},
        {"double-compressor",
         UIType::DoubleCompressorView,
         CId::peak,
         {CatalogueParameterList::bandParameter(0, 1), CatalogueParameterList::bandParameter(0, 0)},
         {100.0f, 120.0f}}};

    // Set before any control is built, so the switch group and the double filter, which both link
    // hpOn, find it at 1.
    processor.setFromHost(CId::hpOn, 1.0f);
    // Row 0 is for the curve, row 1 for the peak and row 2 for the bands. Short rows are padded
    // with zeros to six values, so each loop below reads only as many as it needs: five, one and
    // six.
    const float feedback[][6] = {{-30.0f, 0.5f, 8.0f, 40.0f, 2.0f, 0.0f}, {-18.0f}, {-20.0f, -24.0f, -12.0f, -18.0f, -30.0f, -40.0f}};
    for (int i = 0; i < 5; ++i)
        processor.kernel.publish(CId::curve, i, feedback[0][i]);
    processor.kernel.publish(CId::peak, 0, feedback[1][0]);
    for (int i = 0; i < 6; ++i)
        processor.kernel.publish(CId::bands, i, feedback[2][i]);
    processor.kernel.publish(CId::lpFrequency, 0, 90.0f);
    processor.kernel.publish(CId::lpResonance, 0, 9.0f);
    processor.kernel.publish(CId::hpFrequency, 0, 50.0f);

    for (const auto& entry : entries)
    {
        std::vector<std::unique_ptr<UIContainer>> states;
        // Four separate controls, because the picture shows all the states at once. The index is
        // the state: 0 idle, 1 grey, 2 dragged, 3 squeezed.
        for (int state = 0; state < 4; ++state)
        {
            auto control = build(entry.code, entry.parameter, entry.linked);
            ASSERT_NE(control, nullptr) << entry.name;
            control->setMainColor(Torval::orange);
            control->attach(tree());
            control->setSize(state == 3 ? 40 : 200, state == 3 ? 30 : 160);
            control->update();
            states.push_back(std::move(control));
        }
        states[1]->setIsGrey(true);
        states[1]->checkState();
        states[1]->update();

        // Declared after states, so it is destroyed before the control it was given.
        testsupport::OnScreen screen(*states[2]);
        screen.press(entry.from);
        screen.dragTo({100.0f, 90.0f});
        states[2]->update();

        // Side by side on the editor's background, the dragged one taken while still pressed.
        juce::Image picture(juce::Image::ARGB, 3 * 200 + 40 + 4 * 8, 160, true);
        {
            // The inner block ends the life of the graphics context before the picture is saved,
            // so that all drawing has reached the image by then.
            juce::Graphics g(picture);
            g.fillAll(Torval::background);
            int x = 0;
            // x runs 0, 208, 416, 624: three controls 200 wide, then the one of 40, with 8 after
            // each. That adds up to the picture's width of 672.
            for (auto& control : states)
            {
                g.drawImageAt(control->createComponentSnapshot(control->getLocalBounds(), true, 1.0f), x, 0);
                x += control->getWidth() + 8;
            }
        }
        // Released where the drag stopped, and only after the snapshot, so the gesture is over
        // before the control goes.
        screen.release({100.0f, 90.0f});
        // The entry's name becomes the picture's name, so it has to be unique in the list.
        testsupport::savePicture(picture, "catalogue/" + juce::String(entry.name));
    }
}

} // namespace
