// Which of a paint's shared-memory copies to the screen asks the X server for a completion
// event, as the build's copy of JUCE's Linux window uses it: juce-patches/33-one-completion-per-paint.patch
// includes this header at the top of juce_linux_Windowing.cpp (whose repaint makes the scope
// around each copy) and reads it in juce_linux_XWindowSystem.cpp (whose image makes the copy),
// both compiled in the same translation unit after JUCE's own headers.
//
// Message thread only: JUCE paints its windows and copies them to the screen there.

#pragma once

namespace juce
{

/*  Orvel: the X server handles one client's requests in order, so the completion of a paint's
    last XShmPutImage tells that the server has read every earlier one too; JUCE 7.0.5 asks for
    one after each copy, and each may arrive apart and wake the message thread again. A window
    counts the completions it waits for (and paints nothing new until they are in): it then
    waits for one a paint. Outside a Scope every copy asks for its completion, as JUCE's does. */
class LinuxShmCompletion
{
public:
    /** While one lives, the copies made ask for a completion only when `wanted`. */
    class Scope
    {
    public:
        explicit Scope (bool wanted) noexcept : previous (current) { current = wanted; }
        ~Scope() noexcept { current = previous; }

    private:
        const bool previous;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    /** Whether the copy about to be made asks for its completion event. */
    static bool isWanted() noexcept { return current; }

private:
    static inline bool current = true;
};

} // namespace juce
