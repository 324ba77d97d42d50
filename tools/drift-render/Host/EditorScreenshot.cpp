// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/EditorScreenshot.h"

#include "Host/DemoLoop.h"
#include "Host/RealtimePlayback.h"
#include "Host/ScreenUser.h"

#include <memory>

namespace
{
void runFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// The page selector's button of `page` (of two) in an editor of that size: the selector lies
// under the header, 32 and 22 of every 330 pixels of height.
juce::Point<int> pageButton(int page, int width, int height)
{
    return {width * (2 * page - 1) / 4, height * 43 / 330};
}
} // namespace

juce::String EditorScreenshot::take(juce::AudioPluginInstance& plugin, const RenderSettings& settings,
                                    const juce::File& png) const
{
    ScreenUser user;
    if (!user.isReady())
        return "a screenshot needs an X display with the XTEST extension (try xvfb-run)";

    RenderSettings live = settings;
    live.offline = false;
    OfflineRenderer renderer(plugin, live);
    juce::String error;
    if (!renderer.prepare(2, error))
        return error;

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return "the plug-in has no editor";
    RealtimePlayback playback(renderer, DemoLoop::render(live.sampleRate, live.bpm));

    editor->addToDesktop(0);
    editor->setTopLeftPosition(ScreenUser::windowPlace());
    editor->setVisible(true);
    runFor(500);

    if (page != 1)
    {
        user.click(*editor, pageButton(page, editor->getWidth(), editor->getHeight()));
        runFor(200);
    }
    // The resize corner, a few pixels inside the bottom right corner; a busy machine may take a
    // while to follow, or miss a drag, so the user looks and tries again.
    for (int attempt = 0; attempt < 3 && width != editor->getWidth(); ++attempt)
    {
        const auto corner = juce::Point<int>(editor->getWidth(), editor->getHeight()) - juce::Point<int>(4, 4);
        const auto target = juce::Point<int>(width, juce::roundToInt(width * 0.33)) - juce::Point<int>(4, 4);
        user.drag(*editor, corner, target);
        for (int waited = 0; waited < 2000 && width != editor->getWidth(); waited += 50)
            runFor(50);
    }
    if (width != editor->getWidth())
        return "the editor did not take the width " + juce::String(width) + " (it stays "
               + juce::String(editor->getWidth()) + " pixels wide)";
    runFor(1000);

    const auto picture = user.capture(*editor);
    // Closed while still in its window, as a host closes it: the embedded view goes first.
    editor.reset();
    if (!picture.isValid())
        return "the editor's window could not be read";

    png.deleteFile();
    juce::FileOutputStream out(png);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(picture, out))
        return "could not write " + png.getFullPathName();
    return {};
}
