// Analytics: the event body and its environment keys, the session funnel's life, its scores,
// activity reported off the message thread, and a posted completion outliving its manager.
#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELSessionInfoDefines.h"
#include "graph/ZELNeutralProcessor.h"
#include "core/ZELPresetManagerInterface.h"
#include "services/ZELAnalyticsManager.h"
#include "services/ZELHttpTransport.h"
#include "services/ZELSessionFunnel.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ServiceTestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace Ids = ZELOnlineServicesDefines;
using orveltest::HttpReply;

/** A bare processor with two host parameters and an editor that can be opened. */
struct BareProcessor : ZELNeutralProcessor<juce::AudioProcessor>
{
    BareProcessor()
    {
        // first is kept so the gesture test can drive it; the second parameter is never read back.
        addParameter (first = new juce::AudioParameterFloat ("first", "First", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat ("second", "Second", 0.0f, 1.0f, 0.5f));
    }

    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p) : AudioProcessorEditor (p) {}
        void paint (juce::Graphics&) override {}
    };

    const juce::String getName() const override { return "Bare"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // The editor is made only on request; openEditor keeps it, so getActiveEditor is not null
    // while it lives.
    juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }
    bool hasEditor() const override { return true; }

    juce::AudioParameterFloat* first = nullptr;
};

/** The preset record the analytics read while a saved state is applied. */
struct PresetManagerDouble : ZELPresetManagerInterface
{
    explicit PresetManagerDouble (ZELProcessorInterface* p) : info (p) {}
    ZELPresetActions* getPresetActions() override { return nullptr; }
    ZELDiskPresetTags* getPresetTags() override { return nullptr; }
    ZELDiskPresetFavorites* getPresetFavorites() override { return nullptr; }
    ZELSubPresetActions* getSubPresetActions() override { return nullptr; }
    ZELPresetPacks* getPresetPacks() override { return nullptr; }
    // Only the current-preset record is served; the restore tests set its version before posting
    // the load check.
    ZELCurrentPresetInfo* getCurrentPresetInfo() override { return &info; }
    ZELCurrentPresetInfo info;
};

class Analytics : public ::testing::Test
{
protected:
    Analytics()
    {
        // The processor is connected to the bare plugin and the preset double before the manager
        // is built, and the manager is then published on the processor.
        processor.processor = &bare;
        processor.presetManager = &presets;
        analytics = std::make_unique<ZELAnalyticsManager> (&processor);
        processor.analyticsManager = analytics.get();
    }

    ~Analytics() override
    {
        // The editor goes first. Then the processor forgets the manager before it is destroyed,
        // and the test waits for the processor to go idle so the members can be torn down after
        // that.
        editor.reset();
        processor.analyticsManager = nullptr;
        analytics.reset();
        processor.waitUntilIdle();
    }

    orveltest::ScopedVarnockRoot root;
    HttpReply reply = HttpReply::json ("{}");   // before the server, which reads it until it stops
    orveltest::LocalHttpServer server { [this] (const orveltest::HttpRequestRecord&) { return reply; } };
    // Points the events address at the local server, so every post lands there; the offline test
    // at the end runs without this setting.
    orveltest::ScopedEnvironmentVariable events { "VARNOCK_EVENTS_URL", server.getBaseUrl() };
    BareProcessor bare;
    orveltest::ServiceTestProcessor processor;
    PresetManagerDouble presets { &processor };
    std::unique_ptr<ZELAnalyticsManager> analytics;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    void openEditor() { editor.reset (bare.createEditorIfNeeded()); }

    void setNewSession (bool isNew)
    {
        processor.sessionInfo->mSessionTree.setProperty (ZELSessionInfoDefines::IsNewSession, isNew, nullptr);
    }

    // When the flag is not set, the session reads as not new.
    bool isNewSession() { return (bool) processor.sessionInfo->mSessionTree.getProperty (ZELSessionInfoDefines::IsNewSession, false); }

    /** The posted events, as JSON, in arrival order. */
    std::vector<nlohmann::json> postedEvents (int expected)
    {
        // Waits for the request count and then for the processor to go idle. Parsing without
        // exceptions turns a bad body into a discarded value, which eventNamed skips because it is
        // not an object.
        EXPECT_TRUE (server.waitForNumRequests (expected));
        processor.waitUntilIdle();
        std::vector<nlohmann::json> bodies;

        for (const auto& request : server.getRequests())
            bodies.push_back (nlohmann::json::parse (request.body.toStdString(), nullptr, false));

        return bodies;
    }

    /** The one posted event of that name. Events go out on pool threads side by side, so their
        order of arrival says nothing. */
    static nlohmann::json eventNamed (const std::vector<nlohmann::json>& bodies, const char* name)
    {
        std::vector<nlohmann::json> found;

        for (const auto& body : bodies)
            if (body.is_object() && body.value ("event_name", "") == name)
                found.push_back (body);

        EXPECT_EQ (found.size(), 1u) << name;
        // Returns null after the failed expectation, so a missing event shows up as mismatched
        // fields instead of a crash.
        return found.empty() ? nlohmann::json() : found.front();
    }
};

TEST_F (Analytics, AnEventIsOneCompactPostWithTheEnvironmentKeysFilledIn)
{
    // With LC_ALL and LC_IDENTIFICATION empty, LANG de_AT is the locale that applies, which is why
    // region is expected to be AT.
    const orveltest::ScopedEnvironmentVariable locale { "LANG", "de_AT.UTF-8" };
    const orveltest::ScopedEnvironmentVariable all { "LC_ALL", "" };
    const orveltest::ScopedEnvironmentVariable identification { "LC_IDENTIFICATION", "" };
    // Only a plugin made while the type is set gets the LV2 wrapper; resetting it right away keeps
    // later processors untagged.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    BareProcessor lv2;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.processor = &lv2;
    orveltest::BusRecorder recorder (&processor, { Ids::NETWORKING_REQUESTS_STARTED });

    // The caller's product_version of 0.0.1 is replaced by the manager's own 1.4.0, while other
    // keys such as z pass through unchanged.
    analytics->sendEvent ("test_event", ZELJsonWrap (nlohmann::json { { "product_version", "0.0.1" }, { "z", 1 } }));

    ASSERT_TRUE (server.waitForNumRequests (1));
    processor.waitUntilIdle();
    const auto request = server.getRequests()[0];

    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.path, "/api/v2/events");
    EXPECT_EQ (request.headers["Content-Type"], "application/json");
    // The default nlohmann object keeps keys sorted, so event_json comes before event_name and
    // cpu_model is the first key inside it.
    EXPECT_TRUE (request.body.startsWith ("{\"event_json\":{\"cpu_model\":"));
    const auto body = nlohmann::json::parse (request.body.toStdString());
    // A dump with no indent is compact and sorted, so the equality shows the body was sent exactly
    // that way.
    EXPECT_EQ (request.body.toStdString(), body.dump());   // compact: no blank between tokens

    const auto& payload = body["event_json"];
    EXPECT_EQ (body["event_name"], "test_event");
    EXPECT_EQ (payload["product_version"], "1.4.0");
    EXPECT_EQ (payload["product_identifier"], "orvel-filter");
    EXPECT_EQ (payload["z"], 1);
    EXPECT_EQ (payload["region"], "AT");
    EXPECT_EQ (payload["wrapper_type"], "LV2");
    EXPECT_EQ (payload["cpu_model"], juce::SystemStats::getCpuModel().toStdString());
    // rfind from position 0 returning 0 means the operating system name starts with "Linux".
    EXPECT_EQ (payload["operating_system"].get<std::string>().rfind ("Linux", 0), 0u);
    EXPECT_FALSE (payload["host_app"].get<std::string>().empty());

    // Silent, and its outcome never touches the online state.
    EXPECT_EQ (recorder.count (Ids::NETWORKING_REQUESTS_STARTED), 0);
    EXPECT_FALSE (processor.requestManager->connectionStatusInitialized());
    // Restored before lv2, a local, goes out of scope, so the processor never points at a
    // destroyed plugin.
    processor.processor = &bare;
}

TEST_F (Analytics, AFailedEventLeavesTheOnlineStateAlone)
{
    // A 500 reply; the failed post must still leave the connection status uninitialised.
    reply = HttpReply::withStatus (500);
    analytics->sendEvent ("test_event", ZELJsonWrap (nlohmann::json::object()));
    postedEvents (1);
    EXPECT_FALSE (processor.requestManager->connectionStatusInitialized());
}

TEST_F (Analytics, TheFirstActivityOfANewSessionStartsOneFunnel)
{
    // A fresh session counts as new, so its first activity starts a funnel, counts the load and
    // clears the new flag.
    analytics->pushSessionEvent (ZELEventTypes::PresetLoaded);
    auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    EXPECT_EQ (funnel->mPresetsLoaded, 1);
    EXPECT_FALSE (isNewSession());

    const auto bodies = postedEvents (1);
    ASSERT_EQ (bodies.size(), 1u);
    EXPECT_EQ (bodies[0]["event_name"], "v3_session_start");
    const auto& start = bodies[0]["event_json"];
    // The start event is taken before the load is counted, so it shows zero loads and an exit
    // point that is not yet set.
    EXPECT_EQ (start["presets_loaded"], 0);
    EXPECT_EQ (start["exit_point"], "Uninitialized");
    EXPECT_EQ (start["entry_point"], "ProductOpened");
    EXPECT_EQ (start["plugin_destroyed"], false);
    EXPECT_EQ (start["creation_success_score"], 0.0);
    EXPECT_EQ (start["session_type"], "abandoned");
    EXPECT_EQ (start["funnel_id"], funnel->mFunnelId.toStdString());

    // Saving a sub-preset counts as activity only.
    analytics->pushSessionEvent (ZELEventTypes::SubPresetSaved);
    EXPECT_EQ (funnel->mPresetsSaved, 0);

    analytics->completeSessionFunnel (ZELFunnelCompletions::ProductExit);
    // The second completion does nothing: the funnel is already gone, and only two events are ever
    // posted.
    analytics->completeSessionFunnel (ZELFunnelCompletions::ProductExit);
    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);

    const auto all = postedEvents (2);
    ASSERT_EQ (all.size(), 2u);
    const auto end = eventNamed (all, "v3_session_end");
    EXPECT_EQ (end["event_json"]["exit_point"], "ProductExit");
    EXPECT_EQ (end["event_json"]["plugin_destroyed"], true);
    EXPECT_EQ (end["event_json"]["presets_loaded"], 1);

    // The session has had its funnel.
    analytics->pushEditEvent (ZELCreationEditTypes::ParameterEdit);
    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);
}

TEST_F (Analytics, ASessionThatIsNotNewGetsNoFunnel)
{
    setNewSession (false);
    analytics->pushEditEvent (ZELCreationEditTypes::ParameterEdit);
    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);
    // Without a new session nothing is posted at all.
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (Analytics, AudioFromAnotherThreadIsBookedOnTheMessageThreadByEditorState)
{
    // Audio from another thread is only queued until processPendingActivity runs; 100 pushes of
    // 0.25 book 25 to editor-closed time.
    std::thread audio ([this] { for (int i = 0; i < 100; ++i) analytics->pushActiveAudioGenerated (0.25f); });
    audio.join();

    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);   // nothing happens on the audio thread
    analytics->processPendingActivity();

    auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    EXPECT_NEAR (funnel->mAudioEditorClosed, 25.0f, 1.0e-3f);
    EXPECT_EQ (funnel->mAudioEditorOpen, 0.0f);

    openEditor();
    ASSERT_NE (bare.getActiveEditor(), nullptr);
    // The 2.0 and 0.0 pushes happen with the editor open, so open time becomes 2 and closed time
    // stays at 25.
    std::thread more ([this] { analytics->pushActiveAudioGenerated (2.0f); analytics->pushActiveAudioGenerated (0.0f); });
    more.join();
    analytics->processPendingActivity();

    EXPECT_NEAR (funnel->mAudioEditorOpen, 2.0f, 1.0e-5f);
    EXPECT_NEAR (funnel->mAudioEditorClosed, 25.0f, 1.0e-3f);
}

// The host's wrapper holds the callback lock around every audio callback; the funnel's timer
// asks for the editor every second and must never make a process call wait for it.
TEST_F (Analytics, TheEditorStateIsReadWithoutTheAudioCallbackLock)
{
    std::thread ([this] { analytics->pushActiveAudioGenerated (1.0f); }).join();
    analytics->processPendingActivity();
    auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    openEditor();

    std::atomic<bool> held { false }, answered { false }, answeredWhileHeld { false };
    std::thread audio ([&]
    {
        // Holds the host's callback lock for up to ten seconds, or until the main thread reports
        // that it has its answer.
        const juce::ScopedLock sl (bare.getCallbackLock());
        held = true;

        // Long enough for any answer that does not need the lock; one that needs it comes
        // only after the release.
        for (int i = 0; i < 2000 && ! answered.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        answeredWhileHeld = answered.load();
    });

    while (! held.load())
        std::this_thread::yield();

    // If isEditorOpen needed the callback lock, it would return only after the release, and
    // answeredWhileHeld would be false.
    EXPECT_TRUE (funnel->isEditorOpen());
    answered = true;
    audio.join();
    EXPECT_TRUE (answeredWhileHeld.load());
}

TEST_F (Analytics, ParameterGesturesCountAsEditsFromAnyThread)
{
    bare.first->beginChangeGesture();
    // A gesture on the message thread counts at once and starts the funnel.
    bare.first->endChangeGesture();
    auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    EXPECT_EQ (funnel->mParameterEdits, 1);

    std::thread host ([this] { bare.first->beginChangeGesture(); bare.first->endChangeGesture(); });
    host.join();
    // A gesture from another thread is held back until processPendingActivity runs on the message
    // thread.
    EXPECT_EQ (funnel->mParameterEdits, 1);
    analytics->processPendingActivity();
    EXPECT_EQ (funnel->mParameterEdits, 2);
}

TEST_F (Analytics, APanelClickIsReportedByTheNextPayload)
{
    analytics->pushClickEvent ("panel_opened", ZELJsonWrap (nlohmann::json { { "name", "Filter" } }));
    // The click is cached per kind: the panel entry holds the name, and the view entry stays
    // empty.
    EXPECT_EQ (analytics->getCache()["last_panel_opened"], "Filter");
    EXPECT_EQ (analytics->getCache()["last_view_opened"], "");

    auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);
    // The funnel's payload takes the cached panel name.
    EXPECT_EQ (funnel->_getPayload().get()["last_panel_opened"], "Filter");
}

struct RestoreCase
{
    const char* name;
    bool fromHostState;
    const char* savedVersion;
    bool staysNew;
};

// Gives gtest a readable name for each case when it prints a failure.
void PrintTo (const RestoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class RestoredSessions : public Analytics, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P (RestoredSessions, SavedByAnOlderVersionAreNotNew)
{
    const auto& c = GetParam();
    presets.info.mPresetVersion = c.savedVersion;
    // Only a host state saved by a strictly older version clears the new flag. An empty or
    // two-part version, or a state that came from a preset file, leaves the session new.
    processor.messageManager->postMessage (Ids::PERFORM_PRESET_LOAD_STATE_VALIDATIONS, c.fromHostState);

    EXPECT_EQ (isNewSession(), c.staysNew);
}

INSTANTIATE_TEST_SUITE_P (Cases, RestoredSessions, ::testing::Values (
    RestoreCase { "older_version", true, "1.3.9", false },
    RestoreCase { "same_version", true, "1.4.0", true },
    RestoreCase { "no_version", true, "", true },
    RestoreCase { "not_a_version", true, "1.3", true },
    RestoreCase { "older_preset_file_not_host_state", false, "1.3.9", true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (Analytics, AnIdleSessionEndsAtTheFirstTickPastTheLimit)
{
    analytics->pushEditEvent (ZELCreationEditTypes::ParameterEdit);
    auto funnel = analytics->getSessionFunnel();
    ASSERT_NE (funnel, nullptr);

    juce::int64 now = funnel->mLastActivityTime;
    // Replaces the funnel's clock with a local counter, so ticks see exactly the gaps the test
    // chooses.
    funnel->mClock = [&now] { return now; };
    funnel->mLastTickTime = now;

    // A 120-second gap is not yet past the limit: the funnel stays and books 120 s of
    // editor-closed time.
    now += 120000;
    funnel->timerCallback();
    orveltest::pumpMessages (20);
    EXPECT_EQ (analytics->getSessionFunnel(), funnel);
    EXPECT_NEAR (funnel->mEditorClosedDuration, 120.0f, 1.0e-3f);

    // One more second passes the limit; the tick only posts the completion, and pumping messages
    // carries it out.
    now += 1000;
    funnel->timerCallback();
    EXPECT_EQ (analytics->getSessionFunnel(), funnel);   // completed by a posted call, not inside the tick
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([this] { return analytics->getSessionFunnel() == nullptr; }));

    // The start event may still be in flight when the end event is posted: two threads post
    // them, and either may reach the server first.
    const auto bodies = postedEvents (2);
    ASSERT_EQ (bodies.size(), 2u);
    EXPECT_EQ (eventNamed (bodies, "v3_session_start")["event_json"]["exit_point"], "Uninitialized");
    EXPECT_EQ (eventNamed (bodies, "v3_session_end")["event_json"]["exit_point"], "EngagementTimeout");
}

TEST_F (Analytics, ACompletionPostedForAGoneInstanceIsDropped)
{
    analytics->pushEditEvent (ZELCreationEditTypes::ParameterEdit);
    auto funnel = analytics->getSessionFunnel();
    // A ten-minute gap makes the tick post a completion, which is still pending when the manager
    // is destroyed.
    juce::int64 now = funnel->mLastActivityTime + 10 * 60 * 1000;
    funnel->mClock = [now] { return now; };
    funnel->timerCallback();
    funnel.reset();

    processor.analyticsManager = nullptr;
    analytics.reset();
    // Pumping runs that posted completion after its manager is gone; the test passes if this
    // neither crashes nor touches freed memory.
    orveltest::pumpMessages (50);   // the posted completion finds nothing and does nothing
    SUCCEED();
}

//==============================================================================
struct ScoreCase
{
    const char* name;
    // The counters and durations the scores are computed from; macro through creation and type are
    // the expected outcome.
    int parameterEdits, presetsLoaded, searches;
    float audioOpen, audioClosed, editorOpenSeconds;
    ZELFunnelCompletion completion;
    float macro, edits, browsing, creation;
    bool successful;
    const char* type;
};

void PrintTo (const ScoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P (SessionScores, FollowTheWeightsOfTheSession)
{
    const auto& c = GetParam();
    orveltest::TestProcessorInterface processor;
    ZELNewSessionFunnel funnel (&processor);
    // The fixed clock and a start 4000 seconds earlier give an elapsed time of exactly 4000 s.
    funnel.mClock = [] { return (juce::int64) 1000000; };
    funnel.mStartTime = 1000000 - 4000 * 1000;

    funnel.mParameterEdits = c.parameterEdits;
    funnel.mPresetsLoaded = c.presetsLoaded;
    funnel.mSearchesTriggered = c.searches;
    funnel.mAudioEditorOpen = c.audioOpen;
    funnel.mAudioEditorClosed = c.audioClosed;
    funnel.mEditorOpenDuration = c.editorOpenSeconds;
    funnel.mCompletion = c.completion;

    const auto payload = funnel._getPayload().get();
    EXPECT_NEAR (payload["macro_score"].get<double>(), c.macro, 1.0e-4);
    EXPECT_NEAR (payload["edits_intensity_score"].get<double>(), c.edits, 1.0e-4);
    EXPECT_NEAR (payload["browsing_score"].get<double>(), c.browsing, 1.0e-4);
    EXPECT_NEAR (payload["creation_success_score"].get<double>(), c.creation, 5.0e-3);
    EXPECT_EQ (payload["successful_session"].get<bool>(), c.successful);
    EXPECT_EQ (payload["session_type"], c.type);
    EXPECT_NEAR (payload["elapsed_time_seconds"].get<double>(), 4000.0, 1.0e-3);
    EXPECT_LE (payload["ui_open_ratio"].get<double>(), 1.0);
    // The payload has exactly 26 keys, so adding or dropping one fails every case.
    EXPECT_EQ (payload.size(), 26u);
}

INSTANTIATE_TEST_SUITE_P (Cases, SessionScores, ::testing::Values (
    ScoreCase { "edits_and_a_load", 3, 1, 0, 40.0f, 25.0f, 600.0f, ZELFunnelCompletions::EngagementTimeout, 0.5f, 1.65f, 0.0f, 10.698f, false, "sound_design" },
    ScoreCase { "little_audio_idle", 0, 0, 0, 5.0f, 5.0f, 0.0f, ZELFunnelCompletions::EngagementTimeout, 0.0f, 0.0f, 0.0f, 3.7475f, false, "abandoned" },
    ScoreCase { "little_audio_closed", 0, 0, 0, 5.0f, 5.0f, 0.0f, ZELFunnelCompletions::ProductExit, 0.0f, 0.0f, 0.0f, -6.2525f, false, "abandoned" },
    ScoreCase { "searches_only", 0, 0, 4, 0.0f, 0.0f, 0.0f, ZELFunnelCompletions::EngagementTimeout, 0.0f, 0.0f, 8.0f, 4.0f, false, "browsing_only" },
    ScoreCase { "long_browsing", 0, 1, 5, 0.0f, 0.0f, 1200.0f, ZELFunnelCompletions::EngagementTimeout, 0.225f, 0.0f, 2.5f, 1.475f, false, "unknown" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (OfflineAnalytics, EventsOpenNothingWithoutAnEventsAddress)
{
    // Unlike the fixture, this test sets no events address.
    orveltest::ScopedVarnockRoot root;
    orveltest::ServiceTestProcessor processor;
    ZELAnalyticsManager analytics (&processor);
    processor.analyticsManager = &analytics;

    const int connections = ZELHttpTransport::getNumConnectionsOpened();
    analytics.pushSessionEvent (ZELEventTypes::PresetLoaded);
    analytics.completeSessionFunnel (ZELFunnelCompletions::ProductExit);
    ASSERT_TRUE (processor.waitUntilIdle());

    // With no events address, starting and completing a funnel opens no connection, so the global
    // count stays the same.
    EXPECT_EQ (ZELHttpTransport::getNumConnectionsOpened(), connections);
    processor.analyticsManager = nullptr;
}
} // namespace
