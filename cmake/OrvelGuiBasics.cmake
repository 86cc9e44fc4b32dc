# JUCE's GUI module, compiled from a copy whose Linux window clock only runs while a window needs it.
#
# JUCE 7.0.5 gives every window on Linux a "vertical blank" timer that fires for as long as the
# window exists: 100 times a second when the display names no refresh rate (Xvfb, VNC), each
# firing a round trip through JUCE's timer thread (the thread wakes, posts a message, the
# message thread wakes, runs it and hands back). That alone cost an open editor about 2 % of a
# core on the development machine while nothing changed, and a hidden one as much. The copy:
#
# - drives the clock from a timerfd that the event loop watches (the plug-in's own message
#   thread, or the host's run loop, which JUCE hands its file descriptors to): a frame wakes
#   the message thread once and nothing else;
# - ticks at the display's rate, and at 60 per second (JUCE: 100) when the display names none;
# - stops when nobody listens for the frames (VBlankAttachment) and the window has nothing left
#   to draw, nor an image to release; a repaint or a new listener starts it again;
# - clears the areas it repaints only where the window can be seen through.
#
# orvel_use_patched_gui_basics() points the juce_gui_basics module's sources at the copy; every
# target compiles JUCE through orvel_juce, so all of them get it.

include(OrvelJuceCopies)

set(ORVEL_GUI_BASICS_DIR "${CMAKE_BINARY_DIR}/juce-gui-basics")

function(orvel_use_patched_gui_basics)
    set(windowing "native/juce_linux_Windowing.cpp")
    set(attachment "windows/juce_VBlankAttachement.cpp")
    orvel_juce_copy_module(juce_gui_basics "${ORVEL_GUI_BASICS_DIR}" original copy "${windowing}" "${attachment}")

    file(READ "${original}/${windowing}" text)

    orvel_juce_replace_text(text [=[
namespace juce
{

//==============================================================================
static int numAlwaysOnTopPeers = 0;
]=] [=[
#include <sys/timerfd.h>
#include <unistd.h>

namespace juce
{

//==============================================================================
static int numAlwaysOnTopPeers = 0;
]=] "${windowing}" "opens its namespace")

    orvel_juce_replace_text(text [=[
    void repaint (const Rectangle<int>& area) override
    {
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
]=] [=[
    void repaint (const Rectangle<int>& area) override
    {
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        vBlankManager.resume();
    }

    /** Orvel: a listener joined (VBlankAttachment): the clock runs again if it had stopped. */
    void resumeVBlank()
    {
        vBlankManager.resume();
    }
]=] "${windowing}" "queues a repaint")

    orvel_juce_replace_text(text [=[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
]=] [=[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        /** Orvel: nothing to draw, no paint awaiting the server and no image left to release. */
        bool isIdle() const
        {
            return regionsNeedingRepaint.isEmpty() && image.isNull()
                   && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }
]=] "${windowing}" "collects the areas to repaint")

    orvel_juce_replace_text(text [=[
    class LinuxVBlankManager  : public Timer
    {
    public:
        explicit LinuxVBlankManager (std::function<void()> cb)  : callback (std::move (cb))
        {
            jassert (callback);
        }

        ~LinuxVBlankManager() override           { stopTimer(); }

        //==============================================================================
        void timerCallback() override            { callback(); }

    private:
        std::function<void()> callback;
]=] [=[
    /*  Orvel: the frame clock is a timerfd the event loop watches, so that a frame wakes the
        message thread alone; it falls back to a Timer where no timerfd can be made. It runs
        between startTimerHz (or resume) and stopTimer. */
    class LinuxVBlankManager  : private Timer
    {
    public:
        explicit LinuxVBlankManager (std::function<void()> cb)  : callback (std::move (cb))
        {
            jassert (callback);

            if (fd >= 0)
            {
                // The event loop collects the callbacks of every ready descriptor before it calls
                // them, so this one may still be called after an earlier callback of the same
                // round destroyed the window: it reaches the clock only while the clock lives.
                LinuxEventLoop::registerFdCallback (fd, [alive = std::weak_ptr<LinuxVBlankManager*> (self)] (int)
                {
                    if (const auto clock = alive.lock())
                        (*clock)->tick();
                });
            }
        }

        ~LinuxVBlankManager() override
        {
            stopTimer();

            if (fd >= 0)
            {
                LinuxEventLoop::unregisterFdCallback (fd);
                ::close (fd);
            }
        }

        /** Starts the clock, or changes its rate. */
        void startTimerHz (int hz)
        {
            frequencyHz = jmax (1, hz);
            running = true;

            if (fd < 0)
            {
                Timer::startTimerHz (frequencyHz);
                return;
            }

            const auto periodNs = 1000000000LL / frequencyHz;
            itimerspec spec {};
            spec.it_interval.tv_sec = (time_t) (periodNs / 1000000000LL);
            spec.it_interval.tv_nsec = (long) (periodNs % 1000000000LL);
            spec.it_value = spec.it_interval;
            ::timerfd_settime (fd, 0, &spec, nullptr);
        }

        void stopTimer()
        {
            running = false;

            if (fd < 0)
            {
                Timer::stopTimer();
                return;
            }

            const itimerspec disarmed {};
            ::timerfd_settime (fd, 0, &disarmed, nullptr);
        }

        /** Starts the clock again at its last rate, if it had one and has stopped. */
        void resume()
        {
            if (! running && frequencyHz > 0)
                startTimerHz (frequencyHz);
        }

        int getFrequencyHz() const noexcept      { return frequencyHz; }

    private:
        void timerCallback() override            { callback(); }

        void tick()
        {
            // One read takes every expiration since the last (frames missed are not made up).
            uint64_t expirations = 0;
            [[maybe_unused]] const auto bytes = ::read (fd, &expirations, sizeof (expirations));

            if (running)
                callback();
        }

        std::function<void()> callback;
        const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        const std::shared_ptr<LinuxVBlankManager*> self = std::make_shared<LinuxVBlankManager*> (this);
        int frequencyHz = 0;
        bool running = false;
]=] "${windowing}" "runs its vertical-blank timer")

    orvel_juce_replace_text(text [=[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]=] [=[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        // Orvel: with nobody listening and nothing left to draw or release, the clock stops
        // until a repaint or a new listener needs it.
        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))
            vBlankManager.stopTimer();
    }
]=] "${windowing}" "dispatches its frames")

    # JUCE cleared the areas to repaint before painting them even for an opaque window, whose
    # component paints every pixel (JUCE's Windows code clears only for a transparent window):
    # the copy clears for a semi-transparent window or a component that is not opaque.
    orvel_juce_replace_text(text [=[
                if (XWindowSystem::getInstance()->canUseARGBImages())
                    for (auto& i : originalRepaintRegion)
                        image.clear (i - totalArea.getPosition());
]=] [=[
                if (XWindowSystem::getInstance()->canUseARGBImages()
                     && (isSemiTransparentWindow || ! peer.getComponent().isOpaque()))
                    for (auto& i : originalRepaintRegion)
                        image.clear (i - totalArea.getPosition());
]=] "${windowing}" "clears the areas it repaints")

    # JUCE compared the timer's interval in milliseconds with a rate in Hz, so it restarted the
    # timer at every move of the window; the copy restarts it only when the rate changes.
    orvel_juce_replace_text(text [=[
            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : 100;

            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]=] [=[
            const auto frequencyToUse = newIntFrequencyHz != 0 ? newIntFrequencyHz : 60;

            if (vBlankManager.getFrequencyHz() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]=] "${windowing}" "chooses the vertical-blank rate")

    orvel_juce_replace_text(text [=[
bool LinuxComponentPeer::isActiveApplication = false;
]=] [=[
bool LinuxComponentPeer::isActiveApplication = false;

void orvelResumeVBlank (ComponentPeer& peer)
{
    if (auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer))
        linuxPeer->resumeVBlank();
}
]=] "${windowing}" "defines its active-application flag")

    orvel_juce_write_copy("${original}" "${copy}" "${windowing}" "${text}")

    file(READ "${original}/${attachment}" text)

    orvel_juce_replace_text(text [=[
namespace juce
{
]=] [=[
namespace juce
{

#if JUCE_LINUX || JUCE_BSD
// Orvel: defined with the Linux window (juce_linux_Windowing.cpp), whose frame clock stops
// while nobody listens.
void orvelResumeVBlank (ComponentPeer& peer);
#endif
]=] "${attachment}" "opens its namespace")

    orvel_juce_replace_text(text [=[
            peer->addVBlankListener (this);
]=] [=[
            peer->addVBlankListener (this);

           #if JUCE_LINUX || JUCE_BSD
            orvelResumeVBlank (*peer);
           #endif
]=] "${attachment}" "joins its window's listeners")

    orvel_juce_write_copy("${original}" "${copy}" "${attachment}" "${text}")

    orvel_juce_compile_module_copy(juce_gui_basics "${original}" "${copy}")
endfunction()
