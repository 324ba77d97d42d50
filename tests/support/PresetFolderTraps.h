// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testsupport
{

// Fills `folder` with what a presets folder may hold that no preset store may open or list: a
// named pipe "x.tsprs" (opening it waits for a writer), a folder "folder.tsprs", a 5 MB
// "Big.tsprs" and a file whose name is not UTF-8; then one good preset, "Good.tsprs", holding
// `goodPreset`. Check HasFatalFailure() after it.
inline void fillWithTraps(const juce::File& folder, const juce::String& goodPreset)
{
    ASSERT_TRUE(folder.createDirectory().wasOk());
    ASSERT_EQ(mkfifo(folder.getChildFile("x.tsprs").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(folder.getChildFile("folder.tsprs").createDirectory().wasOk());

    juce::FileOutputStream big(folder.getChildFile("Big.tsprs"));
    ASSERT_TRUE(big.openedOk());
    big.writeText(goodPreset.upToLastOccurrenceOf("</dict>", false, false), false, false, nullptr);
    big.writeRepeatedByte(' ', 5 * 1024 * 1024);
    big.writeText("</dict></plist>\n", false, false, nullptr);
    big.flush();

    // "\xff\xfe" is no UTF-8.
    const auto garbled = folder.getFullPathName().toStdString() + "/\xff\xfe.tsprs";
    const int descriptor = creat(garbled.c_str(), 0600);
    ASSERT_GE(descriptor, 0);
    const auto text = goodPreset.toStdString();
    ASSERT_EQ(write(descriptor, text.data(), text.size()), (ssize_t)text.size());
    close(descriptor);

    ASSERT_TRUE(folder.getChildFile("Good.tsprs").replaceWithText(goodPreset));
}

// Lets an open() stuck on the trap's pipe return (a writer appears), so a test that got stuck
// there can end and report it.
inline void releasePipeTrap(const juce::File& folder)
{
    const int writer = open(folder.getChildFile("x.tsprs").getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        close(writer);
}

} // namespace testsupport
