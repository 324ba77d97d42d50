#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the 72 factory presets of TORVAL Drift Engine into Factory/ as ".tsprs" files.

Each preset starts from the neutral chain below (every one of the 57 parameters set) and
changes what its sound needs. The files use the property-list layout of the factory presets:
XML declaration, plist document type, tab indentation, an empty "Categories" array, then every
parameter key in alphabetical order with a "real" value. Running the script again gives the
same bytes; stale ".tsprs" files in Factory/ are removed.

Usage: python3 generate_factory_presets.py [output folder]
"""

import math
import os
import sys

# Parameter ranges (user units), used to check every preset before it is written.
RANGES = {
    "SlowDownQuantize": (0, 1), "SlowDownLoopSize": (0, 9), "SlowDownFactor": (0, 5),
    "SlowDownFadeSize": (1, 500), "SlowDownFilterOnOff": (0, 1),
    "SlowDownLowFrequency": (20, 20000), "SlowDownHighFrequency": (20, 20000),
    "SlowDownOnOff": (0, 1), "SlowDownDryWet": (0, 100),
    "TimeStopSpeed": (0, 1), "TriggerCurve": (-1, 1), "TriggerOnOff": (0, 1),
    "TriggerDuration": (0.05, 2), "TriggerRampMode": (0, 3), "TriggerHold": (0, 1),
    "TimeStopOnOff": (0, 1), "TimeStopDryWet": (0, 100),
    "SequencerStepsPerBeat": (0, 7), "SequencerLength": (4, 16), "SequencerFadeSize": (1, 500),
    "SequencerSnap": (0, 1), "SequencerAmount": (0, 100), "SequencerRandomness": (0, 100),
    "SequencerOnOff": (0, 1), "SequencerDryWet": (0, 100),
}
for step in range(1, 17):
    RANGES["Step%02dCurve" % step] = (0, 4)
    RANGES["Step%02dValue" % step] = (0, 1)

WHOLE_NUMBER_KEYS = {key for key in RANGES if key.endswith(("OnOff", "Quantize", "Hold", "Snap", "Curve"))
                     and key != "TriggerCurve"} | {
    "SlowDownLoopSize", "SlowDownFactor", "TriggerRampMode", "SequencerStepsPerBeat", "SequencerLength"}

# Index meanings, to keep the presets below readable.
LOOP = {"1/16": 0, "1/8T": 1, "1/8": 2, "1/4": 3, "1/2": 4, "1 bar": 5, "2 bars": 6, "3 bars": 7,
        "4 bars": 8, "8 bars": 9}
SPEED = {"off": 0, "3/4": 1, "2/3": 2, "1/2": 3, "1/3": 4, "1/4": 5}
RESOLUTION = {"1 bar": 0, "1/2": 1, "1/4": 2, "1/8": 3, "1/8T": 4, "1/16": 5, "1/16T": 6, "1/32": 7}
MODE = {"stop": 0, "up and down": 1, "down": 2, "up": 3}
HOLD, LINEAR, TO_ONE, FROM_ONE, SMOOTH = 0, 1, 2, 3, 4

NEUTRAL = {
    "SlowDownOnOff": 1, "SlowDownQuantize": 1, "SlowDownLoopSize": LOOP["1 bar"],
    "SlowDownFactor": SPEED["1/2"], "SlowDownFadeSize": 5, "SlowDownFilterOnOff": 0,
    "SlowDownLowFrequency": 200, "SlowDownHighFrequency": 4000, "SlowDownDryWet": 100,
    "SequencerOnOff": 0, "SequencerStepsPerBeat": RESOLUTION["1/16"], "SequencerLength": 16,
    "SequencerFadeSize": 5, "SequencerSnap": 0, "SequencerAmount": 100, "SequencerRandomness": 0,
    "SequencerDryWet": 100,
    "TimeStopOnOff": 1, "TimeStopSpeed": 1, "TriggerOnOff": 0, "TriggerDuration": 0.5,
    "TriggerCurve": 0, "TriggerRampMode": MODE["down"], "TriggerHold": 0, "TimeStopDryWet": 100,
}
for step in range(1, 17):
    NEUTRAL["Step%02dCurve" % step] = LINEAR
    NEUTRAL["Step%02dValue" % step] = 1


def steps(values, curves):
    """Step values and curves; a pattern shorter than 16 steps repeats, one curve may serve all."""
    if isinstance(curves, int):
        curves = [curves]
    result = {}
    for index in range(16):
        result["Step%02dValue" % (index + 1)] = values[index % len(values)]
        result["Step%02dCurve" % (index + 1)] = curves[index % len(curves)]
    return result


def half_time(loop, speed="1/2", fade=8, wet=100, quantize=1, **extra):
    settings = {"SlowDownLoopSize": LOOP[loop], "SlowDownFactor": SPEED[speed],
                "SlowDownFadeSize": fade, "SlowDownDryWet": wet, "SlowDownQuantize": quantize}
    settings.update(extra)
    return settings


def tape_stop(duration, curve, mode="down", hold=0, speed=1, wet=100, **extra):
    settings = {"SlowDownOnOff": 0, "TriggerDuration": duration, "TriggerCurve": curve,
                "TriggerRampMode": MODE[mode], "TriggerHold": hold, "TimeStopSpeed": speed,
                "TimeStopDryWet": wet}
    settings.update(extra)
    return settings


def sequence(resolution, pattern, length=16, amount=100, randomness=0, fade=5, wet=100,
             slow_down=0, snap=0, **extra):
    settings = {"SequencerOnOff": 1, "SequencerStepsPerBeat": RESOLUTION[resolution],
                "SequencerLength": length, "SequencerAmount": amount,
                "SequencerRandomness": randomness, "SequencerFadeSize": fade,
                "SequencerDryWet": wet, "SlowDownOnOff": slow_down, "SequencerSnap": snap}
    settings.update(pattern)
    settings.update(extra)
    return settings


def band(low, high):
    return {"SlowDownFilterOnOff": 1, "SlowDownLowFrequency": low, "SlowDownHighFrequency": high}


GATE_8 = steps([1, 0], HOLD)
GATE_DOTTED = steps([1, 1, 0, 1, 1, 0, 1, 0], HOLD)
STAIRS_DOWN = steps([1, 0.9375, 0.875, 0.8125, 0.75, 0.6875, 0.625, 0.5625,
                     0.5, 0.4375, 0.375, 0.3125, 0.25, 0.1875, 0.125, 0.0625], HOLD)
STAIRS_UP = steps([0.0625, 0.125, 0.1875, 0.25, 0.3125, 0.375, 0.4375, 0.5,
                   0.5625, 0.625, 0.6875, 0.75, 0.8125, 0.875, 0.9375, 1], HOLD)
SINE_16 = steps([round(0.75 + 0.25 * math.cos(2 * math.pi * i / 16), 3) for i in range(16)], SMOOTH)

PRESETS = [
    # Half-time grooves.
    ("Half Time Haze", half_time("1 bar", fade=12)),
    ("Syrup Groove", half_time("2 bars", fade=20)),
    ("Lazy Sunday Bar", half_time("1 bar", fade=40, wet=85)),
    ("Molasses Beat", half_time("1/2", fade=10)),
    ("Half Speed Swagger", half_time("1/4", fade=6)),
    ("Slow Motion Strut", half_time("4 bars", fade=25)),
    ("Three Quarter Lean", half_time("1 bar", speed="3/4", fade=15)),
    ("Two Thirds Swing", half_time("1/2", speed="2/3", fade=10)),
    ("Glacier Groove", half_time("2 bars", speed="1/3", fade=60)),
    ("Quarter Time Crawl", half_time("4 bars", speed="1/4", fade=80)),
    ("Parallel Half Time", half_time("1 bar", fade=12, wet=50)),
    ("Loose Half Time", half_time("1 bar", fade=30, quantize=0)),
    # Tape stops of different lengths and curves.
    ("Tape Stop Short", tape_stop(0.25, 0)),
    ("Tape Stop Long", tape_stop(1.5, 0)),
    ("Turntable Brake", tape_stop(0.6, -0.35)),
    ("Power Cut", tape_stop(0.12, 0.6)),
    ("Vinyl Drag", tape_stop(1.1, -0.7)),
    ("Reel To Reel Halt", tape_stop(2, 0.25)),
    ("Spin Back Up", tape_stop(0.8, 0, mode="up")),
    ("Elastic Stop", tape_stop(0.7, -0.2, mode="up and down")),
    ("Frozen Reel", tape_stop(0.9, 0.1, hold=1)),
    ("Sudden Stall", tape_stop(0.5, 0, mode="stop")),
    ("Dying Battery", tape_stop(2, 0.8, speed=0.85)),
    ("Brake Lights", tape_stop(0.35, -0.5, wet=80)),
    ("Slow Fade Halt", tape_stop(1.8, -0.9, mode="up and down", wet=70)),
    ("Record Scratch Stop", tape_stop(0.08, 0.3)),
    # Stutters: short slow-down loops that restart at every step and replay its start slowed,
    # gated sequences. A loop at full speed ("off") would only pass the input through.
    ("Sixteenth Stutter", half_time("1/16", fade=2)),
    ("Triplet Glitch", half_time("1/8T", speed="1/3", fade=3,
                                 **sequence("1/16T", steps([1, 1, 0, 1, 0, 1], HOLD), randomness=30, fade=2,
                                            slow_down=1))),
    ("Eighth Note Repeat", half_time("1/8", fade=4, **sequence("1/16", GATE_8, slow_down=1, fade=3))),
    ("Machine Gun Roll", half_time("1/16", speed="off", fade=1,
                                   **sequence("1/32", GATE_8, slow_down=1, fade=2))),
    ("Broken Record", half_time("1/4", speed="2/3", fade=6, quantize=0,
                                **sequence("1/8", steps([1, 1, 1, 0.5, 1, 1, 0.75, 1], HOLD), randomness=40, fade=8,
                                           slow_down=1))),
    ("Skipping CD", sequence("1/16", steps([1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1], HOLD),
                             fade=2)),
    ("Glitch Confetti", sequence("1/16T", GATE_DOTTED, randomness=35, fade=2)),
    ("Buffer Hiccup", half_time("1/8", speed="off", fade=3,
                                **sequence("1/16", GATE_DOTTED, slow_down=1, fade=3, wet=70))),
    ("Stammer", sequence("1/8", GATE_8, length=8, fade=4)),
    ("Data Corruption", sequence("1/32", steps([1, 0, 0.5, 1, 0, 0.25, 1, 0.75], HOLD),
                                 randomness=70, fade=1)),
    ("Morse Loop", sequence("1/16", steps([1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0], HOLD),
                            fade=3)),
    ("Tremor Gate", sequence("1/16T", GATE_8, amount=60, fade=8)),
    # Speed-sequence patterns.
    ("Warped Cassette", sequence("1/4", steps([1, 0.94, 1, 0.9, 1, 0.96, 0.92, 1], SMOOTH), amount=70,
                                 fade=20)),
    ("Seasick", sequence("1/2", steps([1, 0.7, 1, 0.6], SMOOTH), amount=80, fade=30)),
    ("Wow And Flutter", sequence("1/16", steps([1, 0.97, 0.99, 0.95], SMOOTH), randomness=20, fade=10)),
    ("Pitch Staircase", sequence("1/8", STAIRS_DOWN, fade=6)),
    ("Rubber Band", sequence("1/8", steps([1, 0.5, 0.8, 0.3], [FROM_ONE, LINEAR, FROM_ONE, LINEAR]),
                             fade=10)),
    ("Zigzag Warp", sequence("1/16", steps([1, 0.4], LINEAR), fade=4)),
    ("Melting Clock", sequence("1/4", steps([1, 0.85, 0.7, 0.55, 0.4, 0.3, 0.2, 0.1], SMOOTH), length=8,
                               fade=40)),
    ("Drunken Sequencer", sequence("1/8", steps([1, 0.8, 0.6, 0.9, 0.5, 1, 0.7, 0.4], SMOOTH),
                                   randomness=45, fade=15)),
    ("Falling Steps", sequence("1/16", STAIRS_DOWN, fade=3)),
    ("Rising Steps", sequence("1/16", STAIRS_UP, fade=3)),
    ("Gravity Well", sequence("1/4", steps([1, 0.6, 0.3, 0.1], TO_ONE), length=4, fade=25)),
    ("Pendulum", sequence("1/8", SINE_16, fade=12)),
    ("Heartbeat Drag", sequence("1/16", steps([1, 0.55, 1, 1, 0.8, 1, 1, 1], [SMOOTH, LINEAR]),
                                length=8, fade=8)),
    ("Lunar Orbit", sequence("1/2", SINE_16, amount=65, fade=50)),
    ("Elastic Bounce", sequence("1/16", steps([0.3, 0.6, 0.9], FROM_ONE), length=12, fade=6)),
    ("Slow Breath", sequence("1 bar", steps([1, 0.5], SMOOTH), length=4, amount=55, fade=80)),
    ("Spiral Down", sequence("1/8T", steps([1, 0.8, 0.6, 0.45, 0.3, 0.2], SMOOTH), length=12, fade=10,
                             slow_down=1, **half_time("2 bars", speed="3/4", fade=20))),
    ("Chaos Engine", sequence("1/32", steps([1, 0.2, 0.7, 0, 0.9, 0.4, 0.6, 0.1], [HOLD, LINEAR, SMOOTH]),
                              randomness=90, fade=2)),
    # Filtered slow-downs.
    ("Underwater Half Time", half_time("1 bar", fade=25, **band(60, 650))),
    ("Telephone Drift", half_time("1/2", fade=10, **band(400, 3200))),
    ("Muffled Basement", half_time("2 bars", speed="1/3", fade=40, **band(40, 900))),
    ("Radio From Next Door", half_time("1 bar", speed="2/3", fade=15, wet=80, **band(700, 2600))),
    ("Thin Air", half_time("1/4", fade=6, **band(2500, 16000))),
    ("Submarine", half_time("4 bars", speed="1/4", fade=100, **band(30, 400))),
    ("Dusty Sampler", half_time("1 bar", speed="3/4", fade=12, **band(150, 6000))),
    ("Lo Fi Crawl", half_time("2 bars", fade=30, **band(250, 2200))),
    ("Bandpass Daydream", half_time("1/2", speed="2/3", fade=45, wet=65, **band(900, 5000))),
    ("Velvet Fog", half_time("3 bars", speed="1/3", fade=150, **band(80, 1800))),
    # Everything at once, from deep to extreme.
    ("Black Hole", half_time("8 bars", speed="1/4", fade=300, **band(40, 1200),
                             **tape_stop(2, 0.9, SlowDownOnOff=1))),
    ("Time Dilation", half_time("2 bars", speed="1/2", fade=50,
                                **sequence("1/4", SINE_16, amount=40, fade=30, slow_down=1))),
    ("Collapse", half_time("1/2", speed="1/3", fade=20,
                           **sequence("1/8", STAIRS_DOWN, slow_down=1, fade=5,
                                      **tape_stop(1.2, -0.6, mode="up and down", SlowDownOnOff=1)))),
    ("Deep Space Freeze", half_time("4 bars", speed="1/4", fade=500, wet=90,
                                    **tape_stop(1.6, 0.5, hold=1, speed=0.7, SlowDownOnOff=1))),
    ("Quicksand", half_time("1 bar", speed="2/3", fade=35,
                            **sequence("1/16", steps([1, 0.7, 0.5, 0.35], SMOOTH), randomness=25, fade=12,
                                       slow_down=1))),
    ("Total Eclipse", half_time("1/8T", speed="1/4", fade=1, quantize=0, **band(300, 3000),
                                **sequence("1/32", GATE_DOTTED, randomness=100, fade=1, slow_down=1,
                                           **tape_stop(0.05, 1, mode="stop", speed=0.5,
                                                       SlowDownOnOff=1)))),
]


def format_value(value):
    """Zero as "0.0", whole numbers without a point, others as the shortest exact decimal."""
    value = float(value)
    if value == 0:
        return "0.0"
    if value.is_integer():
        return str(int(value))
    return repr(value)


def check(name, values):
    if set(values) != set(RANGES):
        raise SystemExit("%s: keys differ from the parameter set: %s"
                         % (name, sorted(set(values) ^ set(RANGES))))
    for key, value in values.items():
        low, high = RANGES[key]
        if not (low <= value <= high):
            raise SystemExit("%s: %s = %s is outside %s..%s" % (name, key, value, low, high))
        if key in WHOLE_NUMBER_KEYS and float(value) != int(value):
            raise SystemExit("%s: %s = %s must be a whole number" % (name, key, value))
    if values["SlowDownLowFrequency"] >= values["SlowDownHighFrequency"]:
        raise SystemExit("%s: the filter's low crossover must lie below the high one" % name)


def preset_text(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">',
             '<dict>',
             '\t<key>Categories</key>',
             '\t<array/>']
    for key in sorted(values):
        lines.append('\t<key>%s</key>' % key)
        lines.append('\t<real>%s</real>' % format_value(values[key]))
    lines += ['</dict>', '</plist>']
    return "\n".join(lines) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                "Factory")
    names = [name for name, _ in PRESETS]
    upper = [name.upper() for name in names]
    if len(PRESETS) != 72 or len(set(upper)) != len(upper) or "DEFAULT" in upper:
        raise SystemExit("the factory set needs 72 distinct names, none of them Default")
    os.makedirs(folder, exist_ok=True)
    wanted = set()
    for name, settings in PRESETS:
        values = dict(NEUTRAL)
        values.update(settings)
        check(name, values)
        file_name = name + ".tsprs"
        wanted.add(file_name)
        with open(os.path.join(folder, file_name), "w", encoding="utf-8", newline="\n") as out:
            out.write(preset_text(values))
    for file_name in os.listdir(folder):
        if file_name.endswith(".tsprs") and file_name not in wanted:
            os.remove(os.path.join(folder, file_name))


if __name__ == "__main__":
    main()
