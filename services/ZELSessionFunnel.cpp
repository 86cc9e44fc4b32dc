/*
 * Tracks one session's engagement and sends its start and end as analytics events. Starting sends
 * v3_session_start, starts a periodic timer and clears the session's new-session flag. Each tick
 * adds the elapsed time to the editor-open or editor-closed total; once idle time passes the limit
 * for the current editor state, it stops the timer and posts the manager's completion of the
 * funnel with EngagementTimeout. Completing stops the timer and sends v3_session_end. Each payload
 * holds the counters plus scores derived from them, or is an empty object when the analytics
 * manager posts no events.
 */
#include "services/ZELSessionFunnel.h"

#include "core/ZELSessionInfo.h"
#include "services/ZELAnalyticsManager.h"

#include <cmath>

namespace
{
juce::String entryPointName (ZELFunnelEntryPoint entryPoint)
{
    switch (entryPoint)
    {
        case ZELFunnelEntryPoints::ProductOpened: return "ProductOpened";
        case ZELFunnelEntryPoints::Uninitialized: return "Uninitialized";
        default:                                  return "Unknown";
    }
}

juce::String completionName (ZELFunnelCompletion completion)
{
    switch (completion)
    {
        case ZELFunnelCompletions::EngagementTimeout: return "EngagementTimeout";
        case ZELFunnelCompletions::ProductExit:       return "ProductExit";
        case ZELFunnelCompletions::Uninitialized:     return "Uninitialized";
        default:                                      return "Unknown";
    }
}

float clampFloat (float value, float low, float high)
{
    // Limits value to the range low to high; for example, clampFloat (1.4f, 0.0f, 1.0f) gives 1.
    return std::min (std::max (value, low), high);
}
} // namespace

//==============================================================================
ZELFunnelBase::ZELFunnelBase (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mFunnelId (juce::Uuid().toString())
{
}

ZELFunnelBase::~ZELFunnelBase() = default;

//==============================================================================
ZELNewSessionFunnel::ZELNewSessionFunnel (ZELProcessorInterface* processorInterface)
    : ZELFunnelBase (processorInterface)
{
}

ZELNewSessionFunnel::~ZELNewSessionFunnel()
{
    // Stopped so that no tick runs on a funnel that is being destroyed.
    stopTimer();
}

juce::int64 ZELNewSessionFunnel::now() const
{
    // An injected clock replaces the wall clock when set, so the tick and idle arithmetic can run
    // on controlled times.
    if (mClock)
        return mClock();

    return juce::Time::currentTimeMillis();
}

bool ZELNewSessionFunnel::isEditorOpen() const
{
    auto* processor = mProcessorInterface->getProcessor();

    if (processor == nullptr)
        return false;

    // JUCE guards the active editor with a lock of its own. The callback lock is the one the
    // host's wrapper holds around every audio callback: taken here from a timer every second, it
    // made a process call wait whenever the message thread was descheduled holding it.
    return processor->getActiveEditor() != nullptr;
}

void ZELNewSessionFunnel::_funnelStarted()
{
    mLastActivityTime = now();

    if (auto* analytics = mProcessorInterface->getAnalyticsManagerInterface())
        analytics->sendEvent ("v3_session_start", payloadFor (*analytics));

    // Tick time is taken after the start event is sent, so the first tick measures from the moment
    // the timer starts.
    mLastTickTime = now();
    startTimer (mTimerIntervalMs);

    if (auto* session = mProcessorInterface->getSessionInfo())
        session->clearNewSessionFlag();
}

void ZELNewSessionFunnel::_funnelCompleted()
{
    // Stopped before the end event, so no tick changes the totals while its payload is built.
    stopTimer();

    if (auto* analytics = mProcessorInterface->getAnalyticsManagerInterface())
        analytics->sendEvent ("v3_session_end", payloadFor (*analytics));
}

void ZELNewSessionFunnel::timerCallback()
{
    const auto tick = now();
    const auto elapsedMs = tick - mLastTickTime;
    mLastTickTime = tick;

    // Elapsed milliseconds, truncated to whole milliseconds, as seconds: for example, 1003 ms
    // gives 1.003.
    const float seconds = (float) (juce::int64) ((double) elapsedMs * 0.001 * 1000.0) / 1000.0f;

    if (isEditorOpen())
        mEditorOpenDuration += seconds;
    else
        mEditorClosedDuration += seconds;

    // Idle time counts from mLastActivityTime, which this callback never updates: with a limit L,
    // the first tick more than L ms after the last activity stops the timer.
    const auto idle = now() - mLastActivityTime;
    const auto limit = isEditorOpen() ? mIdleLimitEditorOpenMs : mIdleLimitEditorClosedMs;

    if (idle <= limit)
        return;

    stopTimer();

    // Completing drops the manager's share of this funnel, which must not happen inside its own
    // timer callback; the call is posted, and dropped if the funnel (and with it the manager
    // that owns it) is gone by then.
    std::weak_ptr<ZELNewSessionFunnel> weakFunnel = weak_from_this();
    auto* processorInterface = mProcessorInterface;

    juce::MessageManager::callAsync ([weakFunnel, processorInterface]
    {
        const auto funnel = weakFunnel.lock();

        if (funnel == nullptr)
            return;

        // The funnel is completed only if the manager still holds this very funnel, so one that
        // has already been replaced is left alone.
        if (auto* analytics = processorInterface->getAnalyticsManagerInterface())
            if (auto* manager = dynamic_cast<ZELAnalyticsManager*> (analytics))
                if (manager->getSessionFunnel() == funnel)
                    manager->completeSessionFunnel (ZELFunnelCompletions::EngagementTimeout);
    });
}

ZELJsonWrap ZELNewSessionFunnel::make_payload (std::initializer_list<std::pair<std::string, nlohmann::json>> pairs)
{
    auto object = nlohmann::json::object();

    // A key that appears again overwrites the earlier value.
    for (const auto& [key, value] : pairs)
        object[key] = value;

    return ZELJsonWrap (std::move (object));
}

ZELJsonWrap ZELNewSessionFunnel::payloadFor (const ZELAnalyticsManagerInterface& analytics)
{
    // Offline, the event is only noted: its scores (a JSON object of 26 keys) would go nowhere.
    return analytics.postsEvents() ? _getPayload() : ZELJsonWrap (nlohmann::json::object());
}

ZELJsonWrap ZELNewSessionFunnel::_getPayload()
{
    const float U = mEditorOpenDuration;
    const float C = mEditorClosedDuration;
    const float Ao = mAudioEditorOpen;
    const float Ac = mAudioEditorClosed;
    const float Ap = mAudioPreviewing;
    const float S = (float) mSearchesTriggered;
    const float Ps = (float) mPresetsSaved;
    const float Pl = (float) mPresetsLoaded;
    const float E0 = (float) mParameterEdits;
    const float E1 = (float) mMacroEdits;
    const float E2 = (float) mModulationsCreated;
    const float E3 = (float) mDepthModulationsCreated;

    // w damps all three scores as editor-open time grows: 1 at U = 0, falling linearly to 0.25 at
    // U = 900 s, and 0.25 beyond. For example, U = 450 gives 1 - 0.75 × 0.5 = 0.625.
    const float w = 1.0f - 0.75f * clampFloat (U / 60.0f / 15.0f, 0.0f, 1.0f);
    // M counts a macro edit twice and a loaded preset once, scaled by 0.9 once U exceeds 900 s;
    // for example, w = 1, E1 = 2, Pl = 1 gives 5.
    const float M = w * (2.0f * E1 + Pl) * (U > 900.0f ? 0.9f : 1.0f);
    // X weighs a saved preset 6, a depth modulation 4, a modulation 3 and a parameter edit 1,
    // scaled by 1.1 from U = 600 s.
    const float X = w * (6.0f * Ps + (E0 + 3.0f * E2 + 4.0f * E3)) * (U >= 600.0f ? 1.1f : 1.0f);
    // Previewing adds log(1 + Ap) / log 21 × 6, reaching its cap of 6 at Ap = 20, and each search
    // adds 2. For example, Ap = 20, S = 1 and w = 1 give B = 8, scaled by 0.8 beyond 1200 s.
    const float B = (std::min (6.0f * std::log (1.0f + Ap) / std::log (21.0f), 6.0f) + 2.0f * S) * w * (U > 1200.0f ? 0.8f : 1.0f);
    const float T = M + X + B;
    // A session counts as successful when its total score is at least 4, with at least 10 of audio
    // generated while the editor was open and 20 while it was closed.
    const bool R = T >= 4.0f && Ao >= 10.0f && Ac >= 20.0f;

    // Leaving the product with under 30 of audio in total costs 10; closed-editor audio from 20
    // adds 2, and from 60 adds 5.
    const float L = (mCompletion == ZELFunnelCompletions::ProductExit && Ao + Ac < 30.0f) ? -10.0f : 0.0f;
    const float K = Ac >= 60.0f ? 5.0f : (Ac >= 20.0f ? 2.0f : 0.0f);
    // Total audio adds up to 10, reaching 10 at Ao + Ac = 600; the scores add up to 10 more. The
    // next line keeps Q between -10 and 30.
    float Q = L + (K + (std::min (10.0f * std::log (1.0f + Ao + Ac) / std::log (601.0f), 10.0f)
                        + std::min (0.5f * B + (X + M), 10.0f)));
    Q = Q < -10.0f ? -10.0f : std::min (Q, 30.0f);

    const float mx = std::max (B, std::max (M, X));
    const float mn = std::min (B, std::min (M, X));
    juce::String sessionType;

    // A type is picked only when the largest score reaches 1. It is balanced when T exceeds 2 and
    // the spread is under a quarter of the largest score: B = M = X = 1 gives T = 3 and a spread
    // of 0, so balanced. The other types need one score 30% above both others.
    if (mx >= 1.0f)
    {
        if (T > 2.0f && 0.25f * mx > mx - mn)
            sessionType = "balanced";
        else if (X > 1.3f * M && X > 1.3f * B)
            sessionType = "sound_design";
        else if (M > 1.3f * X && M > 1.3f * B)
            sessionType = "preset_focused";
        else if (M < 1.0f && X < 1.0f && B > 6.0f)
            sessionType = "browsing_only";
    }

    if (sessionType.isEmpty())
        sessionType = (T < 1.0f && ! R) ? "abandoned" : "unknown";

    // Reads the clock on each call, so the ratio and the elapsed time may use slightly different
    // moments; the e > 0 check keeps the ratio from dividing by zero.
    auto secondsSinceStart = [this] { return (float) ((double) (now() - mStartTime) * 0.001); };
    const float e = secondsSinceStart();
    const float ratio = e > 0.0f ? U / secondsSinceStart() : 0.0f;
    const float elapsed = secondsSinceStart();

    nlohmann::json lastView, lastPanel;

    // The last view and panel come from the analytics cache when it is a JSON object; otherwise
    // they stay JSON null.
    if (auto* analytics = mProcessorInterface->getAnalyticsManagerInterface())
    {
        const auto& cache = analytics->getCache();

        if (cache.is_object())
        {
            lastView = cache.value ("last_view_opened", nlohmann::json());
            lastPanel = cache.value ("last_panel_opened", nlohmann::json());
        }
    }

    // Scores and durations go out as doubles; session_type is one of the labels chosen above.
    return make_payload ({
        { "funnel_id", mFunnelId.toStdString() },
        { "entry_point", entryPointName (mEntryPoint).toStdString() },
        { "exit_point", completionName (mCompletion).toStdString() },
        { "last_view_opened", lastView },
        { "last_panel_opened", lastPanel },
        { "plugin_destroyed", mCompletion == ZELFunnelCompletions::ProductExit },
        { "parameter_edit_count", mParameterEdits },
        { "macro_edit_count", mMacroEdits },
        { "modulation_created_count", mModulationsCreated },
        { "depth_modulation_created_count", mDepthModulationsCreated },
        { "searches_triggered", mSearchesTriggered },
        { "presets_saved", mPresetsSaved },
        { "presets_loaded", mPresetsLoaded },
        { "edits_intensity_score", (double) X },
        { "macro_score", (double) M },
        { "browsing_score", (double) B },
        { "creation_success_score", (double) Q },
        { "successful_session", R },
        { "session_type", sessionType.toStdString() },
        { "ui_open_ratio", (double) ratio },
        { "elapsed_time_seconds", (double) elapsed },
        { "ui_open_duration_sec", (double) U },
        { "ui_closed_duration_sec", (double) C },
        { "audio_generated_previewing", (double) Ap },
        { "audio_generated_ui_open", (double) Ao },
        { "audio_generated_ui_closed", (double) Ac }
    });
}
