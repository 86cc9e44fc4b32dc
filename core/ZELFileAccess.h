#pragma once

#include <juce_core/juce_core.h>

/** The file-system questions and the one repair behind the folder manager's access checks.
    The folder manager asks whichever instance is installed, so tests (which run as root, for
    whom every access check passes) can stand in their own answers. */
class ZELFileAccess
{
public:
    virtual ~ZELFileAccess() = default;

    virtual bool exists (const juce::File& file) const;
    virtual bool isDirectory (const juce::File& file) const;

    virtual bool canRead (const juce::File& file) const;
    virtual bool canWrite (const juce::File& file) const;

    /** canRead and canWrite together; the plain file system asks both in one call (the checks
        every new instance makes), a replacement answers from its own two. */
    virtual bool canReadAndWrite (const juce::File& file) const { return canRead (file) && canWrite (file); }

    /** Adds the owner's write bit to the file's mode and keeps every other bit. */
    virtual bool addOwnerWritePermission (const juce::File& file) const;

    /** The path with every symbolic link resolved; empty when it cannot be resolved. */
    virtual juce::String getCanonicalPath (const juce::File& file) const;

    /** The installed instance (the plain file system unless a test installed another). */
    static const ZELFileAccess& get();

    /** Installs a replacement for its lifetime, then puts the previous one back. */
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (const ZELFileAccess& replacement);
        ~ScopedReplacement();

    private:
        const ZELFileAccess* mPrevious;
        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };
};
