#include "host/EditorScreenshot.h"
#include "constants/ZELGlobalInfoDefines.h"
#include "host/EditorWindow.h"
#include "host/HostError.h"
#include "host/HostFiles.h"
#include "host/RealTimePlayer.h"
#include "host/StopSignals.h"
#include "host/ThreadCpuTimes.h"
#include "host/XScreen.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELGlobalInfo.h"

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace orvelhost
{
namespace
{
// The main view's unscaled size, in whose coordinates the click targets lie.
constexpr double mainViewWidth = 746.0;
constexpr double mainViewHeight = 431.0;

/** Where --open clicks, in the unscaled main view. */
juce::Point<double> openTargetPosition (const juce::String& target)
{
    if (target == "issues")   return { 242.0, 13.0 };
    if (target == "settings") return { 560.0, 13.0 };
    return { 373.0, 46.0 };   // the mode dropdown
}

/** Runs the message loop for the time; a stop asked for by a signal ends it early. */
void runMessageLoop (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end; now = juce::Time::getMillisecondCounterHiRes())
    {
        StopSignals::throwIfStopRequested();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, (int) std::ceil (juce::jmin (20.0, end - now))));
    }

    StopSignals::throwIfStopRequested();
}

double framesToMilliseconds (int frames)
{
    return frames * 1000.0 / 60.0;
}

/** The stored factor the editor reads when it opens (every creation reloads the global
    settings), written through our own instance in this process so that the file keeps its form. */
void storeEditorScale (HostedPlugin& plugin, const ParameterBinding& binding, double scale)
{
    auto* ours = dynamic_cast<OrvelFilterAudioProcessor*> (binding.getOurProcessor());

    if (! plugin.isOrvelFilter() || ours == nullptr || ours->getGlobalInfo() == nullptr)
        throw HostError ("--scale applies to Orvel Filter only");

    ours->getGlobalInfo()->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, scale);
    ours->getGlobalInfo()->saveToDisk();
}

/** A plug-in whose hasEditor is true may still give this host none (an LV2 plug-in whose
    only editor is for another window system). */
struct NoEditor {};

std::unique_ptr<EditorWindow> openEditor (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
        throw NoEditor();

    return std::make_unique<EditorWindow> (std::move (editor));
}

void printThreadsAfterClose()
{
    const auto threads = ThreadCpuTimes::now().threads;
    int analyzers = 0;

    for (const auto& entry : threads)
        if (entry.second.name == "Analyzer")
            ++analyzers;

    std::cout << "closed: threads " << threads.size() << " analyzers " << analyzers << std::endl;
}

/** Clicks the target open from a tool thread (a menu runs a modal loop on the message thread,
    which this thread keeps running meanwhile), captures the editor with whatever opened, then
    closes it with Escape. */
juce::Image captureWithOpened (XScreen& screen, const EditorWindow& window, const juce::String& target, int frames)
{
    const auto editorArea = window.getScreenBounds();
    const auto scale = editorArea.getWidth() / mainViewWidth;
    const auto click = editorArea.getTopLeft() + (openTargetPosition (target) * scale).roundToInt();

    std::atomic<bool> finished { false };
    juce::Image captured;
    std::string failure;

    std::thread tool ([&]
    {
        try
        {
            const auto shownBefore = screen.getShownWindowBounds().size();
            screen.click (click);

            // A menu is a window of its own; the issue pop-up lies inside the editor.
            for (int waited = 0; waited < 2000 && screen.getShownWindowBounds().size() <= shownBefore; waited += 20)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));

            std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (framesToMilliseconds (frames)));

            auto area = editorArea;
            for (const auto& shown : screen.getShownWindowBounds())
                area = area.getUnion (shown);

            captured = screen.capture (area);
        }
        catch (const std::exception& error)
        {
            failure = error.what();
        }

        screen.pressKey (XK_Escape);
        finished = true;
    });

    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    tool.join();

    if (! failure.empty())
        throw HostError (failure);

    runMessageLoop (framesToMilliseconds (2));
    return captured;
}

void writePng (const juce::File& file, const juce::Image& image)
{
    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        throw HostError ("could not encode the screenshot");

    if (! file.getParentDirectory().createDirectory())
        throw HostError ("could not write " + file.getFullPathName().toStdString() + ": no folder for it");

    HostFiles::writeFileAtomically (file, png.getMemoryBlock());
}
} // namespace

namespace
{
int screenshot (HostedPlugin& plugin, const ParameterBinding& binding, const HostOptions& options,
                juce::AudioBuffer<float> input, double sampleRate)
{
    auto& instance = plugin.getInstance();

    // Our connection interns the atoms JUCE only looks up, so it comes before anything makes
    // the plug-in open its display; asking a VST3 plug-in whether it has an editor already does
    // (JUCE's host makes a view to find out). Without a display, a plug-in without an editor
    // is told as such all the same.
    std::unique_ptr<XScreen> connection;
    std::string noDisplay;

    try
    {
        connection = std::make_unique<XScreen>();
    }
    catch (const HostError& error)
    {
        noDisplay = error.what();
    }

    if (! instance.hasEditor())
        throw NoEditor();

    if (connection == nullptr)
        throw HostError (noDisplay);

    auto& screen = *connection;

    if (options.editorScale > 0.0)
        storeEditorScale (plugin, binding, options.editorScale);

    const auto offEditor = screen.getBounds().getBottomRight() - juce::Point<int> (1, 1);
    screen.movePointer (offEditor);

    const RealTimePlayer player (instance, std::move (input), sampleRate, options.blockSize);

    for (int i = 0; i < options.reopenCount; ++i)
    {
        {
            const auto window = openEditor (instance);
            runMessageLoop (framesToMilliseconds (options.frames));
        }

        runMessageLoop (200.0);
        printThreadsAfterClose();
    }

    const auto window = openEditor (instance);

    if (options.editorWidth > 0)
        window->getEditor().setSize (options.editorWidth,
                                     juce::roundToInt (options.editorWidth * mainViewHeight / mainViewWidth));

    runMessageLoop (framesToMilliseconds (options.frames));

    juce::Image image;

    if (options.openTarget.isNotEmpty())
    {
        image = captureWithOpened (screen, *window, options.openTarget, options.frames);
    }
    else
    {
        screen.movePointer (offEditor);
        image = screen.capture (window->getScreenBounds());
    }

    writePng (options.output, image);
    std::cout << "editor: " << window->getEditor().getWidth() << "x" << window->getEditor().getHeight() << std::endl;
    return 0;
}
} // namespace

int takeEditorScreenshot (HostedPlugin& plugin, const ParameterBinding& binding, const HostOptions& options,
                          juce::AudioBuffer<float> input, double sampleRate)
{
    try
    {
        return screenshot (plugin, binding, options, std::move (input), sampleRate);
    }
    catch (const NoEditor&)
    {
        std::cerr << "error: " << plugin.getDescription().name << " has no editor" << std::endl;
        return 1;
    }
}
} // namespace orvelhost
