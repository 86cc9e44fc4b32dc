/* A small VST3 host on nothing but the interface headers of the VST3 SDK that JUCE ships (and
   Xlib for an editor's parent window): it loads a built .vst3 bundle, makes the component and
   its controller, gives the controller a component handler that records every call it gets,
   and makes the calls its command line names, in order:

     orvel-vst3-handler-host BUNDLE STEP...

   Steps, each answered on a line of its own ("<step>: <answer>"):
     view                  opens the editor in an X window of the host's own, with the host's
                           run loop on its frame: JUCE then takes this thread as its message
                           thread, as it does inside Ardour
     setup RATE MAXBLOCK   setupProcessing (32-bit samples, real time)
     active 0|1            setActive
     control NAME VALUE    the controller's setParamNormalized, then what the controller holds
     value NAME            what the controller holds for the parameter
     getstate FILE         the component's getState, written to FILE
     setstate FILE         the component's setState and the controller's setComponentState, the
                           way Ardour loads a preset; the answer names every call the handler
                           got on this thread from inside either ("inside: none" when none)
     await FLAGS MS        runs the host's loop until the handler has had restartComponent with
                           all of FLAGS (hexadecimal) since the last setstate, at most MS ms
     after MS              runs the host's loop for MS ms, then names every call the handler got
                           since the last setstate began but those from inside its state calls
                           ("none" when none): what a host sees of a load once it has returned

   A host that holds a lock around its state calls and takes it again in restartComponent
   (Ardour 7.3) waits for ever on a call made from inside them; this host records it instead. */
#include "VST3SmallHost.h"
#include "pluginterfaces/gui/iplugview.h"

#include "windowing/ZELJuceWindowAtoms.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace Steinberg
{
// The SDK's sources that JUCE ships define no identifiers of the editor's interfaces.
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)

namespace Linux
{
DEF_CLASS_IID (IRunLoop)
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
} // namespace Linux
} // namespace Steinberg

using namespace Steinberg;
using namespace vst3host;

namespace
{
/** Records every call of the controller, and which of them came on the host's thread while it
    was inside a state call. The plug-in may call from its own message thread too. */
class ComponentHandler : public Vst::IComponentHandler
    , public Vst::IComponentHandler2
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerFor<Vst::IComponentHandler, Vst::IComponentHandler2> (this, iid, obj);
    }
    ORVEL_UNCOUNTED_REFERENCES

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return record ("beginEdit(" + std::to_string (id) + ")"); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue) override { return record ("performEdit(" + std::to_string (id) + ")"); }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return record ("endEdit(" + std::to_string (id) + ")"); }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        restartFlags |= flags;
        return recordLocked ("restartComponent(" + hex (flags) + ")");
    }

    tresult PLUGIN_API setDirty (TBool) override { return record ("setDirty"); }
    tresult PLUGIN_API requestOpenEditor (FIDString) override { return record ("requestOpenEditor"); }
    tresult PLUGIN_API startGroupEdit() override { return record ("startGroupEdit"); }
    tresult PLUGIN_API finishGroupEdit() override { return record ("finishGroupEdit"); }

    /** The host's thread is inside a state call until leaveStateCall; restarts are counted anew. */
    void enterStateCall (const char* name)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stateCall = name;
        callsInside.clear();
        restartFlags = 0;
    }

    /** A load begins: the calls after it are recorded anew. */
    void beginLoad()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        callsAfter.clear();
    }

    /** The calls made from inside, on the host's thread, each followed by the state call. */
    std::string leaveStateCall()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stateCall = nullptr;
        std::string text;

        for (const auto& call : callsInside)
            text += (text.empty() ? "" : " ") + call;

        return text.empty() ? "none" : text;
    }

    int32 getRestartFlags()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return restartFlags;
    }

    /** The calls made since the last load began, on any thread, but those from inside its state
        calls. */
    std::string callsSinceStateCall()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::string text;

        for (const auto& call : callsAfter)
            text += (text.empty() ? "" : " ") + call;

        return text.empty() ? "none" : text;
    }

private:
    tresult record (const std::string& call)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return recordLocked (call);
    }

    tresult recordLocked (const std::string& call)
    {
        if (stateCall != nullptr && std::this_thread::get_id() == hostThread)
            callsInside.push_back (call + "@" + stateCall);
        else
            callsAfter.push_back (call);

        return kResultOk;
    }

    const std::thread::id hostThread = std::this_thread::get_id();
    std::mutex mutex;
    const char* stateCall = nullptr;
    std::vector<std::string> callsInside, callsAfter;
    int32 restartFlags = 0;
};

/** The editor's frame: the host's run loop (the descriptors and timers the plug-in registers,
    served by poll on the host's thread) and the resize requests. */
class Frame : public IPlugFrame
    , public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<IPlugFrame, Linux::IRunLoop> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (display != nullptr && newSize != nullptr)
            XResizeWindow (display, window, (unsigned) std::max (1, newSize->getWidth()), (unsigned) std::max (1, newSize->getHeight()));

        return view != nullptr ? view->onSize (newSize) : kInvalidArgument;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        return forget (handlers, handler);
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        timers.push_back ({ handler, std::chrono::milliseconds (std::max<Linux::TimerInterval> (1, milliseconds)), Clock::now() });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        return forget (timers, handler);
    }

    /** One round of the loop: waits at most milliseconds for a descriptor, then calls the
        handlers of the ready ones and the timers that are due. */
    void runOnce (int milliseconds)
    {
        std::vector<pollfd> fds;

        for (const auto& handler : handlers)
            fds.push_back ({ handler.fd, POLLIN, 0 });

        poll (fds.data(), (nfds_t) fds.size(), milliseconds);

        // A handler may register or unregister others: each is looked up again before its call.
        for (const auto& fd : fds)
        {
            if ((fd.revents & POLLIN) == 0)
                continue;

            const auto found = std::find_if (handlers.begin(), handlers.end(), [&] (const auto& h)
                                             { return h.fd == fd.fd; });

            if (found != handlers.end())
                found->handler->onFDIsSet (fd.fd);
        }

        for (size_t i = 0; i < timers.size(); ++i)
        {
            if (Clock::now() - timers[i].last >= timers[i].interval)
            {
                timers[i].last = Clock::now();
                timers[i].handler->onTimer();
            }
        }
    }

    ::Display* display = nullptr;
    ::Window window = 0;

private:
    using Clock = std::chrono::steady_clock;

    struct EventHandler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point last;
    };

    /** Drops every entry of handler from entries. */
    template <typename Entry, typename Handler>
    static tresult forget (std::vector<Entry>& entries, Handler* handler)
    {
        entries.erase (std::remove_if (entries.begin(), entries.end(), [handler] (const Entry& entry)
                                       { return entry.handler == handler; }),
                       entries.end());
        return kResultOk;
    }

    std::vector<EventHandler> handlers;
    std::vector<Timer> timers;
};

class Host : private HostSteps
{
public:
    explicit Host (PlugIn& plugIn)
        : HostSteps (plugIn)
    {
        controller.setComponentHandler (&handler);
    }

    ~Host()
    {
        if (view != nullptr)
        {
            view->removed();
            view->setFrame (nullptr);
            view->release();
        }

        if (frame.display != nullptr)
        {
            XDestroyWindow (frame.display, frame.window);
            XCloseDisplay (frame.display);
        }

        controller.setComponentHandler (nullptr);
    }

    /** Runs one step from args; returns how many arguments it took, 0 when it is not a step. */
    int run (int argc, char** argv)
    {
        const std::string step = argv[0];
        auto needs = [&] (int count)
        { return argc > count; };

        if (step == "view")
            return print (step, openView()), 1;

        if (step == "setup" && needs (2))
        {
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, (int32) std::strtoll (argv[2], nullptr, 10), std::strtod (argv[1], nullptr) };
            return print (step, answer (processor.setupProcessing (setup))), 3;
        }

        if (step == "active" && needs (1))
            return print (step, answer (component.setActive (std::atoi (argv[1]) != 0))), 2;

        if (step == "control" && needs (2))
        {
            const auto result = controller.setParamNormalized (parameterIds.idOf (argv[1]), std::strtod (argv[2], nullptr));
            return print (step, answer (result) + " " + valueOf (argv[1])), 3;
        }

        if (step == "value" && needs (1))
            return print (step, valueOf (argv[1])), 2;

        if (step == "getstate" && needs (1))
        {
            Stream stream;
            const auto result = component.getState (&stream);
            std::ofstream (argv[1], std::ios::binary).write (stream.contents().data(), (std::streamsize) stream.contents().size());
            return print (step, answer (result) + " " + std::to_string (stream.contents().size()) + " bytes"), 2;
        }

        if (step == "setstate" && needs (1))
        {
            const auto bytes = readFile (argv[1]);
            Stream forComponent (Stream::Mode::whole, bytes), forController (Stream::Mode::whole, bytes);

            handler.beginLoad();
            handler.enterStateCall ("setState");
            const auto result = component.setState (&forComponent);
            const auto insideSetState = handler.leaveStateCall();

            handler.enterStateCall ("setComponentState");
            const auto controllerResult = controller.setComponentState (&forController);
            const auto insideSetComponentState = handler.leaveStateCall();

            const auto inside = insideSetState == "none" ? insideSetComponentState
                                                         : insideSetState + (insideSetComponentState == "none" ? "" : " " + insideSetComponentState);
            return print (step, answer (result) + " " + answer (controllerResult) + " inside: " + inside), 2;
        }

        if (step == "await" && needs (2))
        {
            const auto wanted = (int32) std::strtol (argv[1], nullptr, 16);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (std::atoi (argv[2]));

            while ((handler.getRestartFlags() & wanted) != wanted && std::chrono::steady_clock::now() < deadline)
                runLoopOnce();

            const auto flags = handler.getRestartFlags();
            return print (step, ((flags & wanted) == wanted ? "arrived " : "missing ") + hex (flags)), 3;
        }

        if (step == "after" && needs (1))
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (std::atoi (argv[1]));

            while (std::chrono::steady_clock::now() < deadline)
                runLoopOnce();

            return print (step, handler.callsSinceStateCall()), 2;
        }

        return 0;
    }

private:
    std::string openView()
    {
        frame.display = XOpenDisplay (nullptr);

        if (frame.display == nullptr)
            return "no-display";

        // JUCE only looks these up; on a bare server its window would die of BadAtom.
        for (const auto* atom : ZELJuceWindowAtoms::names)
            XInternAtom (frame.display, atom, False);

        frame.window = XCreateSimpleWindow (frame.display, DefaultRootWindow (frame.display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow (frame.display, frame.window);
        XSync (frame.display, False);

        view = controller.createView (Vst::ViewType::kEditor);

        if (view == nullptr)
            return "no-view";

        view->setFrame (&frame);
        const auto result = view->attached ((void*) frame.window, kPlatformTypeX11EmbedWindowID);

        for (int i = 0; i < 20; ++i)
            runLoopOnce();

        return answer (result);
    }

    void runLoopOnce()
    {
        if (view != nullptr)
            frame.runOnce (10);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (10)); // the plug-in's own thread delivers
    }

    ComponentHandler handler;
    Frame frame;
    IPlugView* view = nullptr;
};
} // namespace

int main (int argc, char** argv)
{
    return runSmallHost<Host> (argc, argv, { "orvel-vst3-handler-host", true });
}
