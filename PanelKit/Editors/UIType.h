// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The control a parameter gets, by the code a design's settings name (ParameterUISettings::uiType).
enum class UIType : int
{
    None = -1,
    Slider = 0,
    DoubleSlider = 1,
    Knob = 2,
    WaveformKnob = 3,
    OnOff = 4,
    OnOffGroup = 5,
    BitFlagsGroup = 6,
    SimpleButton = 7,
    XYControl = 8,
    TimeStopXYControl = 9,
    XYMidi = 10,
    Filter = 11,
    DoubleFilter = 12,
    Radio = 13,
    PeakMeter = 14,
    LED = 15,
    DropdownList = 16,
    MultiOscilloscope = 17,
    GranulizerView = 18,
    StepSequencer = 19,
    CurveSequencer = 20,
    WaveshaperView = 21,
    PhaserView = 22,
    Mutable = 23,
    ADSR = 24,
    FireflyView = 25,
    WavetableView = 26,
    TableWaveshaperView = 27,
    SimpleCurve = 28,
    CompressorView = 29,
    MultibandCompressor = 30,
    DoubleCompressorView = 31,
    SampleView = 32,
};

// Whether `code` names a control; any code outside 0 to 32 yields none.
constexpr bool isControlType(int code)
{
    return code >= static_cast<int>(UIType::Slider) && code <= static_cast<int>(UIType::SampleView);
}
