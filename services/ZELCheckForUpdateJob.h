#pragma once

#include "services/ZELThreadPoolJobBase.h"
#include "core/ZELProcessorInterface.h"

/** The update check every instance runs once when it starts working: asks the update service
    for the latest version, records it in the global settings and, when it is newer than this
    product, prepares its folder in Updates (stale files removed, changelog written) and queues a
    download issue, or an install issue when the installer is already on disk.

    Threads: made on any thread, run on a pool thread (PrimaryAction), where it performs its
    request synchronously; offline, it runs on the thread that submits it. It reaches the instance
    through the processor interface only, each use a step of the job (InstanceStep); asked to
    exit, it takes no further step, so it leaves the settings, the files of Updates and the issue
    queue alone, and a stop waits only for a step under way. Settings are written through the message
    thread. */
class ZELCheckForUpdateJob : public ZELThreadPoolJobBase,
                             public ZELProcessorAccess
{
public:
    explicit ZELCheckForUpdateJob (ZELProcessorInterface* processorInterface);
    ~ZELCheckForUpdateJob() override;

    JobStatus runJob() override;

    /** With no address for the update service the check ends at once (its request fails as
        offline), so it runs on the submitting thread. */
    bool completesAtOnce() const override;

    /** Updates/<version>/"Orvel Filter v<version>.pkg"; an empty file when the version is not
        safe to name a folder. */
    static juce::File getInstallerFile (const juce::String& version);

    /** Products whose instances start no automatic update check (names compared whole and
        case-sensitively). Filled at load, read on the thread that starts an instance's session;
        this product is not in it. */
    static juce::StringArray NO_AUTO_UPDATE;

private:
    void performCheck();
};
