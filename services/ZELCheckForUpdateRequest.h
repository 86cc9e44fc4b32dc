#pragma once

#include "services/ZELRequestBase.h"

#include <optional>

/** The parts of an update answer the product reads, checked before anything uses them. */
struct ZELUpdateAnswer
{
    juce::String version;                        // safe to name a folder
    juce::String forcedVersion;                  // "0.0.0" when the answer names none
    std::optional<juce::String> changelog;       // when the answer holds a string
    std::optional<juce::String> downloadUrl;     // when the answer holds a string

    /** Whether the forced version is newer than this product. */
    bool isForced() const;

    /** The answer when it is a JSON object whose "version" is a version safe for a path and
        whose "last_forced_update_version", when it is a string, is one too; otherwise nothing.
        Never throws. */
    static std::optional<ZELUpdateAnswer> parse (const juce::String& text);
};

/** Asks the update service for the latest version of this product: a GET of
    "/api/v2/products/<product id>/versions/latest" with the query product_version. A lost
    connection found by it is recorded but raises no issue. */
class ZELCheckForUpdateRequest : public ZELRequestBase
{
public:
    explicit ZELCheckForUpdateRequest (ZELProcessorInterface* processorInterface);

    /** The address the request asks (without its query parameters). */
    static juce::String getAddress (ZELProcessorInterface* processorInterface);

    /** Asks on the calling thread. The parsed answer when the service answered 200 with a
        usable one; nothing otherwise, or when the job running it has been asked to exit. */
    static std::optional<ZELUpdateAnswer> fetchLatest (ZELProcessorInterface* processorInterface);
};
