// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the tests that load the built VST3 bundle: plug-in hosting needs JUCE's message
// manager.
#include "support/JuceTestMain.h"

int main(int argc, char** argv)
{
    return testsupport::runTestsWithJuce(argc, argv, "hosting-home");
}
