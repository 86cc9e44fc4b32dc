#pragma once

#include "core/ZELProcessorInterface.h"
#include "services/ZELIssues.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <memory>
#include <vector>

/** The operations of the instance's issue queue. */
class ZELActionableIssueManagerInterface
{
public:
    virtual void addActionableIssue (std::shared_ptr<ZELIssues::IssueBase> issue, bool showPopup, bool postChange) = 0;
    virtual void popActionableIssue (std::shared_ptr<const ZELIssues::IssueBase> issue) = 0;
    virtual void setActiveIssue (std::shared_ptr<ZELIssues::IssueBase> issue) = 0;
    virtual void incrementActiveIssue (bool backwards) = 0;
    virtual std::shared_ptr<ZELIssues::IssueBase> getActiveIssue() = 0;
    virtual bool containsIssue (std::shared_ptr<ZELIssues::IssueBase> issue) = 0;
    virtual bool hasIssuesInQueue() = 0;
    virtual std::deque<std::shared_ptr<ZELIssues::IssueBase>> getAllIssues() = 0;
    virtual int getNumIssues() = 0;
    virtual int getActiveIssuePosition() = 0;
    virtual bool shouldShowOnEditorConstruction() = 0;
    virtual void editorDestroyed() = 0;
    virtual bool hasAnyUnskippableIssues() const = 0;

protected:
    ~ZELActionableIssueManagerInterface() = default;
};

/** The per-instance queue of actionable issues. It keeps the issues in order, refuses an issue
    equal to a queued one (same key: the hash of message and sub-message), keeps one issue active
    (the one the pop-up shows) and announces every change on the message bus.

    Every operation and query takes the queue's lock. The bus messages are posted after the
    lock is released: a bus delivery on the message thread holds the bus's own lock while a
    listener (the pop-up) reads the queue, so posting from inside the queue's lock on another
    thread could wait for each other's locks for ever. */
class ZELActionableIssueManager : public ZELActionableIssueManagerInterface,
                                  public ZELProcessorAccess
{
public:
    explicit ZELActionableIssueManager (ZELProcessorInterface* processorInterface);
    virtual ~ZELActionableIssueManager();

    void addActionableIssue (std::shared_ptr<ZELIssues::IssueBase> issue, bool showPopup, bool postChange) override;
    void popActionableIssue (std::shared_ptr<const ZELIssues::IssueBase> issue) override;
    void setActiveIssue (std::shared_ptr<ZELIssues::IssueBase> issue) override;
    void incrementActiveIssue (bool backwards) override;
    std::shared_ptr<ZELIssues::IssueBase> getActiveIssue() override;
    bool containsIssue (std::shared_ptr<ZELIssues::IssueBase> issue) override;
    bool hasIssuesInQueue() override;
    std::deque<std::shared_ptr<ZELIssues::IssueBase>> getAllIssues() override;
    int getNumIssues() override;
    int getActiveIssuePosition() override;
    bool shouldShowOnEditorConstruction() override;
    void editorDestroyed() override;
    bool hasAnyUnskippableIssues() const override;

    /** Every queued issue whose type is T or derives from it, in queue order. */
    template <typename T>
    std::vector<std::shared_ptr<const T>> getIssuesOfKind() const
    {
        const juce::ScopedLock sl (mLock);
        std::vector<std::shared_ptr<const T>> issues;

        for (const auto& issue : mIssueQueue)
            if (auto ofKind = std::dynamic_pointer_cast<const T> (issue))
                issues.push_back (std::move (ofKind));

        return issues;
    }

    /** Removes every queued issue whose type is T or derives from it; returns how many were found. */
    template <typename T>
    int popIssuesOfKind()
    {
        const auto issues = getIssuesOfKind<T>();

        for (const auto& issue : issues)
            popActionableIssue (issue);

        return (int) issues.size();
    }

private:
    using Queue = std::deque<std::shared_ptr<ZELIssues::IssueBase>>;

    /** Bus messages collected under the lock and posted once it is released. */
    using PendingPosts = juce::StringArray;

    void _postChangeMessage (bool showPopup, PendingPosts& posts);
    void post (const PendingPosts& posts);

    Queue::iterator findByKey (std::uint64_t key);
    void activateByKey (std::uint64_t key);
    void incrementActiveIssueLocked (bool backwards, PendingPosts& posts);
    std::uint64_t getActiveKeyLocked() const;

    Queue mIssueQueue;
    Queue::iterator mActiveIssue;
    mutable juce::CriticalSection mLock;

    JUCE_DECLARE_NON_COPYABLE (ZELActionableIssueManager)
};
