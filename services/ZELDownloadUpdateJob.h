#pragma once

#include "services/ZELThreadPoolJobBase.h"
#include "core/ZELProcessorInterface.h"
#include "services/ZELCheckForUpdateRequest.h"
#include "services/ZELDownloadRequest.h"

#include <memory>
#include <optional>

/** The installer download started by a download issue's "Download": asks the update service
    for the latest version again, fetches that version's installer into Updates/<version>/ and
    queues the install issue. While it runs the editor shows a downloading state.

    Threads: made on the message thread, run on a pool thread (PrimaryAction). Every use of the
    instance is a step of the job (InstanceStep): asked to exit, it takes none, and a stop waits
    only for a step under way. */
class ZELDownloadUpdateJob : public ZELThreadPoolJobBase,
                             public ZELProcessorAccess
{
public:
    explicit ZELDownloadUpdateJob (ZELProcessorInterface* processorInterface);
    ~ZELDownloadUpdateJob() override;

    JobStatus runJob() override;

    /** Setup, before the job runs: the transfer's limits (see ZELDownloadRequest; tests use
        small ones). */
    void setTransferLimits (juce::int64 maxBytes, int stallTimeoutMs);

private:
    juce::int64 mMaxBytes;
    int mStallTimeoutMs;

    void performDownload();

    // Each of these uses the instance: called only inside one of the job's instance steps.

    /** From the answer to the transfer that fetches its installer, not yet started (its start
        posted); null when there is nothing to fetch: no usable answer (the failure reported),
        or the installer already on disk (the install issue queued). */
    std::unique_ptr<ZELDownloadRequest> prepareTransfer (const std::optional<ZELUpdateAnswer>& answer);

    /** Posts the end of the transfer and queues the install issue. */
    void complete (const juce::File& installer, const juce::String& version, bool forced);

    /** A forced download's "Download In Progress" notice has no button: after a failure it is
        replaced by a notice the user can dismiss. A transfer that broke off (stalled, too large,
        not written) shows that notice in any case; one the server refused, only when forced. */
    void reportFailure (bool transferBrokeOff = false);

    void post (const juce::String& message);
};
