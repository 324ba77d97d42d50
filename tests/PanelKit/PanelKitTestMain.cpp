// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the framework tests: timers, async callbacks and components need JUCE's message
// manager.
#include "support/JuceTestMain.h"

int main(int argc, char** argv)
{
    return testsupport::runTestsWithJuce(argc, argv, "panelkit-home");
}
