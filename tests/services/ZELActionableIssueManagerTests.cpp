// The issue queue's rules: duplicates, where issues go, which one is active, what is announced,
// and that readers on the message thread never dead-lock with writers on other threads.
#include "constants/ZELOnlineServicesDefines.h"
#include "tests/support/ServiceTestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace Ids = ZELOnlineServicesDefines;
using IssuePtr = std::shared_ptr<ZELIssues::IssueBase>;

/** A skippable issue with a chosen message. */
struct Plain : ZELIssues::IssueBase
{
    Plain (ZELProcessorInterface* processorInterface, juce::String message)
        : IssueBase (processorInterface), mMessage (std::move (message)) {}

    // No buttons are needed, because these tests never press one; only the message is read back.
    std::vector<ButtonDescription> getButtonDescriptions() const override { return {}; }
    // Tests tell issues apart by this message, and two Plain issues with the same message count as
    // duplicates, so tests that want separate entries give separate messages.
    juce::String getMessageToUser() const override { return mMessage; }

    const juce::String mMessage;
};

// Each test gets a fresh root, processor and queue, so no issue or announcement carries over from
// one test to the next.
class IssueQueue : public ::testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse, so the root exists before
    // the processor and outlasts it.
    orveltest::ScopedVarnockRoot root;
    orveltest::ServiceTestProcessor processor;
    // A reference into the processor's own queue; it stays valid for the whole test because
    // processor is declared above it.
    ZELActionableIssueManager& queue = *processor.ownedIssues;
    // Only the two announcements the queue makes are recorded, so received shows exactly which of
    // them a call sent, and in what order.
    orveltest::BusRecorder recorder { &processor, { Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED, Ids::SHOW_ACTIONABLE_ISSUE_POPUP } };

    IssuePtr plain (const juce::String& message) { return std::make_shared<Plain> (&processor, message); }

    IssuePtr unskippable (const juce::String& message)
    {
        // Notification is the type these tests use for an unskippable issue; of its arguments,
        // only the message is read back.
        return std::make_shared<ZELIssues::Notification> (&processor, nullptr, 0, message, "", "");
    }

    // Gives the messages in queue order, so a whole layout can be checked with one comparison.
    juce::StringArray order()
    {
        juce::StringArray messages;

        for (const auto& issue : queue.getAllIssues())
            messages.add (issue->getMessageToUser());

        return messages;
    }

    juce::String active()
    {
        auto issue = queue.getActiveIssue();
        return issue != nullptr ? issue->getMessageToUser() : juce::String ("<none>");
    }
};

TEST_F (IssueQueue, TheFirstIssueBecomesActiveAndIsAnnounced)
{
    // The first flag asks for the pop-up, the second for the queue-changed announcement; as the
    // later tests show, (false, false) adds an issue without announcing anything.
    queue.addActionableIssue (plain ("A"), true, true);

    EXPECT_EQ (active(), "A");
    // Positions count from one: the only issue is at 1, and an empty queue reports 0.
    EXPECT_EQ (queue.getActiveIssuePosition(), 1);
    EXPECT_EQ (recorder.received, (juce::StringArray { Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED, Ids::SHOW_ACTIONABLE_ISSUE_POPUP }));
}

TEST_F (IssueQueue, NewIssuesGoRightAfterTheActiveOneAndDuplicatesOnlyAskForThePopUp)
{
    queue.addActionableIssue (plain ("A"), false, false);
    queue.addActionableIssue (plain ("B"), false, false);
    // A became active on arrival even without the pop-up, so B lands right after it.
    EXPECT_EQ (order(), (juce::StringArray { "A", "B" }));
    EXPECT_TRUE (recorder.received.isEmpty());

    auto c = plain ("C");
    queue.addActionableIssue (c, true, true);
    // C goes right after the active A, ahead of B, and becomes active because it asked for the
    // pop-up.
    EXPECT_EQ (order(), (juce::StringArray { "A", "C", "B" }));
    EXPECT_EQ (active(), "C");

    recorder.received.clear();
    auto again = plain ("C");
    // A second "C" is a duplicate: the queue keeps the first object, leaves this one with hash 0
    // and out of the queue, and only announces the pop-up again.
    queue.addActionableIssue (again, true, true);
    EXPECT_EQ (order(), (juce::StringArray { "A", "C", "B" }));
    EXPECT_EQ (recorder.received, juce::StringArray { Ids::SHOW_ACTIONABLE_ISSUE_POPUP });
    EXPECT_EQ (again->mUniqueHash, 0u);
    EXPECT_FALSE (queue.containsIssue (again));
    EXPECT_TRUE (queue.containsIssue (c));
}

TEST_F (IssueQueue, WithoutThePopUpTheActiveIssueStays)
{
    queue.addActionableIssue (plain ("A"), false, false);
    queue.addActionableIssue (plain ("B"), false, false);

    // C still goes right after the active A, but without the pop-up flag A stays active and only
    // the queue change is announced.
    queue.addActionableIssue (plain ("C"), false, true);
    EXPECT_EQ (order(), (juce::StringArray { "A", "C", "B" }));
    EXPECT_EQ (active(), "A");
    EXPECT_EQ (recorder.received, juce::StringArray { Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED });
}

TEST_F (IssueQueue, AnActiveUnskippableIssueKeepsItsPlaceBeforeSkippableOnes)
{
    queue.addActionableIssue (unskippable ("U"), true, true);
    recorder.received.clear();

    // Even though it asks for the pop-up, the skippable S goes behind the active unskippable U and
    // does not take over; both announcements are still sent.
    queue.addActionableIssue (plain ("S"), true, true);
    EXPECT_EQ (order(), (juce::StringArray { "U", "S" }));
    EXPECT_EQ (active(), "U");
    EXPECT_EQ (recorder.received, (juce::StringArray { Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED, Ids::SHOW_ACTIONABLE_ISSUE_POPUP }));
}

TEST_F (IssueQueue, TheMissingSupportFolderIssueTakesPrecedence)
{
    queue.addActionableIssue (plain ("A"), true, true);
    queue.addActionableIssue (std::make_shared<ZELIssues::NoDiskAccess> (&processor), true, true);
    // The second NoDiskAccess is merged into the first, so only one of that kind remains.
    queue.addActionableIssue (std::make_shared<ZELIssues::NoDiskAccess> (&processor), true, true);
    EXPECT_EQ (queue.getIssuesOfKind<ZELIssues::NoDiskAccess>().size(), 1u);

    queue.addActionableIssue (unskippable ("U"), true, true);
    EXPECT_EQ (active(), "Missing support directory");

    queue.addActionableIssue (plain ("S"), true, true);
    EXPECT_EQ (active(), "Missing support directory");
}

TEST_F (IssueQueue, PoppingTheActiveIssueActivatesTheNextWrappingAtTheEnd)
{
    auto a = plain ("A"), b = plain ("B"), c = plain ("C");
    // Added as A, C, B: each new issue lands right after the active A, which gives A, B, C.
    queue.addActionableIssue (a, false, false);
    queue.addActionableIssue (c, false, false);
    queue.addActionableIssue (b, false, false);
    ASSERT_EQ (order(), (juce::StringArray { "A", "B", "C" }));

    // Popping the active A activates the next one, B; the silent adds sent nothing, so both
    // counted announcements come from this pop.
    queue.popActionableIssue (a);
    EXPECT_EQ (active(), "B");
    EXPECT_EQ (recorder.count (Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED), 2);

    queue.setActiveIssue (c);
    // C is the last entry, so popping it wraps around to the first remaining issue, B.
    queue.popActionableIssue (c);
    EXPECT_EQ (active(), "B");
    EXPECT_EQ (order(), juce::StringArray { "B" });

    queue.popActionableIssue (b);
    EXPECT_EQ (queue.getActiveIssue(), nullptr);
    EXPECT_EQ (queue.getActiveIssuePosition(), 0);
    EXPECT_FALSE (queue.hasIssuesInQueue());
}

TEST_F (IssueQueue, AfterAPopTheUnskippableIssueNearestTheEndIsActive)
{
    auto a = plain ("A");
    queue.addActionableIssue (a, false, false);
    queue.addActionableIssue (unskippable ("U2"), false, false);
    queue.addActionableIssue (unskippable ("U1"), false, false);
    queue.addActionableIssue (plain ("B"), false, false);
    ASSERT_EQ (order(), (juce::StringArray { "A", "B", "U1", "U2" }));
    ASSERT_EQ (active(), "A");

    // A button action of the active issue queues an unskippable follow-up and returns true.
    auto followUp = unskippable ("Follow-up");
    queue.addActionableIssue (followUp, false, false);
    // The queue is A, Follow-up, B, U1, U2; once A is popped, the unskippable issue closest to the
    // end, U2, becomes active rather than the follow-up that took A's place.
    queue.popActionableIssue (a);

    EXPECT_EQ (order(), (juce::StringArray { "Follow-up", "B", "U1", "U2" }));
    EXPECT_EQ (active(), "U2");
}

TEST_F (IssueQueue, StepsWrapBothWaysAndAnnounceEvenInPlace)
{
    queue.addActionableIssue (plain ("A"), false, false);
    // With only one issue, a step wraps onto that same issue and is still announced once.
    queue.incrementActiveIssue (true);
    EXPECT_EQ (active(), "A");
    EXPECT_EQ (recorder.count (Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED), 1);

    queue.addActionableIssue (plain ("C"), false, false);
    queue.addActionableIssue (plain ("B"), false, false);
    // The queue is A, B, C with A active: true steps backward and wraps from the first issue to
    // the last, C at position 3, and false steps forward and wraps from the last back to A.
    queue.incrementActiveIssue (true);
    EXPECT_EQ (active(), "C");
    EXPECT_EQ (queue.getActiveIssuePosition(), 3);
    queue.incrementActiveIssue (false);
    EXPECT_EQ (active(), "A");
}

TEST_F (IssueQueue, ClosingTheEditorRemovesOnlyQuestions)
{
    auto question = [this] (const juce::String& message)
    {
        return std::make_shared<ZELIssues::YesNo> (&processor, message, "", "", [] {}, nullptr, "Yes", "No", nullptr, 0);
    };

    queue.addActionableIssue (question ("Q1"), false, false);
    queue.addActionableIssue (question ("Q2"), false, false);
    queue.addActionableIssue (plain ("A"), false, false);
    // Q2 lands right after the active Q1, and A lands after Q1 ahead of Q2.
    ASSERT_EQ (order(), (juce::StringArray { "Q1", "A", "Q2" }));

    // Both YesNo issues go, including the active one; the plain issue stays.
    queue.editorDestroyed();
    EXPECT_EQ (order(), juce::StringArray { "A" });
}

TEST_F (IssueQueue, AnEditorOpensThePopUpForAnyIssueThatAsks)
{
    EXPECT_FALSE (queue.shouldShowOnEditorConstruction());
    queue.addActionableIssue (plain ("A"), false, false);
    // A single skippable issue is enough to make a new editor open the pop-up.
    EXPECT_TRUE (queue.shouldShowOnEditorConstruction());
    EXPECT_FALSE (queue.hasAnyUnskippableIssues());
}

TEST_F (IssueQueue, ReadersOnTheMessageThreadAndWritersElsewhereNeverWaitForEachOther)
{
    // The pop-up reads the queue while the bus delivers; writers on other threads announce
    // their changes. Neither may hold its lock while waiting for the other's.
    struct Reader : ZELMessageListener
    {
        Reader (ZELProcessorInterface* p, ZELActionableIssueManager& q) : ZELMessageListener (p), queue (q)
        {
            listenToMessage (Ids::ACTIONABLE_ISSUE_QUEUE_CHANGED);
        }

        // Reads the list and the position while the announcement is being delivered. This is where
        // a reader holding the bus could meet a writer holding the queue.
        void messageReceived (const ZELMessage*) override
        {
            // The comparison is always true; it only counts how many deliveries read the list.
            reads += (int) queue.getAllIssues().size() >= 0 ? 1 : 0;
            queue.getActiveIssuePosition();
        }

        ZELActionableIssueManager& queue;
        int reads = 0;
    } reader (&processor, queue);

    std::atomic<int> finished { 0 };
    std::vector<std::thread> writers;

    for (int w = 0; w < 4; ++w)
    {
        writers.emplace_back ([this, w, &finished]
        {
            for (int i = 0; i < 200; ++i)
            {
                auto issue = plain ("W" + juce::String (w) + "-" + juce::String (i % 5));
                // Each writer adds and then pops its own issue, and every other add asks for the
                // pop-up, so writers both activate issues and announce changes.
                queue.addActionableIssue (issue, i % 2 == 0, true);
                queue.popActionableIssue (issue);
            }

            ++finished;
        });
    }

    for (int i = 0; i < 400; ++i)
    {
        queue.addActionableIssue (plain ("M" + juce::String (i % 3)), true, true);
        queue.incrementActiveIssue (i % 2 == 0);
        // Pumping after every step lets the recorder and the reader receive deliveries while the
        // writers are still running.
        orveltest::pumpMessages (0);
    }

    // Keeps pumping messages until all four writers report that they are done, waiting at most 60
    // seconds.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return finished.load() == 4; }, 60000));

    for (auto& writer : writers)
        writer.join();

    orveltest::pumpMessages (20);
    // Every writer popped what it added, and the main loop only used three messages whose repeats
    // were merged as duplicates, so only M0, M1 and M2 remain.
    EXPECT_EQ (order().size(), 3);
    EXPECT_GT (reader.reads, 0);
}
} // namespace
