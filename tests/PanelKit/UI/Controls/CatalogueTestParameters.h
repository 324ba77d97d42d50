// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "SignalKit/Common/Math/GenericTemplates.h"

// The elements of the catalogue's groups, buttons, compressors and filter pads: switches, an
// integer 0..7 of bit flags, dB thresholds and ratios, 20..20000 Hz frequencies and dB values with
// one feedback value each, and display elements of 5, 1 and 6 values.
class CatalogueParameterList : public ParameterList
{
public:
    enum Id : unsigned long
    {
        first,      // switch, off
        second,     // switch, on
        third,      // switch, off
        bits,       // integer 0..7, default 5
        threshold,  // -60..0 dB, default -30
        ratio,      // 1..20
        lowerBand,  // first of 12: per band lower, upper threshold, lower, upper ratio
        curve = lowerBand + 12, // display, 5 values: threshold, slope, knee, level, make-up
        peak,       // display, 1 value
        bands,      // display, 6 values
        shortCurve, // display, 4 values: too few for a curve
        lpFrequency, // 20..20000 Hz, feedback
        lpResonance, // "LowPassRes" -24..24 dB, feedback
        lpGain,      // -24..24 dB, feedback
        lpOn,        // switch, on
        hpFrequency, // 20..20000 Hz, feedback
        hpResonance, // "HighPassRes" -24..24 dB, feedback
        hpOn,        // switch, off
        padX,        // 0..1
        padY,        // 0..1
        padHold,     // switch, on
        wideFrequency, // 1..20000 Hz: reaches below the filter display's axis
        wideGain,      // -30..30 dB: reaches beyond it
        count
    };

    static unsigned long bandParameter(int band, int which) { return lowerBand + (unsigned long)(band * 4 + which); }

    CatalogueParameterList() : ParameterList(count)
    {
        const ParameterTemplate onOff(0.0f, 1.0f, ParameterUnit::Boolean, ParameterFlagNotRamped);
        const ParameterTemplate decibels(-60.0f, 0.0f, ParameterUnit::Decibels);
        const ParameterTemplate ratios(1.0f, 20.0f, ParameterUnit::Generic);
        const ParameterTemplate gain(-24.0f, 24.0f, ParameterUnit::Decibels);
        const ParameterTemplate frequency(20.0f, 20000.0f, ParameterUnit::Hertz, ParameterFlagNone, 1.0f,
                                          GenericTemplates::ratioToFrequencies, GenericTemplates::frequenciesToRatio);
        const ParameterTemplate unit(0.0f, 1.0f, ParameterUnit::Generic);
        addTemplate(first, "FlagFirst", onOff, 0.0f);
        addTemplate(second, "FlagSecond", onOff, 1.0f);
        addTemplate(third, "FlagThird", onOff, 0.0f);
        addTemplate(bits, "Bits", ParameterTemplate(0.0f, 7.0f, ParameterUnit::Integer, ParameterFlagNotRamped), 5.0f);
        addTemplate(threshold, "Threshold", decibels, -30.0f);
        addTemplate(ratio, "Ratio", ratios, 2.0f);
        const char* bandNames[] = {"Low", "Mid", "High"};
        for (int band = 0; band < 3; ++band)
        {
            const std::string name = bandNames[band];
            addTemplate(bandParameter(band, 0), name + "LowerThreshold", decibels, -50.0f);
            addTemplate(bandParameter(band, 1), name + "UpperThreshold", decibels, -30.0f);
            addTemplate(bandParameter(band, 2), name + "LowerRatio", ratios, 2.0f);
            addTemplate(bandParameter(band, 3), name + "UpperRatio", ratios, 4.0f);
        }
        addDisplayElement(curve, "CompressorCurve", 5);
        addDisplayElement(peak, "Peak", 1);
        addDisplayElement(bands, "BandLevels", 6);
        addDisplayElement(shortCurve, "ShortCurve", 4);
        addTemplate(lpFrequency, "LowPassFrequency", frequency, 2000.0f, 1);
        addTemplate(lpResonance, "LowPassRes", gain, 6.0f, 1);
        addTemplate(lpGain, "LowPassGain", gain, 0.0f, 1);
        addTemplate(lpOn, "LowPassOn", onOff, 1.0f);
        addTemplate(hpFrequency, "HighPassFrequency", frequency, 100.0f, 1);
        addTemplate(hpResonance, "HighPassRes", gain, 3.0f, 1);
        addTemplate(hpOn, "HighPassOn", onOff, 0.0f);
        addTemplate(padX, "PadX", unit, 0.2f);
        addTemplate(padY, "PadY", unit, 0.8f);
        addTemplate(padHold, "PadHold", onOff, 1.0f);
        const ParameterTemplate wide(1.0f, 20000.0f, ParameterUnit::Hertz, ParameterFlagNone, 1.0f,
                                     GenericTemplates::ratioToFrequencies, GenericTemplates::frequenciesToRatio);
        addTemplate(wideFrequency, "WideFrequency", wide, 1000.0f);
        addTemplate(wideGain, "WideGain", ParameterTemplate(-30.0f, 30.0f, ParameterUnit::Decibels), 0.0f);
    }
    std::vector<unsigned long> getFavourites() const override { return {}; }
};

// The controls' fixture over these elements.
class CatalogueTest : public ControlTest
{
protected:
    using CId = CatalogueParameterList::Id;

    CatalogueTest() : ControlTest(new ControlTestKernel(new CatalogueParameterList())) {}

    Parameter* p(unsigned long id) { return processor.parameter(id); }
    // Sets the value and lets the tree record it, so that it is its own undo step.
    void setAndSettle(unsigned long id, float value)
    {
        processor.setFromHost(id, value);
        tree().copyState();
    }
};
