// SPDX-License-Identifier: GPL-3.0-or-later
// Audio files dropped on the sample display or chosen for it: hovering opens nothing, the drop is
// opened and read in the background, and only a file that reads well reaches the delegate, once,
// as its reader's sole owner. Every file here is written by the test.
#include "PanelKit/UI/Controls/Sample/SampleView.h"
#include "PanelKit/UI/Controls/Sample/SampleViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"
#include "support/TemporaryFolder.h"

#include <sys/stat.h>

#include <cmath>
#include <functional>

namespace
{

// A folder of its own for the files a test writes, removed afterwards.
struct FileFolder
{
    // The name is unique for each instance, so tests running at the same time can't find or delete
    // each other's "x.wav".
    juce::File root{juce::String(testsupport::makeUniqueTemporaryFolder("sample-files"))};
    ~FileFolder() { root.deleteRecursively(); }
    juce::File file(const juce::String& name) const { return root.getChildFile(name); }
};

// Receives what the view delivers and takes ownership of each reader. The length of the list is
// the number of deliveries, which is how the tests tell once from twice and from not at all.
struct CountingDelegate : SampleViewDelegate
{
    bool isInterestedInReader(juce::AudioFormatReader* reader) override
    {
        EXPECT_NE(reader, nullptr);
        // Files are opened in the background, yet the delegate has to be asked on the message
        // thread, where it may touch components.
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
        return true;
    }
    // The raw pointer goes straight into a unique_ptr, so the view must have let go of the reader
    // by now; keeping it as well would delete it twice.
    void loadReader(juce::AudioFormatReader* reader) override { readers.emplace_back(reader); }
    void cropSample(float, float) override {}
    std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
};

// Writes one second of a stereo sine in `format` to `file`.
bool writeSine(juce::AudioFormat& format, const juce::File& file, double rate = 44100.0)
{
    // A JUCE file output stream starts at the end of an existing file, so without this a second
    // call would append to the old data.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    // Stereo with 16 bits. A format without quality options takes index 0; the others get entry 5
    // of their list.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, 2, 16, {}, format.getQualityOptions().isEmpty() ? 0 : 5));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here on. Releasing it before the null check would leak the
    // stream when no writer was made, and not releasing it would delete it twice.
    stream.release();
    juce::AudioBuffer<float> buffer(2, (int)rate);
    // Channel 1 runs at twice the frequency of channel 0, so the two differ.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(c, i, 0.5f * std::sin((float)i * 0.03f * (float)(c + 1)));
    // The writer is destroyed as the function returns, which finishes and closes the file, so
    // callers can open it straight away.
    return writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

// A canonical WAV header with the given fields and `dataBytes` bytes of data following it.
juce::MemoryBlock wavHeader(int channels, juce::uint32 claimedDataBytes, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The outer size follows the bytes really written: 36 is 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data chunk's own header. Only the data chunk further down carries the claimed
    // size.
    out.writeInt((int)(36 + dataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort((short)channels);
    out.writeInt(44100);
    // The channel count is held to at least 1 here and in the block size below, so a header with 0
    // channels is wrong in that one field only. Two channels give 176400 bytes per second and
    // blocks of 4 bytes.
    out.writeInt(44100 * std::max(channels, 1) * 2);
    out.writeShort((short)(std::max(channels, 1) * 2));
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt((int)claimedDataBytes);
    // The content doesn't matter, but it varies, so the data isn't silence.
    for (size_t i = 0; i < dataBytes; ++i)
        out.writeByte((char)(i * 7));
    return out.getMemoryBlock();
}

class SampleFileTest : public ControlTest
{
protected:
    // Sets the delegate for every test of the fixture; a test that needs a view without one makes
    // its own.
    SampleFileTest() { view.setDelegate(&delegate); }

    // Drops `file` and lets the background open run its course.
    size_t readersAfterDropping(const juce::File& file, int waitMs = 400)
    {
        view.filesDropped({file.getFullPathName()}, 10, 10);
        // Waits the full time even if nothing happens, because the callers want to see that no
        // reader arrives. Running the dispatch loop, not sleeping, lets a reader be delivered on
        // the message thread.
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32)waitMs;
        while (juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return delegate.readers.size();
    }

    size_t readersAfterLoading(const juce::File& file)
    {
        // Allows up to 250 rounds of 20 ms, about 5 seconds for a slow machine, but stops as soon
        // as a reader is there. The drop itself happens in the first round.
        for (int round = 0; round < 250 && delegate.readers.empty(); ++round)
        {
            if (round == 0)
                view.filesDropped({file.getFullPathName()}, 10, 10);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        }
        // Goes on for another 100 ms after the first reader, so that a second delivery of the same
        // file would show up in the count.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        return delegate.readers.size();
    }

    FileFolder folder;
    CountingDelegate delegate;
    // Declared after the delegate and therefore destroyed before it, so the pointer held by the
    // view never outlives its target.
    SampleView view{nullptr};
};

TEST_F(SampleFileTest, ListsOneWildcardPerExtensionOfTheBasicFormats)
{
    EXPECT_EQ(view.getAudioFormats(), "*.wav,*.bwf,*.aiff,*.aif,*.flac,*.ogg");
}

struct GoodFile : testsupport::NamedCase
{
    const char* extension;
    // Makes a new format that the caller owns. A factory keeps the case copyable, which an owning
    // pointer in its place would not.
    std::function<juce::AudioFormat*()> format;
};

class SampleGoodFiles : public SampleFileTest, public ::testing::WithParamInterface<GoodFile>
{
};

TEST_P(SampleGoodFiles, ADroppedFileReachesTheDelegateOnceAsItsReader)
{
    // Takes ownership of the format from the factory and keeps it alive until the file has been
    // written.
    std::unique_ptr<juce::AudioFormat> format(GetParam().format());
    const auto file = folder.file(juce::String("sine") + GetParam().extension);
    ASSERT_TRUE(writeSine(*format, file));
    EXPECT_TRUE(view.isInterestedInFileDrag({file.getFullPathName()}));
    EXPECT_EQ(readersAfterLoading(file), 1u);
    ASSERT_FALSE(delegate.readers.empty());
    EXPECT_EQ(delegate.readers[0]->numChannels, 2u);
    // One second at 44100 Hz, with 2 samples of slack for formats that don't keep the exact
    // length.
    EXPECT_NEAR((double)delegate.readers[0]->lengthInSamples, 44100.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SampleGoodFiles,
    ::testing::Values(GoodFile{"Wav", ".wav", [] { return (juce::AudioFormat*)new juce::WavAudioFormat(); }},
                      GoodFile{"Flac", ".flac", [] { return (juce::AudioFormat*)new juce::FlacAudioFormat(); }},
                      GoodFile{"Ogg", ".ogg", [] { return (juce::AudioFormat*)new juce::OggVorbisAudioFormat(); }}),
    testsupport::CaseName());

// A file, or something with a file's name, that must never yield a reader, made afresh in the
// test's own folder.
struct BadFile : testsupport::NamedCase
{
    // Makes the file in the folder and returns it.
    std::function<juce::File(FileFolder&)> make;
    // Hovering doesn't open the file, so a wrong content can still be accepted here and is only
    // refused after the drop. What is empty, missing or not a regular file is already turned down.
    bool hoverAccepted;
};

class SampleBadFiles : public SampleFileTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(SampleBadFiles, NeitherHangNorCrashNorLoadAnything)
{
    const auto file = GetParam().make(folder);
    EXPECT_EQ(view.isInterestedInFileDrag({file.getFullPathName()}), GetParam().hoverAccepted);
    // Dropped even when the hover was refused, so the drop has to do its own checks and can't lean
    // on the hover.
    EXPECT_EQ(readersAfterDropping(file), 0u);
}

juce::File withBytes(FileFolder& folder, const juce::MemoryBlock& bytes)
{
    const auto file = folder.file("x.wav");
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

// The claim in "BillionsOfFramesClaimed" is 0xfffffff0 bytes, at 4 bytes per frame 1073741820
// frames, while only 400 bytes or 100 frames follow. Anything sized by the header would ask for
// gigabytes.
INSTANTIATE_TEST_SUITE_P(
    Files, SampleBadFiles,
    ::testing::Values(
        BadFile{"Empty", [](FileFolder& f) { return withBytes(f, {}); }, false},
        BadFile{"TextNamedWav",
                [](FileFolder& f) {
                    const auto file = f.file("x.wav");
                    file.replaceWithText("not a sound, just words");
                    return file;
                },
                true},
        BadFile{"TruncatedHeader",
                [](FileFolder& f) {
                    // 22 bytes end right after the format tag and before the channel count, so the
                    // file starts like a WAV file but its fmt chunk is cut short.
                    const auto header = wavHeader(2, 4000, 4000);
                    return withBytes(f, juce::MemoryBlock(header.getData(), 22));
                },
                true},
        BadFile{"BillionsOfFramesClaimed",
                [](FileFolder& f) { return withBytes(f, wavHeader(2, 0xfffffff0u, 400)); }, true},
        BadFile{"ZeroChannels", [](FileFolder& f) { return withBytes(f, wavHeader(0, 400, 400)); }, true},
        BadFile{"FolderNamedWav",
                [](FileFolder& f) {
                    // A folder passes any check that looks at the extension alone.
                    const auto dir = f.file("x.wav");
                    dir.createDirectory();
                    return dir;
                },
                false},
        BadFile{"FifoNamedWav",
                [](FileFolder& f) {
                    // Opening a pipe for reading blocks until someone opens it for writing, which
                    // nobody does here. It has to be recognised by its kind before any attempt to
                    // open it.
                    const auto pipe = f.file("x.wav");
                    ::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600);
                    return pipe;
                },
                false},
        BadFile{"Missing", [](FileFolder& f) { return f.file("gone.wav"); }, false}),
    testsupport::CaseName());

TEST_F(SampleFileTest, WithoutADelegateADropOpensNothing)
{
    SampleView alone(nullptr);
    const auto file = folder.file("sine.wav");
    juce::WavAudioFormat wav;
    // A good file, so that the missing delegate is the only reason left for refusing it.
    ASSERT_TRUE(writeSine(wav, file));
    EXPECT_FALSE(alone.isInterestedInFileDrag({file.getFullPathName()}));
    alone.filesDropped({file.getFullPathName()}, 0, 0);
    // Gives work started by the drop time to come back to the message thread, where using the
    // missing delegate would crash.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
}

TEST_F(SampleFileTest, TheDragWashShowsWhileAFileHoversAndGoesAfterTheDrop)
{
    const auto file = folder.file("words.txt");
    file.replaceWithText("text");
    view.fileDragEnter({file.getFullPathName()}, 1, 1);
    EXPECT_TRUE(view.isDragOver());
    view.fileDragExit({file.getFullPathName()});
    EXPECT_FALSE(view.isDragOver());
    // The drop follows without an exit in between, so filesDropped() has to take the wash away
    // itself, even for a file that can't be read.
    view.fileDragEnter({file.getFullPathName()}, 1, 1);
    EXPECT_EQ(readersAfterDropping(file, 100), 0u);
    EXPECT_FALSE(view.isDragOver());
}

TEST_F(SampleFileTest, AViewDestroyedWhileAFileOpensDropsTheReader)
{
    const auto file = folder.file("sine.flac");
    juce::FlacAudioFormat flac;
    ASSERT_TRUE(writeSine(flac, file));
    {
        // The inner block destroys the view before the message loop runs again, so no reader can
        // have been delivered by then. The delegate lives on and would record one that came late.
        SampleView shortLived(nullptr);
        shortLived.setDelegate(&delegate);
        shortLived.filesDropped({file.getFullPathName()}, 0, 0);
    }
    // Long enough for the background open to finish and try to hand over its result.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_TRUE(delegate.readers.empty());
}

TEST_F(SampleFileTest, AskingForASampleWhileTheChooserIsOpenIsIgnored)
{
    SampleViewContainer container(processor.display(Id::pulse), {}, "Sample");
    container.loadSample();
    EXPECT_TRUE(container.isChooserOpen());
    // The second call comes while the first chooser is still open; replacing it would close the
    // one the user is looking at.
    container.loadSample();
    EXPECT_TRUE(container.isChooserOpen());
}

} // namespace
