/*
 * Builds the GET that asks the update service for this product's latest version, and turns the
 * reply into a checked ZELUpdateAnswer. fetchLatest builds the request inside an instance step,
 * because its address reads the instance's settings. It then runs the request blocking, outside
 * any step, and parses the reply only when the job was not asked to exit and the status was 200.
 * parse refuses the whole answer unless the version, and a forced version that is a string, pass
 * isVersionSafeForPath. The changelog and the download address are optional, and the changelog is
 * trimmed.
 */
#include "services/ZELCheckForUpdateRequest.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELVersionConstants.h"
#include "core/ZELLogger.h"
#include "core/ZELStringHelpers.h"
#include "core/ZELVersionHelpers.h"

#include <nlohmann/json.hpp>

ZELCheckForUpdateRequest::ZELCheckForUpdateRequest (ZELProcessorInterface* processorInterface)
    : ZELRequestBase ("Update Request", processorInterface)
{
    mUrl = getAddress (processorInterface);
    mUsePost = false;
    mRequestType = ZELRequestType::StringResponse;
    mParameters.set (ZELOnlineServicesDefines::PRODUCT_VERSION_PARAMETER, ZELVersion::PRODUCT_VERSION);
    mRaisesNoConnectionIssue = true;
}

juce::String ZELCheckForUpdateRequest::getAddress (ZELProcessorInterface* processorInterface)
{
    return getServiceBaseUrl (processorInterface, ZELServiceAddresses::Service::api)
           + ZELOnlineServicesDefines::PRODUCTS_PATH + ZELOnlineServicesDefines::PRODUCT_ID
           + ZELOnlineServicesDefines::LATEST_VERSION_PATH;
}

std::optional<ZELUpdateAnswer> ZELCheckForUpdateRequest::fetchLatest (ZELProcessorInterface* processorInterface)
{
    using Step = ZELThreadPoolJobBase::InstanceStep;
    // Held in an optional so it can be built inside the step yet outlive it: the blocking exchange
    // below then runs outside any step, and a stop need not wait for the network.
    std::optional<ZELCheckForUpdateRequest> request;

    // Its address depends on the instance's settings.
    if (const Step step; step)
        request.emplace (processorInterface);
    else
        return std::nullopt;

    const auto response = request->processBlocking();

    // Checked after the blocking call: a transfer cut short by an exit request yields nothing,
    // even if a 200 status had already arrived.
    if (ZELThreadPoolJobBase::currentJobShouldExit() || ! response.hasStatusCode (200))
        return std::nullopt;

    // A reply without a body parses as an empty string, which the JSON parser discards, so the
    // result is nothing.
    auto answer = ZELUpdateAnswer::parse (response.responseText.value_or (juce::String()));

    // The warning needs its own step and a non-null interface; when the job is exiting, the
    // unusable answer is still returned, just not logged.
    if (! answer.has_value())
        if (const Step step; step && processorInterface != nullptr)
            processorInterface->getLogStream() << ZELLog::warn << "update answer not usable; ignored";

    return answer;
}

bool ZELUpdateAnswer::isForced() const
{
    return ZELVersionHelpers::_newVersionGreater (ZELVersion::PRODUCT_VERSION, forcedVersion, false);
}

std::optional<ZELUpdateAnswer> ZELUpdateAnswer::parse (const juce::String& text)
{
    try
    {
        // With allow_exceptions set to false, malformed text gives a discarded value instead of
        // throwing; the catch below covers anything else thrown while reading.
        const auto json = nlohmann::json::parse (text.toStdString(), nullptr, false);

        // Only an object has keys; an array or a bare string at the top level is refused like
        // malformed text.
        if (json.is_discarded() || ! json.is_object())
            return std::nullopt;

        // At most maxBytes of the string's UTF-8, cut between characters.
        auto stringAt = [&json] (const std::string& key, size_t maxBytes = std::string::npos) -> std::optional<juce::String>
        {
            const auto found = json.find (key);

            if (found == json.end() || ! found->is_string())
                return std::nullopt;

            const auto& value = found->get_ref<const std::string&>();
            // The default maxBytes of npos keeps the whole string; the prefix length stops at a
            // character boundary, so multibyte UTF-8 is never split.
            return juce::String::fromUTF8 (value.data(), (int) ZELStringHelpers::getUtf8PrefixLength (value.data(), value.size(), maxBytes));
        };

        ZELUpdateAnswer answer;
        const auto version = stringAt (ZELOnlineServicesDefines::VERSION_KEY);

        // The version names a folder and a file, and is stored: anything but plain digits and
        // dots makes the whole answer unusable.
        if (! version.has_value() || ! ZELVersionHelpers::isVersionSafeForPath (*version))
            return std::nullopt;

        answer.version = *version;
        // The default used when the key is missing or is not a string: a non-string forced value
        // is ignored, while an unsafe string refuses the whole answer.
        answer.forcedVersion = "0.0.0";

        if (const auto forced = stringAt (ZELOnlineServicesDefines::FORCED_VERSION_KEY))
        {
            if (! ZELVersionHelpers::isVersionSafeForPath (*forced))
                return std::nullopt;

            answer.forcedVersion = *forced;
        }

        // Release notes are shown in a card: only as much is kept as the card shows.
        answer.changelog = stringAt (ZELOnlineServicesDefines::CHANGELOG_KEY, (size_t) ZELOnlineServicesDefines::MAX_CHANGELOG_BYTES / 2);
        // Taken as it stands; the download job checks it against ZELDownloadAddressPolicy before
        // any use.
        answer.downloadUrl = stringAt (ZELOnlineServicesDefines::DOWNLOAD_URL_KEY);
        return answer;
    }
    catch (...)
    {
        return std::nullopt;
    }
}
