/*
 * Collects analytics. sendEvent stamps product and system fields onto a payload and queues an
 * event request. The push methods feed counts and seconds of audio into a session funnel that
 * exists only while the session is flagged new. Funnel work runs on the message thread. Reports
 * from other threads land in atomic counters, which processPendingActivity drains into the funnel
 * on the timer that startActivityPolling starts. mCache remembers the last opened view and panel
 * and is read for the previewing state.
 */
#include "services/ZELAnalyticsManager.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELSessionInfoDefines.h"
#include "constants/ZELVersionConstants.h"
#include "platform/ZELSystemDescription.h"
#include "core/ZELPresetManagerInterface.h"
#include "core/ZELLogger.h"
#include "core/ZELSessionInfo.h"
#include "services/ZELEventRequest.h"
#include "services/ZELRequestManager.h"
#include "services/ZELSessionFunnel.h"
#include "core/ZELVersionHelpers.h"

#include <cmath>

ZELAnalyticsManager::ZELAnalyticsManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      ZELMessageListener (processorInterface)
{
    // Only this id is handled in messageReceived. The cache keys are created empty so they exist
    // before any click arrives.
    listenToMessage (ZELOnlineServicesDefines::PERFORM_PRESET_LOAD_STATE_VALIDATIONS);

    mCache = nlohmann::json::object();
    mCache["last_view_opened"] = "";
    mCache["last_panel_opened"] = "";

    // Every parameter reports gestures here, and the destructor removes the same listeners.
    if (auto* processor = processorInterface->getProcessor())
        for (auto* parameter : processor->getParameters())
            parameter->addListener (this);
}

ZELAnalyticsManager::~ZELAnalyticsManager()
{
    // The timer stops before the listeners are removed and the funnel is released.
    stopTimer();

    if (auto* processor = mProcessorInterface->getProcessor())
        for (auto* parameter : processor->getParameters())
            parameter->removeListener (this);

    mSessionFunnel.reset();
}

bool ZELAnalyticsManager::isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void ZELAnalyticsManager::startActivityPolling()
{
    startTimer (activityPollIntervalMs);
}

//==============================================================================
bool ZELAnalyticsManager::postsEvents() const
{
    return ZELServiceAddresses::isOnline (ZELServiceAddresses::Service::events, ZELRequestBase::isPointingToStaging (mProcessorInterface));
}

void ZELAnalyticsManager::sendEvent (std::string_view eventName, ZELJsonWrap payload)
{
    auto* requests = mProcessorInterface->getRequestManagerInterface();

    // Without an events address there is nothing to post to: no request is made, and the log
    // says once that analytics are offline (a failed post per event would be logged as an error).
    if (! postsEvents())
    {
        if (requests != nullptr)
            requests->noteServiceOffline (ZELServiceAddresses::Service::events);

        return;
    }

    // These fields are written into the caller's payload, overwriting any entries of the same
    // name, before the request is built.
    auto& json = payload.get();
    auto* processor = mProcessorInterface->getProcessor();
    // With no processor, the wrapper type falls back to undefined.
    const auto wrapperType = processor != nullptr ? processor->wrapperType : juce::AudioProcessor::wrapperType_Undefined;

    json["product_identifier"] = ZELOnlineServicesDefines::PRODUCT_ID.toStdString();
    json["product_version"] = ZELVersion::PRODUCT_VERSION.toStdString();
    json["host_app"] = ZELSystemDescription::getHostApplicationName().toStdString();
    json["operating_system"] = ZELSystemDescription::getOperatingSystemText().toStdString();
    json["cpu_model"] = juce::SystemStats::getCpuModel().toStdString();
    json["region"] = ZELSystemDescription::getUserRegionCode().toStdString();
    json["wrapper_type"] = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    if (requests != nullptr)
        requests->processRequest (std::make_shared<ZELEventRequest> (mProcessorInterface, eventName, json));
}

void ZELAnalyticsManager::completeSessionFunnel (ZELFunnelCompletion completion)
{
    if (mSessionFunnel == nullptr)
        return;

    // The local copy keeps the funnel alive through _funnelCompleted even if that call resets
    // mSessionFunnel. Clearing the member means later activity creates a new funnel only while the
    // session is still flagged new.
    const auto funnel = mSessionFunnel;
    funnel->mCompletion = completion;
    funnel->_funnelCompleted();
    mSessionFunnel.reset();
}

std::shared_ptr<ZELNewSessionFunnel> ZELAnalyticsManager::_getSessionFunnel()
{
    if (mSessionFunnel != nullptr)
        return mSessionFunnel;

    auto* session = mProcessorInterface->getSessionInfo();

    // No funnel is made unless the session tree has IsNewSession set, and callers then drop the
    // activity.
    if (session == nullptr || ! (bool) session->mSessionTree.getProperty (ZELSessionInfoDefines::IsNewSession, false))
        return {};

    mSessionFunnel = std::make_shared<ZELNewSessionFunnel> (mProcessorInterface);
    mSessionFunnel->mEntryPoint = ZELFunnelEntryPoints::ProductOpened;
    mSessionFunnel->mStartTime = mSessionFunnel->now();

    // Kept alive here: starting sends an event, which may call back into this manager.
    const auto funnel = mSessionFunnel;
    funnel->_funnelStarted();
    return funnel;
}

//==============================================================================
void ZELAnalyticsManager::applySessionEvent (ZELEventType event, int count)
{
    // Both callers reach this only after _getSessionFunnel returned non-null. Kinds without a
    // case, such as Click, add nothing, but the caller has already refreshed mLastActivityTime.
    auto& funnel = *mSessionFunnel;

    switch (event)
    {
        case ZELEventTypes::SearchTriggered: funnel.mSearchesTriggered += count; break;
        case ZELEventTypes::PresetSaved:     funnel.mPresetsSaved += count; break;
        case ZELEventTypes::PresetLoaded:    funnel.mPresetsLoaded += count; break;
        default: break;
    }
}

void ZELAnalyticsManager::applyEditEvent (ZELCreationEditType edit, int count)
{
    auto& funnel = *mSessionFunnel;

    switch (edit)
    {
        case ZELCreationEditTypes::ParameterEdit:          funnel.mParameterEdits += count; break;
        case ZELCreationEditTypes::MacroEdit:              funnel.mMacroEdits += count; break;
        case ZELCreationEditTypes::ModulationCreated:      funnel.mModulationsCreated += count; break;
        case ZELCreationEditTypes::DepthModulationCreated: funnel.mDepthModulationsCreated += count; break;
        default: break;
    }
}

void ZELAnalyticsManager::applyAudio (float seconds)
{
    auto& funnel = *mSessionFunnel;
    const auto& cache = mCache;

    // Seconds go to one of three totals: editor closed, previewing, or editor open. Previewing
    // applies only when audio_previewing in the cache is a true boolean.
    if (! funnel.isEditorOpen())
    {
        funnel.mAudioEditorClosed += seconds;
        return;
    }

    const bool previewing = cache.is_object() && cache.contains ("audio_previewing")
                            && cache["audio_previewing"].is_boolean() && cache["audio_previewing"].get<bool>();

    if (previewing)
        funnel.mAudioPreviewing += seconds;
    else
        funnel.mAudioEditorOpen += seconds;
}

//==============================================================================
void ZELAnalyticsManager::pushSessionEvent (ZELEventType event)
{
    pushCountedActivity (event, mPendingSessionEvents, &ZELAnalyticsManager::applySessionEvent);
}

void ZELAnalyticsManager::pushEditEvent (ZELCreationEditType edit)
{
    pushCountedActivity (edit, mPendingEdits, &ZELAnalyticsManager::applyEditEvent);
}

void ZELAnalyticsManager::pushCountedActivity (int kind, PendingCounts& pending, void (ZELAnalyticsManager::*apply) (int, int))
{
    if (! isMessageThread())
    {
        // Off the message thread only an atomic add happens. Kinds 0 to 7 go to their own slot,
        // and any other value, such as 9 or -1, goes to the shared counter that only marks
        // activity.
        if (juce::isPositiveAndBelow (kind, numCountedKinds))
            pending[(size_t) kind].fetch_add (1, std::memory_order_relaxed);
        else
            mPendingOtherActivity.fetch_add (1, std::memory_order_relaxed);

        return;
    }

    // On the message thread the count is applied at once, and the funnel is created on first use.
    if (_getSessionFunnel() == nullptr)
        return;

    mSessionFunnel->mLastActivityTime = mSessionFunnel->now();
    (this->*apply) (kind, 1);
}

void ZELAnalyticsManager::pushActiveAudioGenerated (float seconds)
{
    // Audio thread: one relaxed atomic add, nothing else.
    if (! (seconds > 0.0f) || ! std::isfinite (seconds) || seconds > 3600.0f)
        return;

    // Zero, negative, NaN (the comparison is false), infinite and over-an-hour values have already
    // returned. For example, 0.01 s adds 10,000,000 ns.
    mPendingAudioNanoseconds.fetch_add ((juce::int64) ((double) seconds * 1.0e9), std::memory_order_relaxed);
}

void ZELAnalyticsManager::pushClickEvent (std::string_view name, ZELJsonWrap payload)
{
    // The cache belongs to the message thread; a click reported elsewhere counts as activity only.
    if (! isMessageThread())
    {
        mPendingOtherActivity.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    const auto& json = payload.get();
    // A payload without a name stores JSON null in the cache entry.
    const auto nameValue = json.contains ("name") ? json["name"] : nlohmann::json();

    if (name == "panel_opened")
        mCache["last_panel_opened"] = nameValue;
    else if (name == "view_opened")
        mCache["last_view_opened"] = nameValue;

    // Every click also counts as a Click session event, which refreshes the activity time but has
    // no counter of its own.
    pushSessionEvent (ZELEventTypes::Click);
}

void ZELAnalyticsManager::processPendingActivity()
{
    // Each counter is swapped to zero before the funnel is checked, so activity in a session that
    // isn't new is discarded. When audio is pending, the short-circuit leaves the other-activity
    // counter for a later pass.
    const auto nanoseconds = mPendingAudioNanoseconds.exchange (0, std::memory_order_relaxed);
    std::array<int, numCountedKinds> sessionEvents {}, edits {};
    bool any = nanoseconds > 0 || mPendingOtherActivity.exchange (0, std::memory_order_relaxed) > 0;

    for (size_t kind = 0; kind < (size_t) numCountedKinds; ++kind)
    {
        sessionEvents[kind] = mPendingSessionEvents[kind].exchange (0, std::memory_order_relaxed);
        edits[kind] = mPendingEdits[kind].exchange (0, std::memory_order_relaxed);
        any = any || sessionEvents[kind] > 0 || edits[kind] > 0;
    }

    if (! any || _getSessionFunnel() == nullptr)
        return;

    mSessionFunnel->mLastActivityTime = mSessionFunnel->now();

    // Batched counts are applied in one call per kind. For example, three pending PresetLoaded
    // reports add 3 to mPresetsLoaded.
    for (int kind = 0; kind < numCountedKinds; ++kind)
    {
        applySessionEvent (kind, sessionEvents[(size_t) kind]);
        applyEditEvent (kind, edits[(size_t) kind]);
    }

    // Nanoseconds are converted back to seconds, so 250,000,000 ns gives 0.25 s.
    if (nanoseconds > 0)
        applyAudio ((float) ((double) nanoseconds * 1.0e-9));
}

//==============================================================================
void ZELAnalyticsManager::messageReceived (const ZELMessage* message)
{
    if (message == nullptr || message->id != ZELOnlineServicesDefines::PERFORM_PRESET_LOAD_STATE_VALIDATIONS)
        return;

    // Acts only when value1 is true.
    if (! (bool) message->value1)
        return;

    auto* presets = mProcessorInterface->getPresetManagerInterface();
    auto* info = presets != nullptr ? presets->getCurrentPresetInfo() : nullptr;

    if (info == nullptr)
        return;

    // A session saved by an older version of the product is not a new session.
    if (ZELVersionHelpers::_newVersionGreater (info->mPresetVersion, ZELVersion::PRODUCT_VERSION, false))
        if (auto* session = mProcessorInterface->getSessionInfo())
            session->clearNewSessionFlag();
}

void ZELAnalyticsManager::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Only gesture starts count, so one drag of a control is one parameter edit.
    if (gestureIsStarting)
        pushEditEvent (ZELCreationEditTypes::ParameterEdit);
}
