/*
 * Runs one HTTP request as a thread pool job and reports how it ended. processBlocking completes
 * at once as a network failure when the address is not a network one. Otherwise it dispatches on
 * the request type to a text exchange, a file download or a subclass's custom step, with at most
 * one retry for the first two. Both paths end in _onRequestCompletion, which stores the response,
 * runs the callbacks, logs failures and passes the result to the request manager. Steps that reach
 * the logger, callbacks or manager run only while an InstanceStep tests true, and ZELRequestTimer
 * logs the elapsed time once.
 */
#include "services/ZELRequestBase.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELProductConstants.h"
#include "constants/ZELVersionConstants.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLogger.h"
#include "services/ZELDownloadAddressPolicy.h"
#include "services/ZELHttpTransport.h"
#include "services/ZELRequestManager.h"

#include <nlohmann/json.hpp>

namespace
{
// True when the key contains any marker, ignoring case; e.g. "api_key" matches "_key" and
// "userPassword" matches "password", so buildFailureBlock prints [FILTERED] for their values.
bool isSensitiveParameter (const juce::String& key)
{
    static const juce::StringArray markers { "password", "passw", "secret", "token", "_key",
                                             "crypt", "salt", "certificate", "otp", "ssn" };

    for (const auto& marker : markers)
        if (key.containsIgnoreCase (marker))
            return true;

    return false;
}

// Without an interface or logger this reports INFO, which makes logFailure write its short
// one-line form.
ZELLogLevel loggerLevelOf (ZELProcessorInterface* processorInterface)
{
    if (processorInterface != nullptr)
        if (auto* logger = processorInterface->getLogger())
            return logger->getLogLevel();

    return ZELLogLevel::INFO;
}
} // namespace

//==============================================================================
juce::String ZELRequestLoggingHelpers::getLogLinePreamble (const juce::String& requestId, const juce::String& name)
{
    // The name is padded with dashes to 22 characters and followed by the first 8 characters of
    // the id; e.g. "Ping Test" (9 characters) gets 13 dashes. paddedRight never shortens, so
    // longer names push the id to the right.
    return "[" + name.paddedRight ('-', 22) + requestId.substring (0, 8) + "] ";
}

//==============================================================================
ZELRequestTimer::ZELRequestTimer (ZELRequestBase& request)
    : mRequest (request),
      mStartMs (juce::Time::getMillisecondCounterHiRes())
{
}

ZELRequestTimer::~ZELRequestTimer()
{
    // Logging here as well covers a processing step that throws, since the timer is a local in
    // processBlocking.
    finish();
}

void ZELRequestTimer::finish()
{
    if (mFinished)
        return;

    // Set before logging, so the destructor's call after processBlocking's explicit finish returns
    // at once and the time is logged only once.
    mFinished = true;
    const double elapsedMs = juce::Time::getMillisecondCounterHiRes() - mStartMs;
    mRequest.log (ZELLog::debug, "processed in " + juce::String (elapsedMs, 1) + "ms");
}

//==============================================================================
ZELRequestBase::ZELRequestBase (juce::String name, ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      ZELThreadPoolJobBase (name),
      mName (name),
      mRequestId (juce::Uuid().toDashedString())   // random, version 4, lower case
{
    // Added once at construction; performStringExchange copies them and appends Content-Type to
    // the copy, so a retried exchange does not add it twice.
    mExtraHeaders.add ("User-Agent: " + ZELOnlineServicesDefines::USER_AGENT_PREFIX + ZELProduct::PRODUCT_NAME
                       + "/" + ZELVersion::PRODUCT_VERSION);
    // The same id opens every log line through the preamble and heads the failure block, so a log
    // entry can be matched to the header sent.
    mExtraHeaders.add ("X-Request-ID: " + mRequestId);
}

ZELRequestBase::~ZELRequestBase() = default;

// A null interface or missing global info means the live addresses are used.
bool ZELRequestBase::isPointingToStaging (ZELProcessorInterface* processorInterface)
{
    if (processorInterface != nullptr)
        if (auto* globalInfo = processorInterface->getGlobalInfo())
            return globalInfo->isPointingToStaging();

    return false;
}

juce::String ZELRequestBase::getServiceBaseUrl (ZELProcessorInterface* processorInterface, ZELServiceAddresses::Service service)
{
    return ZELServiceAddresses::getBaseAddress (service, isPointingToStaging (processorInterface));
}

juce::String ZELRequestBase::getLogLinePreamble() const
{
    return ZELRequestLoggingHelpers::getLogLinePreamble (mRequestId, mName);
}

juce::ThreadPoolJob::JobStatus ZELRequestBase::runJob()
{
    // The job's status comes from runLoggingExceptions with this prefix for its message; the
    // response itself is kept in mResponse, not returned from here.
    return runLoggingExceptions (getLogLinePreamble() + "request job failed: ", [this] { processBlocking(); });
}

bool ZELRequestBase::shouldRetry (const ZELRequestResponse&)
{
    // A subclass must override this to return true before performWithOneRetry will ever retry.
    return false;
}

std::string ZELRequestBase::getUniqueIdentifier() const
{
    // E.g. RequestID=<dashed uuid>_ThreadPoolType=1, with the pool type printed as its integer
    // value.
    return "RequestID=" + mRequestId.toStdString() + "_ThreadPoolType=" + std::to_string ((int) mThreadPoolType);
}

ZELRequestResponse ZELRequestBase::processCustom()
{
    // A Custom request that does not override this completes as Unknown with no code, which
    // _onRequestCompletion treats as a failure.
    return ZELRequestResponse (ZELRequestCompletionStatus::Unknown, std::nullopt, std::nullopt);
}

juce::URL ZELRequestBase::getURL() const
{
    juce::URL url (mUrl);

    // Whether the parameters then travel in the query or the body is set by the transport's
    // parametersInBody option, not here.
    if (mPostData.isNotEmpty())
        url = url.withPOSTData (mPostData);

    for (int i = 0; i < mParameters.size(); ++i)
        url = url.withParameter (mParameters.getAllKeys()[i], mParameters.getAllValues()[i]);

    return url;
}

//==============================================================================
bool ZELRequestBase::isOffline() const
{
    // Downloads check their address themselves and custom requests make their own exchange.
    return mRequestType.value_or (ZELRequestType::StringResponse) == ZELRequestType::StringResponse
           && isOfflineAddress (mUrl);
}

bool ZELRequestBase::isOfflineAddress (const juce::String& address)
{
    return ! ZELHttpTransport::isNetworkAddress (address);
}

ZELRequestResponse ZELRequestBase::processBlocking()
{
    // Offline is the product's normal state without an address: the request completes at once
    // as a network failure, and the log says so once per instance instead of at every request.
    if (isOffline())
    {
        // Set before completing, so _onRequestCompletion skips logFailure for this expected
        // failure.
        mIsOffline = true;

        if (const InstanceStep step; step && mProcessorInterface != nullptr)
            if (auto* requestManager = mProcessorInterface->getRequestManagerInterface())
                requestManager->noteServiceOffline (getService());

        _onRequestCompletion (ZELRequestResponse (ZELRequestCompletionStatus::NetworkFailure, std::nullopt, std::nullopt));
        // _onRequestCompletion stores the response before any of its checks, so it is always
        // present here.
        return *mResponse;
    }

    log (ZELLog::info, "starting");

    // The timer also logs from its destructor, so a processing step that throws still records its
    // time.
    ZELRequestTimer timer (*this);
    ZELRequestResponse result;

    switch (mRequestType.value_or (ZELRequestType::StringResponse))
    {
        case ZELRequestType::StringResponse: result = processStringResponse(); break;
        case ZELRequestType::Download:       result = processDownloadRequest(); break;
        case ZELRequestType::Custom:         result = processCustom(); break;
        default:                             result = ZELRequestResponse (ZELRequestCompletionStatus::Unknown, std::nullopt, std::nullopt); break;
    }

    // Finished before completion, so the measured time excludes the callbacks and the manager
    // notification.
    timer.finish();
    _onRequestCompletion (result);

    log (ZELLog::info, "finished");

    return mResponse.value_or (result);
}

ZELRequestResponse ZELRequestBase::processStringResponse()
{
    return performWithOneRetry (&ZELRequestBase::performStringExchange, [] (const ZELRequestResponse& result)
    {
        // Anything but a 200 is retryable except a cancelled exchange; e.g. a 500 or a network
        // failure may get a second attempt, a cancel never does.
        return ! result.hasStatusCode (200) && result.status != ZELRequestCompletionStatus::EarlyTermination;
    });
}

ZELRequestResponse ZELRequestBase::performWithOneRetry (ZELRequestResponse (ZELRequestBase::*perform)(),
                                                        bool (*isRetryable) (const ZELRequestResponse&))
{
    for (;;)
    {
        auto result = (this->*perform)();

        // All four conditions must hold. mHasRetried is never cleared, so one instance retries at
        // most once over its lifetime, and shouldRetry is asked only after the other three pass.
        if (isRetryable (result) && ! ZELThreadPoolJobBase::currentJobShouldExit() && ! mHasRetried && shouldRetry (result))
        {
            log (ZELLog::warn, "retrying after response status " + getCompletionStatusName (result.status)
                                   + (result.statusCode.has_value() ? " code=" + juce::String (*result.statusCode) : juce::String()));

            mHasRetried = true;
            continue;
        }

        return result;
    }
}

ZELRequestResponse ZELRequestBase::performStringExchange()
{
    auto headerLines = mExtraHeaders;

    if (mContentType.isNotEmpty())
        headerLines.add ("Content-Type: " + mContentType);

    ZELHttpTransport::Options options;
    options.headers = headerLines.joinIntoString ("\r\n");
    options.command = mUsePost ? "POST" : "GET";
    options.timeoutMs = mTimeoutMs;
    // Only to the same origin: our headers never go to a host or port we did not choose.
    options.maxRedirects = 3;
    // Parameters stay in the query even when POSTing; the body is mPostData alone.
    options.parametersInBody = false;

    juce::MemoryOutputStream body;

    const auto result = ZELHttpTransport::perform (getURL(), options, [&body] (const char* data, int numBytes)
    {
        // Refuses a chunk that would take the total past maxStringResponseBytes, which ends the
        // transfer as Stopped; e.g. if the cap were 1024 bytes, a 100-byte chunk arriving with
        // 1000 bytes held would be refused.
        if ((juce::int64) body.getDataSize() + numBytes > maxStringResponseBytes)
            return false;

        return body.write (data, (size_t) numBytes);
    });

    ZELRequestResponse response;

    if (result.refusedRedirect.isNotEmpty())
        log (ZELLog::warn, "redirect to another origin not followed: " + result.refusedRedirect.substring (0, 300));

    switch (result.outcome)
    {
        case ZELHttpTransport::Outcome::Answered:
            // Any answered code other than 200 becomes BadStatus with its code kept; e.g. a 404
            // gives BadStatus and code 404, which processStringResponse treats as retryable.
            response.status = result.statusCode == 200 ? ZELRequestCompletionStatus::Success : ZELRequestCompletionStatus::BadStatus;
            response.statusCode = result.statusCode;
            // The body is kept for failures too, so buildFailureBlock can print it.
            response.responseText = body.toUTF8();
            break;

        case ZELHttpTransport::Outcome::Stopped:
            // Something answered, but not with anything this product would ask for.
            log (ZELLog::warn, "answer longer than " + juce::String (maxStringResponseBytes) + " bytes; not read");
            response.status = ZELRequestCompletionStatus::BadStatus;
            break;

        case ZELHttpTransport::Outcome::Cancelled:
            response.status = ZELRequestCompletionStatus::EarlyTermination;
            break;

        case ZELHttpTransport::Outcome::NoAnswer:
        case ZELHttpTransport::Outcome::Refused:
        default:
            // These are network failures, which processStringResponse may retry.
            response.status = ZELRequestCompletionStatus::NetworkFailure;
            break;
    }

    return response;
}

ZELRequestResponse ZELRequestBase::processDownloadRequest()
{
    return performWithOneRetry (&ZELRequestBase::performDownload, [] (const ZELRequestResponse& result)
    {
        // Only a non-200 answer is retried; network, file and cancel outcomes are final.
        return result.status == ZELRequestCompletionStatus::BadStatus;
    });
}

ZELRequestResponse ZELRequestBase::performDownload()
{
    using Status = ZELRequestCompletionStatus;

    bool staging = false;

    // An InstanceStep testing false stops the download before anything touches the disk; the
    // staging flag is read while that step is held.
    if (const InstanceStep step; ! step)
        return ZELRequestResponse (Status::EarlyTermination, std::nullopt, std::nullopt);
    else
        staging = isPointingToStaging (mProcessorInterface);

    if (! ZELDownloadAddressPolicy::isAllowed (mUrl, staging))
    {
        log (ZELLog::warn, "download address refused: " + mUrl);

        // Nothing to download from while no service address is configured at all.
        const bool offline = ! ZELServiceAddresses::isOnline (ZELServiceAddresses::Service::api, staging)
                             && ZELServiceAddresses::getConfiguredDownloadHost().isEmpty();

        // With neither an API address nor a configured download host, the refusal counts as a
        // network failure, the same as an offline request; otherwise it is Unknown.
        return ZELRequestResponse (offline ? Status::NetworkFailure : Status::Unknown, std::nullopt, std::nullopt);
    }

    if (mTargetFile.getFullPathName().isEmpty())
        return ZELRequestResponse (Status::FileFailure, std::nullopt, std::nullopt);

    const auto folder = mTargetFile.getParentDirectory();

    // Downloads go into the content root only, never through a link that leads out of it.
    if (! ZELFolderManager::isInsideContentRoot (folder))
        return ZELRequestResponse (Status::FileFailure, std::nullopt, std::nullopt);

    // The result is not checked here; the access check that follows decides whether to go on.
    if (! folder.exists())
        folder.createDirectory();

    if (! ZELFolderManager::verifyReadWriteAccess (mTargetFile))
        return ZELRequestResponse (Status::PermissionsFailure, std::nullopt, std::nullopt);

    // The old target goes first, so a failed download leaves nothing under the target name.
    if (mTargetFile.existsAsFile())
        mTargetFile.deleteFile();

    // The data goes to a temporary file beside the target and takes the target's name only once
    // it is complete, so nothing ever finds a partial installer under its final name.
    juce::TemporaryFile temporary (mTargetFile);
    auto output = temporary.getFile().createOutputStream (32768);

    if (output == nullptr || output->failedToOpen())
        return ZELRequestResponse (Status::FileFailure, std::nullopt, std::nullopt);

    ZELHttpTransport::Options options;
    // For downloads, mUsePost moves the parameters into the request body.
    options.parametersInBody = mUsePost;
    options.timeoutMs = mStallTimeoutMs;
    options.maxBodyBytes = mMaxDownloadBytes;
    // An answer may name only an allowed host; a redirect would lead anywhere, so none is followed.
    options.maxRedirects = 0;

    const auto result = ZELHttpTransport::perform (getURL(), options, [&output] (const char* data, int numBytes)
    {
        // A failed write returns false and ends the transfer, which comes back as Stopped and
        // becomes FileFailure.
        return output->write (data, (size_t) numBytes);
    });

    switch (result.outcome)
    {
        case ZELHttpTransport::Outcome::Cancelled:
            return ZELRequestResponse (Status::EarlyTermination, std::nullopt, std::nullopt);

        case ZELHttpTransport::Outcome::Stopped:
            return ZELRequestResponse (Status::FileFailure, std::nullopt, std::nullopt);

        case ZELHttpTransport::Outcome::TooLarge:
            log (ZELLog::warn, "download stopped at its size cap (the length the answer announced, else "
                                   + juce::String (mMaxDownloadBytes) + " bytes)");
            return ZELRequestResponse (Status::FileFailure, std::nullopt, std::nullopt);

        case ZELHttpTransport::Outcome::NoAnswer:
        case ZELHttpTransport::Outcome::Refused:
            return ZELRequestResponse (Status::NetworkFailure, std::nullopt, std::nullopt);

        case ZELHttpTransport::Outcome::Answered:
        default:
            break;
    }

    // A non-200 answer keeps its code and is the one outcome processDownloadRequest retries.
    if (result.statusCode != 200)
        return ZELRequestResponse (Status::BadStatus, result.statusCode, std::nullopt);

    // Flushed before reading the status so buffered data is included; resetting closes the stream
    // before the temporary is renamed onto the target.
    output->flush();
    const bool written = output->getStatus().wasOk();
    output.reset();

    // A stopped download leaves no file behind: its temporary goes with it.
    const InstanceStep step;

    // Checked after the body is fully written, so a job asked to exit in the meantime still
    // discards the data instead of replacing the target.
    if (! step)
        return ZELRequestResponse (Status::EarlyTermination, std::nullopt, std::nullopt);

    // Success only when every write went through and the temporary replaced the target; a failed
    // rename is a FileFailure.
    if (written && temporary.overwriteTargetFileWithTemporary())
        return ZELRequestResponse (Status::Success, 200, std::nullopt);

    return ZELRequestResponse (Status::FileFailure, std::nullopt, std::nullopt);
}

//==============================================================================
void ZELRequestBase::_onRequestCompletion (ZELRequestResponse response)
{
    // Stored before the step check, so processBlocking can return it even when the rest is
    // skipped.
    mResponse = std::move (response);
    const auto& stored = *mResponse;

    // The callbacks and the connection status are the instance's: a request whose job has been
    // asked to exit only keeps its response.
    const InstanceStep step;

    if (! step)
        return;

    log (ZELLog::trace, "completed with status " + getCompletionStatusName (stored.status) + "; dispatching callbacks");

    // Callbacks run only when both are set; with just one set, neither is called.
    if (mOnSuccess && mOnFailure)
    {
        if (stored.hasStatusCode (200))
            mOnSuccess (stored);
        else
            mOnFailure (stored);
    }

    // Offline completions skip the failure log; the connection status below is still reported.
    if (! stored.hasStatusCode (200) && ! mIsOffline)
        logFailure (stored);

    if (mProcessorInterface == nullptr)
        return;

    // Reached for every outcome, success included, once the step holds and an interface exists.
    if (auto* requestManager = mProcessorInterface->getRequestManagerInterface())
        requestManager->notifyOfConnectionStatus (this, stored);
}

void ZELRequestBase::log (ZELLoggerStream& (*level) (ZELLoggerStream&), const juce::String& text)
{
    // The text is dropped when the step fails or there is no interface.
    if (const InstanceStep step; step && mProcessorInterface != nullptr)
        mProcessorInterface->getLogStream() << level << getLogLinePreamble() << text;
}

void ZELRequestBase::logFailure (const ZELRequestResponse& response)
{
    // Called inside the completion's step.
    if (mProcessorInterface == nullptr)
        return;

    const auto level = loggerLevelOf (mProcessorInterface);
    juce::String text;

    // Levels numbered at or above INFO get one line with status and code; lower-numbered levels
    // get the full block from buildFailureBlock.
    if ((int) level >= (int) ZELLogLevel::INFO)
    {
        text << getLogLinePreamble() << "request failed. status=" << getCompletionStatusName (response.status);

        if (response.statusCode.has_value())
            text << " code=" << *response.statusCode;
    }
    else
    {
        text = buildFailureBlock (response);
    }

    mProcessorInterface->getLogStream() << ZELLog::warn << text;
}

juce::String ZELRequestBase::buildFailureBlock (const ZELRequestResponse& response) const
{
    // 61 characters, the width of the banner lines: 18 + 2 + 21 + 2 + 18 for BEGIN, and 18 + 3 +
    // 19 + 3 + 18 for END.
    const auto rule = juce::String::repeatedString ("=", 61);
    juce::String block;

    block << rule << "\n"
          << "==================  BEGIN REQUEST FAILURE  ==================\n"
          << "RID: " << mRequestId << "\n"
          << "Name: " << mName << "\n"
          << "Status: \"" << getCompletionStatusName (response.status) << "\"";

    if (response.statusCode.has_value())
        block << " Code: " << *response.statusCode;

    // mUrl alone; parameters and POST data are printed in their own sections.
    block << "\n" << "Endpoint: " << mUrl << "\n";

    if (! mExtraHeaders.isEmpty())
    {
        auto headers = nlohmann::json::array();

        for (const auto& line : mExtraHeaders)
            headers.push_back (line.toStdString());

        // Indented by 2, non-ASCII left as is, and invalid UTF-8 replaced instead of making dump
        // throw.
        block << "Extra Headers: " << juce::String (headers.dump (2, ' ', false, nlohmann::json::error_handler_t::replace)) << "\n";
    }

    auto parameters = nlohmann::json::object();

    for (int i = 0; i < mParameters.size(); ++i)
    {
        const auto key = mParameters.getAllKeys()[i];
        // Keys are kept, and the values of sensitive-looking keys are replaced before printing.
        const auto value = isSensitiveParameter (key) ? juce::String ("[FILTERED]") : mParameters.getAllValues()[i];
        parameters[key.toStdString()] = value.toStdString();
    }

    // Turns the escaped backslash-n sequences that dump writes for line breaks inside values back
    // into real line breaks.
    block << "Query Parameters:\n" << juce::String (parameters.dump (2, ' ', false, nlohmann::json::error_handler_t::replace)).replace ("\\n", "\n") << "\n";

    if (mPostData.isNotEmpty())
        block << "Post Body Data:\n" << mPostData << "\n";

    // Absent text, as in download and base custom outcomes, is stated rather than left blank.
    if (response.responseText.has_value())
        block << "Response Text: " << *response.responseText << "\n";
    else
        block << "Response Text: No response text.\n";

    block << "==================   END REQUEST FAILURE   ==================\n"
          << rule << "\n";

    return block;
}
