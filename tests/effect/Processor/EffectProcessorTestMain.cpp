// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the effect's processor tests.
#include "support/JuceTestMain.h"

int main(int argc, char** argv)
{
    return testsupport::runTestsWithJuce(argc, argv, "effect-processor-home");
}
