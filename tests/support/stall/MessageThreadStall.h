/* The worst order of a hand-over to the message thread, made to happen every time instead of
   once in thousands of hand-overs.

   JUCE's message-thread lock (MessageManagerLock) hands over in two steps on the message thread:
   the thread that takes the lock posts a message; the message thread, running it, sets the flag
   the taker looks at and then signals the taker's event (a condition-variable notification),
   after which it waits until the lock is released. A taker that looks at the flag between those
   two steps goes on at once; a fault that lets it release and destroy the lock while the message
   thread still signals it shows only when the message thread is held up right there. While the
   stall is on:

   - every thread of the process runs on one core, the maker (the thread that called
     orvelStallBegin, which then makes and destroys what takes the lock) at idle priority and the
     message thread at real-time priority (SCHED_FIFO: root or CAP_SYS_NICE): the message thread,
     woken by the maker's message, takes the core at once and runs the hand-over before the maker
     looks at the flag, however many other processes crowd that core;
   - a condition-variable notification (std::condition_variable::notify_all, which JUCE's
     WaitableEvent::signal makes) on the message thread while the maker is ready to run (the
     message thread took the core from it, as its message does) first waits until the maker has
     gone as far as it can without the message thread: until every other thread of the process
     has been waiting for another one for 20 ms, or the stall ends (at most 10 s).
     Then it reads the condition variable from instrumented code, so that AddressSanitizer sees a
     freed one (the C and C++ runtimes' own code it does not see), as ThreadSanitizer does.

   The message thread is the one thread of the process that waits in poll (JUCE's message thread
   on Linux waits there for its messages: the plug-ins' own, or a test's main thread that runs
   JUCE's event loop with juce::dispatchNextMessageOnSystemQueue (false)); the stall begins once
   it has waited there for 100 ms on end, its work before the maker's done.

   A program that links this library (orvel_message_thread_stall) has its notifications pass
   through it, the plug-in bundles it loads too (it exports the function); while the stall is off
   a notification only costs a look at one flag.

   Threads: orvelStallBegin and orvelStallEnd on the maker, a thread of its own (it keeps its idle
   priority); the notifications on any thread. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/** Starts the stall with the calling thread as its maker. 0 when the threads are arranged; -1
    when no one message thread has waited in poll for 100 ms on end within 10 s, or the system
    refused (a message on stderr says what). */
int orvelStallBegin (void);

/** Ends the stall: every thread gets its cores back, the message thread its priority. Returns
    how many notifications it held up. */
int orvelStallEnd (void);

#ifdef __cplusplus
}
#endif
