# JUCE's events module, compiled from a copy whose Linux event loop survives a nested loop.
#
# JUCE 7.0.5 collects the callbacks of the descriptors that are ready into one list kept by the
# run loop, then calls them. A callback that runs a modal loop (a popup menu shown with
# showMenu, as the editor's menus are) dispatches again from inside that call, and the inner
# round clears and refills the same list: back in the outer round, the next callback is read
# from a destroyed entry. With the X connection and a window's frame clock ready in the same
# round, choosing an item of the editor's settings menu crashed Ardour (a call through a null
# function pointer). The copy gives each round a list of its own.
#
# orvel_use_patched_juce_events() points the juce_events module's sources at the copy.

include(OrvelJuceCopies)

set(ORVEL_JUCE_EVENTS_DIR "${CMAKE_BINARY_DIR}/juce-events")

function(orvel_use_patched_juce_events)
    set(messaging "native/juce_linux_Messaging.cpp")
    orvel_juce_copy_module(juce_events "${ORVEL_JUCE_EVENTS_DIR}" original copy "${messaging}")

    file(READ "${original}/${messaging}" text)

    orvel_juce_replace_text(text [=[
    bool dispatchPendingEvents()
    {
        callbackStorage.clear();
        getFunctionsToCallThisTime (callbackStorage);

        // CriticalSection should be available during the callback
        for (auto& fn : callbackStorage)
            (*fn)();

        return ! callbackStorage.empty();
    }
]=] [=[
    bool dispatchPendingEvents()
    {
        // Orvel: a callback may run a nested loop, which dispatches again: this round's list is
        // its own (the stored one lends its capacity, and gets it back unless a nested round
        // left one of its own there).
        std::vector<SharedCallback> functions;
        functions.swap (callbackStorage);
        functions.clear();
        getFunctionsToCallThisTime (functions);

        // CriticalSection should be available during the callback
        for (auto& fn : functions)
            (*fn)();

        const auto dispatched = ! functions.empty();
        functions.clear();

        if (callbackStorage.capacity() < functions.capacity())
            functions.swap (callbackStorage);

        return dispatched;
    }
]=] "${messaging}" "dispatches the callbacks of ready descriptors")

    orvel_juce_write_copy("${original}" "${copy}" "${messaging}" "${text}")
    orvel_juce_compile_module_copy(juce_events "${original}" "${copy}")
endfunction()
