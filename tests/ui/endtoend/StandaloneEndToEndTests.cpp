// The stand-alone driven as a user drives it, through a real X server (xdotool), each case in a
// session of its own; the results are read from what the stand-alone saves when it closes.
#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELProcessorTestAudioStatics.h"
#include "core/ZELFileReplacement.h"
#include "core/ZELGlobalInfo.h"
#include "dsp/filter/ZELFilterModes.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "processor/ZELProcessorStateChunk.h"
#include "plugin/standalone/ZELStandaloneSettings.h"
#include "tests/support/GoldenImages.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/endtoend/EndToEndTest.h"
#include "tests/ui/endtoend/OwnJackServer.h"

#include <algorithm>
#include <climits>
#include <complex>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Info = ZELOrvelFilterNodeInfo;
using orveltest::namesIn;
using orveltest::waitUntil;

constexpr int mainViewWidth = 746, mainViewHeight = 431;

struct WindowGeometry
{
    juce::String id;
    juce::Rectangle<int> bounds;
};

class StandaloneEndToEnd : public orveltest::EndToEndTest
{
protected:
    void SetUp() override
    {
        if (! productHasEditor())
            GTEST_SKIP() << "Orvel Filter has no editor yet";

        EndToEndTest::SetUp();
    }

    void endPrograms() override
    {
        mStandalone.reset();
    }

    /** The stand-alone's main window, once it is shown; an empty id when it is not. */
    WindowGeometry findWindow()
    {
        const auto found = orveltest::BackgroundProcess::run ({ "xdotool", "search", "--onlyvisible", "--name", "^Orvel Filter$" },
                                                              getEnvironment());
        // JUCE may replace a window while it sets one up (a new title bar or border): the
        // newest is listed last.
        auto ids = juce::StringArray::fromLines (found.output.trim());
        ids.removeEmptyStrings();
        const auto id = ids[ids.size() - 1].trim();

        if (found.exitCode != 0 || id.isEmpty())
            return {};

        juce::StringPairArray values;
        for (const auto& line : juce::StringArray::fromLines (xdotool ({ "getwindowgeometry", "--shell", id })))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        return { id, { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                       values["HEIGHT"].getIntValue() } };
    }

    /** Starts the stand-alone and waits until its editor is shown and painted and, unless told
        otherwise, until it stands still (a case that plays audio has moving spectra, and no
        clicks to make). */
    void start (bool untilStill = true, const juce::StringPairArray& extraEnvironment = {})
    {
        step ("start the stand-alone");
        auto environment = getEnvironment();
        environment.addArray (extraEnvironment);
        mStandalone = std::make_unique<orveltest::BackgroundProcess> (juce::StringArray { ORVEL_STANDALONE_BINARY },
                                                                      environment,
                                                                      getArtifacts().getChildFile ("standalone.log"));
        ASSERT_TRUE (mStandalone->hasStarted());

        step ("wait for its window");
        ASSERT_TRUE (waitUntil ([this] { return findWindow().id.isNotEmpty() || mStandalone->waitForExit (0).has_value(); }, 60000));
        ASSERT_FALSE (mStandalone->waitForExit (0).has_value()) << mStandalone->getOutput();
        mWindow = findWindow();

        // The editor sits at the window's bottom, centred, inside the window's border; a fresh root on
        // this screen opens it at scale 1. What the window has beyond it stays when it resizes.
        mEditorSize = { mainViewWidth, mainViewHeight };
        mFrame = { mWindow.bounds.getWidth() - mainViewWidth, mWindow.bounds.getHeight() - mainViewHeight };
        ASSERT_GE (mFrame.x, 0) << mWindow.bounds.toString();
        ASSERT_GE (mFrame.y, mFrame.x / 2) << mWindow.bounds.toString();

        step ("wait for the editor to be painted");
        ASSERT_TRUE (waitUntil ([this]
        {
            const auto corner = editorPoint (1, 1);
            return orveltest::colourNear (getServer().getScreen().capture ({ corner.x, corner.y, 1, 1 }).getPixelAt (0, 0),
                                          ZELInterfaceDefines::Colors::MONO_900, 3);
        }, 60000));
        mWindow = findWindow();

        if (! untilStill)
            return;

        // A click that comes while the editor is still being set up may be lost: wait until
        // two looks at it a moment apart find the same picture.
        step ("wait for the editor to settle");
        juce::Image previous;
        ASSERT_TRUE (waitUntil ([&]
        {
            const auto origin = editorPoint (0, 0);
            auto now = getServer().getScreen().capture ({ origin.x, origin.y, mEditorSize.x, mEditorSize.y });
            const bool settled = previous.isValid() && orveltest::imagesNear (previous, now);
            previous = now;
            return settled;
        }, 60000));
    }

    /** Where a point of the unscaled main view lies on the screen. */
    juce::Point<int> editorPoint (double x, double y) const
    {
        const auto scale = mEditorSize.x / (double) mainViewWidth;
        const auto& window = mWindow.bounds;
        const int border = mFrame.x / 2;
        const juce::Point<int> origin (window.getX() + border, window.getBottom() - border - mEditorSize.y);
        return origin + juce::Point<double> (x * scale, y * scale).roundToInt();
    }

    juce::String at (juce::Point<int> p) const { return juce::String (p.x) + " " + juce::String (p.y); }

    /** The editor's size as the window's size shows it now. */
    juce::Point<int> editorSizeInWindow()
    {
        return findWindow().bounds.getBottomRight() - findWindow().bounds.getTopLeft() - mFrame;
    }

    /** Closes the window as a window manager does and waits for the stand-alone to save and end
        with the exit code given. The window is looked up anew (JUCE may have replaced it since
        it was found), and asked again now and then while the stand-alone is busy. */
    void close (int expectedExitCode = 0)
    {
        step ("close the window");
        std::optional<int> exitCode;

        for (int attempt = 0; attempt < 6 && ! exitCode.has_value(); ++attempt)
        {
            const auto window = findWindow();

            if (window.id.isNotEmpty())
                getServer().getScreen().requestClose ((unsigned long) window.id.getLargeIntValue());

            exitCode = mStandalone->waitForExit (15000);
        }

        ASSERT_TRUE (exitCode.has_value()) << "the stand-alone did not end after the close requests";
        EXPECT_EQ (*exitCode, expectedExitCode) << mStandalone->getOutput();
    }

    /** Sends SIGTERM, as a desktop session does at logout, and waits for the stand-alone to save
        and end. */
    void terminate()
    {
        step ("send SIGTERM");
        ASSERT_EQ (::kill (mStandalone->getPid(), SIGTERM), 0);
        const auto exitCode = mStandalone->waitForExit (30000);
        ASSERT_TRUE (exitCode.has_value()) << "the stand-alone did not end after SIGTERM";
        EXPECT_EQ (*exitCode, 0) << mStandalone->getOutput();
    }

    /** Our processor with the state the stand-alone saved ("filterState" in its settings). */
    std::unique_ptr<OrvelFilterAudioProcessor> readSavedState()
    {
        step ("read the saved state");
        juce::PropertiesFile::Options options;
        const juce::PropertiesFile settings (getHome().getChildFile (".config/Orvel Filter.settings"), options);
        juce::MemoryBlock chunk;
        EXPECT_TRUE (chunk.fromBase64Encoding (settings.getValue ("filterState"))) << "no filterState saved";

        juce::String reason;
        EXPECT_NE (ZELProcessorStateChunk::readStateXml (chunk.getData(), (int) chunk.getSize(), reason), nullptr) << reason;

        auto processor = std::make_unique<OrvelFilterAudioProcessor>();
        processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
        orveltest::pumpMessages (100);
        return processor;
    }

    /** Drags with the left button from one point by the offset, in steps. */
    void drag (juce::Point<int> from, juce::Point<int> by)
    {
        juce::StringArray arguments { "mousemove", at (from).upToFirstOccurrenceOf (" ", false, false),
                                      at (from).fromFirstOccurrenceOf (" ", false, false), "sleep", "0.3", "mousedown", "1" };
        constexpr int steps = 8;

        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + juce::Point<int> (by.x * i / steps, by.y * i / steps);
            arguments.addArray ({ "sleep", "0.05", "mousemove", juce::String (p.x), juce::String (p.y) });
        }

        arguments.addArray ({ "sleep", "0.2", "mouseup", "1", "sleep", "0.3" });
        xdotool (arguments);
    }

    /** Clicks a mode arrow the given number of times, one click at a time, each once the mode
        name shows the previous one's step, so a click that does not arrive fails as such. (One
        did now and then, until the editor watched for input left in Xlib's queue.) */
    void clickStepping (juce::Point<int> p, int times)
    {
        const auto topLeft = editorPoint (300, 36), bottomRight = editorPoint (450, 56);
        const juce::Rectangle<int> modeName (topLeft, bottomRight);
        auto picture = [&] { return getServer().getScreen().capture (modeName); };

        xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y), "sleep", "0.3" });

        for (int i = 1; i <= times; ++i)
        {
            const auto before = picture();
            xdotool ({ "click", "1" });
            ASSERT_TRUE (waitUntil ([&] { return ! orveltest::imagesNear (before, picture()); }, 20000))
                << "click " << i << " of " << times << " did not change the mode shown";
        }
    }

    double storedScaleFactor() const
    {
        return (double) readGlobalSettings()[ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR];
    }

    std::unique_ptr<orveltest::BackgroundProcess> mStandalone;
    WindowGeometry mWindow;
    juce::Point<int> mEditorSize, mFrame;
};

TEST_F (StandaloneEndToEnd, DraggingTheCutoffKnobDownLowersTheCutoff)
{
    const auto before = [] { OrvelFilterAudioProcessor fresh; return fresh.getParameters()[ZELOrvelFilterNode::CutoffSlot]->getValue(); }();

    ASSERT_NO_FATAL_FAILURE (start());
    step ("drag the cutoff knob down 92 px");
    drag (editorPoint (373, 297), { 0, 92 });
    ASSERT_NO_FATAL_FAILURE (close());

    const auto saved = readSavedState();
    step ("compare the cutoff with its default");
    const auto after = saved->getParameters()[ZELOrvelFilterNode::CutoffSlot]->getValue();
    EXPECT_NEAR (before - after, 0.497, 0.01) << "from " << before << " to " << after;
}

TEST_F (StandaloneEndToEnd, TypingIntoTheCutoffValueSetsTheCutoff)
{
    ASSERT_NO_FATAL_FAILURE (start());
    const juce::Rectangle<int> field (editorPoint (323, 333), editorPoint (423, 349));
    auto picture = [&]
    { return getServer().getScreen().capture (field); };

    step ("click the Cutoff value under the knob");
    // The pointer rests on the label first, as a user's does: it shows the value then.
    xdotool ({ "mousemove", juce::String (editorPoint (373, 341).x), juce::String (editorPoint (373, 341).y), "sleep", "0.5" });
    const auto before = picture();
    xdotool ({ "click", "1" });
    ASSERT_TRUE (waitUntil ([&]
                            { return ! orveltest::imagesNear (before, picture()); },
                            20000))
        << "no field opened";

    step ("type 500 and Return");
    xdotool ({ "type", "--delay", "80", "500" });
    xdotool ({ "key", "Return" });
    ASSERT_NO_FATAL_FAILURE (close());

    const auto saved = readSavedState();
    step ("read the cutoff");
    auto* cutoff = dynamic_cast<ZELParameter*> (saved->getParameters()[ZELOrvelFilterNode::CutoffSlot]);
    ASSERT_NE (cutoff, nullptr);
    EXPECT_NEAR (cutoff->getMappedValue(), 500.0f, 0.5f);
}

struct ModeStepCase
{
    const char* name;
    double arrowX;
    int clicks;
    int step; // +1 for the right arrow, -1 for the left
    friend void PrintTo (const ModeStepCase& c, std::ostream* os) { *os << c.name; }
};

/** The mode the arrows reach from the default mode after a number of steps: they walk the menu,
    whose sub-menus place the modes, wrapping at either end. */
int modeAfterSteps (int steps)
{
    std::vector<int> menuOrder;

    for (const auto* subMenu : ZELFilterModes::subMenus)
        for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
            if (std::strcmp (ZELFilterModes::modes[(size_t) mode].subMenu, subMenu) == 0)
                menuOrder.push_back (mode);

    const auto count = (int) menuOrder.size();
    const auto from = (int) (std::find (menuOrder.begin(), menuOrder.end(), ZELFilterModes::defaultMode) - menuOrder.begin());
    return menuOrder[(size_t) (((from + steps) % count + count) % count)];
}

class StandaloneModeArrows : public StandaloneEndToEnd, public ::testing::WithParamInterface<ModeStepCase> {};

TEST_P (StandaloneModeArrows, StepThroughTheModesWithTheirMappings)
{
    const auto& c = GetParam();
    const auto mode = modeAfterSteps (c.clicks * c.step);
    const auto& row = ZELFilterModes::modes[(size_t) mode];
    ASSERT_NO_FATAL_FAILURE (start());
    step ("click the mode arrow " + juce::String (c.clicks) + " times");
    ASSERT_NO_FATAL_FAILURE (clickStepping (editorPoint (c.arrowX, 46), c.clicks));
    ASSERT_NO_FATAL_FAILURE (close());

    const auto saved = readSavedState();
    step ("compare the mode and its mappings");
    const auto& tree = saved->getFilterNode()->getPropertyTree();
    EXPECT_EQ ((int) tree[Info::FilterModePropertyIdentifier], mode);
    EXPECT_EQ ((int) tree[Info::MorphCurrentMappingPropertyIdentifier], row.bipolarMorph ? 1 : 0);
    EXPECT_EQ ((int) tree[Info::NormResonanceCurrentMappingPropertyIdentifier], row.bipolarResonance ? 1 : 0);
}

// From the default mode: right into the phasers, and left past the first mode round to the last.
INSTANTIATE_TEST_SUITE_P (Cases, StandaloneModeArrows, ::testing::Values (
    ModeStepCase { "Right33", 452.0, 33, 1 },
    ModeStepCase { "Left19", 293.0, 19, -1 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (StandaloneEndToEnd, TheResizeCornerKeepsTheAspectRatioAndStoresTheScale)
{
    ASSERT_NO_FATAL_FAILURE (start());
    step ("drag the resize corner");
    drag (editorPoint (mainViewWidth - 4, mainViewHeight - 4), { 240, 60 });

    step ("wait for the window to follow and come to rest");
    // The window follows the drag in steps: the size is read once it has stayed the same for
    // half a second, not at the first step past the old width.
    juce::Point<int> editor;
    int unchangedPolls = 0;
    ASSERT_TRUE (waitUntil ([this, &editor, &unchangedPolls]
    {
        const auto now = editorSizeInWindow();
        unchangedPolls = now == editor ? unchangedPolls + 1 : 0;
        editor = now;
        return editor.x > mainViewWidth && unchangedPolls >= 10;
    }, 60000));
    EXPECT_NEAR (editor.x * (double) mainViewHeight / mainViewWidth, editor.y, 1.0) << "editor " << editor.toString();
    ASSERT_NO_FATAL_FAILURE (close());

    step ("read the stored factor");
    EXPECT_NEAR (storedScaleFactor(), editor.x / (double) mainViewWidth, 1.0e-9);
}

TEST_F (StandaloneEndToEnd, WindowSize125ChosenByKeyboardGives933By539)
{
    ASSERT_NO_FATAL_FAILURE (start());

    step ("open the settings menu");
    // A menu is a window of its own, larger than a tooltip. Under load a click can reach the
    // window before the button takes it: clicked again while no menu shows.
    auto menusShown = [this]
    {
        int count = 0;
        for (const auto& shown : getServer().getScreen().getShownWindowBounds())
            if (shown.getHeight() >= 100 && shown.getWidth() < 700)
                ++count;
        return count;
    };
    const auto settings = editorPoint (560, 13);
    bool opened = false;

    for (int attempt = 0; attempt < 3 && ! opened; ++attempt)
    {
        xdotool ({ "mousemove", juce::String (settings.x), juce::String (settings.y), "sleep", "0.3", "click", "1" });
        opened = waitUntil ([&] { return menusShown() > 0; }, 20000);
    }

    ASSERT_TRUE (opened) << "no menu opened";

    step ("choose Window size > 125% with the keyboard");
    xdotool ({ "key", "--delay", "150", "Down", "Down", "Down", "Down", "Down", "Right",
               "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return" });

    step ("wait for the window to follow");
    auto followed = [this] { return editorSizeInWindow() == juce::Point<int> (933, 539); };

    // Seen on a loaded machine: the item highlighted, the menu still open, the Return lost.
    if (! waitUntil (followed, 20000) && menusShown() > 0)
        xdotool ({ "key", "Return" });

    ASSERT_TRUE (waitUntil (followed, 40000)) << editorSizeInWindow().toString();
    ASSERT_NO_FATAL_FAILURE (close());

    step ("read the stored factor");
    EXPECT_EQ (storedScaleFactor(), 1.25) << "the factor chosen, not the width's";
}

//==============================================================================
// A damaged settings file, as a crash, a full disk or a hand edit leaves it, must not keep the
// stand-alone from starting (a length prefix of "-1." once aborted it at every start): it is
// logged, kept aside as "Orvel Filter.settings.bad", and the stand-alone opens with its defaults
// and saves a readable state again when it closes.
struct DamagedSettings
{
    const char* name;
    std::function<void (const juce::File& settingsFile)> write;
    const char* logged; // what the log line names
    friend void PrintTo (const DamagedSettings& c, std::ostream* os) { *os << c.name; }
};

class StandaloneDamagedSettings : public StandaloneEndToEnd
    , public ::testing::WithParamInterface<DamagedSettings>
{
};

TEST_P (StandaloneDamagedSettings, StartsWithItsDefaultsAndKeepsTheDamageAside)
{
    const auto settingsFile = getHome().getChildFile (".config/Orvel Filter.settings");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    GetParam().write (settingsFile);
    const auto damaged = settingsFile.loadFileAsString();

    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_NO_FATAL_FAILURE (close());

    step ("read what was kept aside and logged");
    EXPECT_EQ (ZELFileReplacement::keptAsideFile (settingsFile).loadFileAsString(), damaged);
    const auto log = getRoot().getChildFile ("Orvel Filter/Logs/Orvel Filter.log").loadFileAsString();
    EXPECT_EQ (log.indexOf (GetParam().logged), log.lastIndexOf (GetParam().logged)) << "logged more than once";
    EXPECT_TRUE (log.contains (GetParam().logged)) << log;

    const auto processor = readSavedState();

    for (auto* parameter : processor->getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
}

void writeStateWithANegativeLength (const juce::File& file)
{
    juce::PropertiesFile settings (file, {});
    settings.setValue ("filterState", "-1.");
    settings.save();
}

void writeUnreadableFile (const juce::File& file)
{
    orveltest::writeTextFile (file, orveltest::nestedElements (100000));
}

INSTANTIATE_TEST_SUITE_P (Cases, StandaloneDamagedSettings,
                          ::testing::Values (DamagedSettings { "SavedStateWithANegativeLength", writeStateWithANegativeLength,
                                                               "saved value \"filterState\" was not read" },
                                             DamagedSettings { "UnreadableFile", writeUnreadableFile, "stand-alone's settings file" }));

//==============================================================================
// A save of the settings file killed in its write (a crash, or a session that kills the
// stand-alone) leaves the file as it was and a temporary beside it: the next start removes that
// temporary, and the file its close saves stays alone in the folder.
TEST_F (StandaloneEndToEnd, ASettingsSaveKilledInItsWriteLeavesNoTemporaryAfterTheNextStart)
{
    const auto config = getHome().getChildFile (".config");
    const auto settingsFile = config.getChildFile ("Orvel Filter.settings");
    ASSERT_TRUE (config.createDirectory());

    {
        juce::PropertiesFile earlier (settingsFile, {});
        earlier.setValue ("lastStateFile", getHome().getChildFile ("state.bin").getFullPathName());
        ASSERT_TRUE (earlier.save());
    }

    const auto before = settingsFile.loadFileAsString();
    char resolved[PATH_MAX];
    ASSERT_NE (::realpath (config.getFullPathName().toRawUTF8(), resolved), nullptr);
    juce::StringPairArray killedInItsSave;
    killedInItsSave.set ("LD_PRELOAD", ORVEL_KILL_IN_WRITE_PROBE);
    killedInItsSave.set ("ORVEL_KILL_IN_WRITE_FOLDER", resolved);

    ASSERT_NO_FATAL_FAILURE (start (true, killedInItsSave));
    ASSERT_NO_FATAL_FAILURE (close (128 + SIGKILL));

    step ("look at what the killed save left");
    EXPECT_EQ (settingsFile.loadFileAsString(), before) << "the file was half-written";
    ASSERT_NE (namesIn (config), "Orvel Filter.settings") << "no temporary was left: the kill missed the save";

    ASSERT_NO_FATAL_FAILURE (start());
    step ("look for the temporary after the start");
    EXPECT_EQ (namesIn (config), "Orvel Filter.settings");

    ASSERT_NO_FATAL_FAILURE (close());
    step ("look for temporaries after the close");
    EXPECT_EQ (namesIn (config), "Orvel Filter.settings");
    readSavedState();
}

//==============================================================================
// The stand-alone on a JACK server (PipeWire's JACK is the same to it), with JACK chosen in its
// saved audio setup as the Settings dialog saves it. It plays the development test sample in
// place of its (muted) input, so what it sends out is known: its output ports must carry what
// the filter makes of that sample, not silence, and the choice must outlive a start without the
// server.
constexpr double lowTone = 200.0, highTone = 8000.0, toneAmplitude = 0.25;

/** A second of two tones of whole cycles at the server's rate (the loop has no seam), the same
    in both channels. */
juce::File writeTwoTones (const juce::File& file)
{
    constexpr int rate = orveltest::OwnJackServer::sampleRate;
    juce::AudioBuffer<float> tones (2, rate);

    for (int i = 0; i < rate; ++i)
    {
        const auto radians = juce::MathConstants<double>::twoPi * i / rate; // a 1 Hz tone's phase
        const auto value = (float) (toneAmplitude * (std::sin (lowTone * radians) + std::sin (highTone * radians)));
        tones.setSample (0, i, value);
        tones.setSample (1, i, value);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 32, {}, 0));

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tones, 0, tones.getNumSamples()))
        ADD_FAILURE() << "could not write " << file.getFullPathName();

    return file;
}

/** The amplitude of a tone in a channel's last two seconds: the median of its amplitudes in each
    tenth of a second (whole cycles of both tones). On a busy machine a JACK client can miss a
    cycle (an xrun: the server's log says "was not finished"); the block it missed breaks the
    tones' phase in the tenth it falls in, and leaves the others as they were. */
double toneLevel (const float* samples, int numSamples, double frequency)
{
    constexpr int rate = orveltest::OwnJackServer::sampleRate, tenth = rate / 10;
    std::vector<double> levels;

    for (int start = std::max (0, numSamples - 2 * rate); start + tenth <= numSamples; start += tenth)
    {
        std::complex<double> sum;

        for (int i = start; i < start + tenth; ++i)
            sum += (double) samples[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * i / rate);

        levels.push_back (2.0 * std::abs (sum) / tenth);
    }

    if (levels.empty())
        return 0.0;

    std::nth_element (levels.begin(), levels.begin() + (std::ptrdiff_t) levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

struct ToneLevels
{
    double low = 0.0, high = 0.0;
};

ToneLevels toneLevels (const juce::AudioBuffer<float>& audio, int channel)
{
    const auto* samples = audio.getReadPointer (channel);
    return { toneLevel (samples, audio.getNumSamples(), lowTone), toneLevel (samples, audio.getNumSamples(), highTone) };
}

/** Whether ALSA has a sound card to open (the stand-alone then opens it when JACK is missing). */
bool machineHasSoundCard()
{
    return ! juce::File ("/dev/snd").findChildFiles (juce::File::findFiles, false, "pcm*").isEmpty();
}

juce::String toString (const ToneLevels& levels)
{
    return juce::String (juce::Decibels::gainToDecibels (levels.low), 2) + " dB at " + juce::String (lowTone) + " Hz, "
           + juce::String (juce::Decibels::gainToDecibels (levels.high), 2) + " dB at " + juce::String (highTone) + " Hz";
}

/** What the filter makes of the tones with its default state, as the stand-alone runs it: a
    processor of our own fed them in blocks of the server's size for about three seconds. */
ToneLevels filteredToneLevels (const juce::File& tonesFile)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (tonesFile), true));
    juce::AudioBuffer<float> tones (2, (int) reader->lengthInSamples);
    reader->read (&tones, 0, tones.getNumSamples(), 0, true, true);

    constexpr int rate = orveltest::OwnJackServer::sampleRate, block = orveltest::OwnJackServer::blockSize;
    OrvelFilterAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> output (2, 3 * rate / block * block), buffer (2, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
                buffer.setSample (channel, i, tones.getSample (channel, (start + i) % tones.getNumSamples()));

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, buffer, channel, 0, block);
    }

    processor.releaseResources();
    return toneLevels (output, 0);
}

/** JACK in the stand-alone's saved audio setup, the server's own ports for its input and output,
    as the Settings dialog leaves it. */
void writeJackChoice (const juce::File& settingsFile)
{
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    juce::PropertiesFile settings (settingsFile, {});
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    setup.setAttribute ("audioInputDeviceName", "system");
    setup.setAttribute ("audioDeviceRate", (double) orveltest::OwnJackServer::sampleRate);
    settings.setValue ("audioSetup", &setup);
    ASSERT_TRUE (settings.save());
}

class StandaloneOnJack : public StandaloneEndToEnd
{
protected:
    /** The server outlives the stand-alone, which a failure leaves running until here. */
    void endPrograms() override
    {
        StandaloneEndToEnd::endPrograms();
        mJack.reset();
    }

    juce::File getSettingsFile() const { return getHome().getChildFile (".config/Orvel Filter.settings"); }

    void chooseJack() { ASSERT_NO_FATAL_FAILURE (writeJackChoice (getSettingsFile())); }

    /** The development switch that plays the sample file in place of the input, on, with the
        file named, in the global settings. */
    void playTestSample (const juce::File& sample)
    {
        juce::ValueTree globalSettings (ZELGlobalInfo::GLOBAL_INFO);
        globalSettings.setProperty (ZELGlobalInfoDefines::DEV_FEATURES_MODE, true, nullptr);
        globalSettings.setProperty (ZELProcessorTestAudioStatics::STANDALONE_TEST_SAMPLE_PATH_ID, sample.getFullPathName(), nullptr);
        juce::ValueTree devFeatures (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE);
        devFeatures.setProperty (ZELProcessorTestAudioStatics::PLAY_STANDALONE_TEST_SAMPLE_ID, true, nullptr);
        globalSettings.appendChild (devFeatures, nullptr);

        const auto file = getRoot().getChildFile ("Orvel Filter/global.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (globalSettings.toXmlString()));
    }

    /** An attribute of the audio setup the stand-alone saved when it closed; empty when it
        saved none. */
    juce::String savedSetup (const char* attribute) const
    {
        juce::PropertiesFile settings (getSettingsFile(), {});
        const auto setup = settings.getXmlValue ("audioSetup");
        return setup != nullptr ? setup->getStringAttribute (attribute) : juce::String();
    }

    /** The device type of the audio setup the stand-alone saved when it closed. */
    juce::String savedDeviceType() const { return savedSetup ("deviceType"); }

    /** Whether the stand-alone's outputs are its JACK ports, played into the server's outputs. */
    bool outputsConnected() const
    {
        // jack_lsp -c lists each port with the ports it is connected to below it, indented.
        const auto listing = mJack->listPorts ({ "-c" });
        return listing.contains ("Orvel Filter:out_1\n   system:playback_1") && listing.contains ("Orvel Filter:out_2\n   system:playback_2");
    }

    void expectNothingKeptAside() const
    {
        EXPECT_FALSE (ZELFileReplacement::keptAsideFile (getSettingsFile()).exists()) << "the settings were refused";
    }

    /** How many pixels of the notice's colour the band at the top of the response display holds,
        where it says that no audio device is open (none without the notice); the band is kept
        with the test's captures. */
    int noDeviceNoticePixels (const juce::String& captureName)
    {
        const juce::Rectangle<int> band (editorPoint (190, 56), editorPoint (560, 78));
        const auto picture = getServer().getScreen().capture (band);
        orveltest::writePng (picture, getArtifacts().getChildFile (captureName + ".png"));
        int count = 0;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                count += orveltest::colourNear (picture.getPixelAt (x, y), ZELInterfaceDefines::Colors::MONO_300, 6) ? 1 : 0;

        return count;
    }

    std::unique_ptr<orveltest::OwnJackServer> mJack;
};

TEST_F (StandaloneOnJack, ItsOutputPortsCarryTheFilteredTestSampleUntilTheServerStops)
{
    step ("start a JACK server of the test's own");
    mJack = std::make_unique<orveltest::OwnJackServer> (getArtifacts());
    const auto& jack = *mJack;
    ASSERT_TRUE (jack.getFailure().isEmpty()) << jack.getFailure();

    const auto tones = writeTwoTones (getHome().getChildFile ("two-tones.wav"));
    ASSERT_NO_FATAL_FAILURE (playTestSample (tones));
    ASSERT_NO_FATAL_FAILURE (chooseJack());
    ASSERT_NO_FATAL_FAILURE (start (false));

    step ("wait for its ports, played into the server's outputs");
    const juce::StringArray outputs { "Orvel Filter:out_1", "Orvel Filter:out_2" };
    ASSERT_TRUE (waitUntil ([this]
                            { return outputsConnected(); },
                            30000))
        << jack.listPorts ({ "-c" });
    EXPECT_EQ (noDeviceNoticePixels ("display-top-with-jack"), 0) << "the display says that no audio device is open";

    step ("record its outputs for 3 s");
    const auto capture = getArtifacts().getChildFile ("capture.wav");
    juce::String recorderOutput;
    ASSERT_TRUE (jack.record (outputs, 3, capture, recorderOutput)) << recorderOutput;

    step ("compare the recording with the filter's own output");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (capture), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->numChannels, 2u);
    ASSERT_EQ (reader->sampleRate, (double) orveltest::OwnJackServer::sampleRate);
    juce::AudioBuffer<float> recorded (2, (int) reader->lengthInSamples);
    reader->read (&recorded, 0, recorded.getNumSamples(), 0, true, true);
    ASSERT_GE (recorded.getNumSamples(), 2 * orveltest::OwnJackServer::sampleRate);

    const auto expected = filteredToneLevels (tones);
    const auto toDb = [] (double gain)
    { return juce::Decibels::gainToDecibels (gain, -200.0); };

    // The filter must tell the tones apart, or a recording of the unfiltered sample would pass.
    ASSERT_GT (std::abs ((toDb (expected.low) - toDb (expected.high))), 12.0) << toString (expected).toStdString();

    // The clients' missed cycles the server logged, for a failure's message.
    const auto serverLog = getArtifacts().getChildFile ("jackd.log").loadFileAsString();
    int xruns = 0;

    for (int at = serverLog.indexOf ("was not finished"); at >= 0; at = serverLog.indexOf (at + 1, "was not finished"))
        ++xruns;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto levels = toneLevels (recorded, channel);
        SCOPED_TRACE ("channel " + std::to_string (channel + 1) + ": " + toString (levels).toStdString() + ", the filter's own: "
                      + toString (expected).toStdString() + "; missed cycles in the server's log: " + std::to_string (xruns));
        EXPECT_NEAR (toDb (levels.low), toDb (expected.low), 0.5);
        EXPECT_NEAR (toDb (levels.high), toDb (expected.high), 0.5);
    }

    // JACK tells its clients on a thread of its own that the server went away; the stand-alone
    // goes on without audio and still saves its settings.
    step ("stop the server while the stand-alone runs");
    mJack.reset();
    ASSERT_FALSE (mStandalone->waitForExit (2000).has_value()) << "the stand-alone ended with the server: " << mStandalone->getOutput();

    ASSERT_NO_FATAL_FAILURE (close());
    step ("read the saved audio setup");
    EXPECT_EQ (savedDeviceType(), "JACK");
    expectNothingKeptAside();
}

TEST_F (StandaloneOnJack, WithoutTheServerItRunsWithoutAudioAndKeepsTheChoice)
{
    // No server runs under the test's name: the stand-alone finds no JACK, and on a machine
    // without a sound card (CI's) no ALSA device either.
    ASSERT_NO_FATAL_FAILURE (chooseJack());
    ASSERT_NO_FATAL_FAILURE (start());

    if (! machineHasSoundCard())
    {
        step ("look for the notice that no audio device is open");
        EXPECT_GT (noDeviceNoticePixels ("display-top-without-jack"), 100) << "the display does not say why nothing plays";
    }

    ASSERT_NO_FATAL_FAILURE (close());

    step ("read the saved audio setup");
    EXPECT_EQ (savedDeviceType(), "JACK") << "the choice is kept for a start with the server";
    expectNothingKeptAside();
}

// A start on a JACK server with or without a choice saved: the stand-alone saves the device it
// ran on, chosen or not, and its sound, and the next start opens that device again with that
// sound. With nothing chosen it opens the first type that has devices, ALSA on a machine with a
// sound card: there the rows without a choice skip. SIGTERM, which a desktop session sends at
// logout, saves both as the window's close does.
struct JackStartCase
{
    const char* name;
    void (*writeSettings) (const juce::File& settingsFile); // before the first start; none when null
    bool chosen;
    bool firstChangedAndTerminated = false; // the first run steps the mode on and is ended by SIGTERM
    friend void PrintTo (const JackStartCase& c, std::ostream* os) { *os << c.name; }
};

/** The settings of a build that saved no device it opened by itself. */
void writeEmptyAudioSetup (const juce::File& settingsFile)
{
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    juce::PropertiesFile settings (settingsFile, {});
    settings.setValue ("audioSetup", "");
    ASSERT_TRUE (settings.save());
}

class StandaloneOnJackStarts : public StandaloneOnJack
    , public ::testing::WithParamInterface<JackStartCase>
{
};

TEST_P (StandaloneOnJackStarts, SaveTheDeviceTheyRanOnAndOpenItAgain)
{
    const auto& c = GetParam();

    if (! c.chosen && machineHasSoundCard())
        GTEST_SKIP() << "with nothing chosen the stand-alone opens this machine's sound card";

    step ("start a JACK server of the test's own");
    mJack = std::make_unique<orveltest::OwnJackServer> (getArtifacts());
    ASSERT_TRUE (mJack->getFailure().isEmpty()) << mJack->getFailure();

    if (c.writeSettings != nullptr)
    {
        ASSERT_NO_FATAL_FAILURE (c.writeSettings (getSettingsFile()));
    }

    const auto mode = c.firstChangedAndTerminated ? modeAfterSteps (1) : ZELFilterModes::defaultMode;

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "the first start" : "the next start");
        const bool changeAndTerminate = c.firstChangedAndTerminated && run == 0;
        ASSERT_NO_FATAL_FAILURE (start (changeAndTerminate)); // a click needs the editor settled

        step ("wait for its ports, played into the server's outputs");
        ASSERT_TRUE (waitUntil ([this]
                                { return outputsConnected(); },
                                30000))
            << mJack->listPorts ({ "-c" });

        if (changeAndTerminate)
        {
            step ("step the mode on");
            ASSERT_NO_FATAL_FAILURE (clickStepping (editorPoint (452, 46), 1));
            ASSERT_NO_FATAL_FAILURE (terminate());
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE (close());
        }

        step ("read the saved audio setup");
        EXPECT_EQ (savedDeviceType().toStdString(), "JACK");
        EXPECT_EQ (savedSetup ("audioOutputDeviceName").toStdString(), "system");

        const auto saved = readSavedState();
        step ("read the saved mode");
        EXPECT_EQ ((int) saved->getFilterNode()->getPropertyTree()[Info::FilterModePropertyIdentifier], mode);
    }

    expectNothingKeptAside();
}

INSTANTIATE_TEST_SUITE_P (Cases, StandaloneOnJackStarts,
                          ::testing::Values (JackStartCase { "JackChosen", writeJackChoice, true },
                                             JackStartCase { "NothingSaved", nullptr, false },
                                             JackStartCase { "AnEmptySetupSaved", writeEmptyAudioSetup, false },
                                             JackStartCase { "NothingSavedEndedBySigterm", nullptr, false, true }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace
