// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the effect's editor tests: components, timers and windows need JUCE's message
// manager and a display (scripts/test runs them under Xvfb).
#include "support/JuceTestMain.h"

int main(int argc, char** argv)
{
    return testsupport::runTestsWithJuce(argc, argv, "effect-editor-home");
}
