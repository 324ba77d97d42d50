// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the bundle's parameters from the texts they show, through the plug-in's own
// text-to-value conversion.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"

#include <gtest/gtest.h>

namespace
{
// Checks the conversion of typed texts row by row: each row gives a parameter id, a text, the
// outcome expected from setFromText and the text the parameter must show afterwards. The test at
// the end walks the table, loads a new plug-in for each row, sets the text and reads the result
// back through textOf. Since no row inherits a value from the one before, the rows can be
// reordered or extended freely, and a refused text must leave the default showing.
struct TextCase
{
    const char* id;
    const char* text;
    HostedParameters::Outcome outcome;
    const char* shownAfterwards; // for an unrecognised text: the unchanged text
};

// Outcome::changed means the text was accepted, even where it lands on the default: "1/2" gives
// "3", which SlowDownFactor shows already. "9" is refused because that parameter ends at "5", and
// "50 Hz" because the unit doesn't fit a percentage. The last row differs from a real id only in
// case, so ids must match exactly.
const TextCase textCases[] = {
    {"SlowDownFactor", "1/2", HostedParameters::Outcome::changed, "3"},
    {"SlowDownFactor", "1/4", HostedParameters::Outcome::changed, "5"},
    {"SlowDownFactor", "off", HostedParameters::Outcome::changed, "0"},
    {"SlowDownFactor", "2", HostedParameters::Outcome::changed, "2"},
    {"SlowDownLoopSize", "1 bar", HostedParameters::Outcome::changed, "5"},
    {"SlowDownLoopSize", "1/16", HostedParameters::Outcome::changed, "0"},
    {"SequencerStepsPerBeat", "1/8T", HostedParameters::Outcome::changed, "1/8T"},
    {"TimeStopOnOff", "Off", HostedParameters::Outcome::changed, "Off"},
    {"SlowDownQuantize", "off", HostedParameters::Outcome::changed, "Off"},
    {"SlowDownDryWet", "50", HostedParameters::Outcome::changed, "50%"},
    {"SlowDownDryWet", "25%", HostedParameters::Outcome::changed, "25%"},
    {"SlowDownFadeSize", "250ms", HostedParameters::Outcome::changed, "250ms"},
    {"SlowDownFadeSize", "0.1s", HostedParameters::Outcome::changed, "100ms"},
    {"SlowDownHighFrequency", "20000Hz", HostedParameters::Outcome::changed, "20000Hz"},
    {"TriggerDuration", "0.5s", HostedParameters::Outcome::changed, "0.5s"},
    {"SlowDownFactor", "banana", HostedParameters::Outcome::unrecognisedText, "3"},
    {"SlowDownFactor", "", HostedParameters::Outcome::unrecognisedText, "3"},
    {"SlowDownFactor", "9", HostedParameters::Outcome::unrecognisedText, "3"},
    {"TimeStopOnOff", "maybe", HostedParameters::Outcome::unrecognisedText, "On"},
    {"SlowDownDryWet", "abc", HostedParameters::Outcome::unrecognisedText, "100%"},
    {"SlowDownDryWet", "50 Hz", HostedParameters::Outcome::unrecognisedText, "100%"},
    {"SlowDownDryWet", "nan", HostedParameters::Outcome::unrecognisedText, "100%"},
    {"NoSuchParameter", "1", HostedParameters::Outcome::unknownId, ""},
    {"slowdownfactor", "1/2", HostedParameters::Outcome::unknownId, ""},
};
} // namespace

TEST(HostedParameters, TextsAreConvertedByThePluginAndUnknownTextsChangeNothing)
{
    for (const auto& c : textCases)
    {
        SCOPED_TRACE(std::string(c.id) + "=" + c.text);
        auto loaded = loadBuiltPlugin();
        ASSERT_NE(loaded.instance, nullptr);
        HostedParameters parameters(*loaded.instance);
        const auto assignment = parameters.setFromText(c.id, c.text);
        EXPECT_EQ(assignment.outcome, c.outcome);
        // An unknown id has no parameter to read back, so the row ends here and its empty last
        // column is never compared.
        if (c.outcome == HostedParameters::Outcome::unknownId)
            continue;
        EXPECT_EQ(HostedParameters::textOf(*parameters.find(c.id)), c.shownAfterwards);
    }
}
