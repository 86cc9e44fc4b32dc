/*
 * Keeps the instance's ordered queue of actionable issues, with one issue active, and refuses an
 * issue whose hashable string hashes to a key that is already queued. Every mutation runs under
 * mLock and gathers bus message ids into a PendingPosts list. After the lock is released, post
 * sends each id on the message bus. Deque inserts and erases invalidate iterators, so each
 * mutation notes the active issue's key first and then points mActiveIssue again by key through
 * activateByKey.
 */
#include "services/ZELActionableIssueManager.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "core/ZELMessageManager.h"

#include <functional>

namespace
{
// The key is stored in mUniqueHash and compared by findByKey, so two issues with the same hashable
// string share one key.
std::uint64_t keyOf (const ZELIssues::IssueBase& issue)
{
    return (std::uint64_t) std::hash<std::string>() (issue.getUniqueHashableString());
}
} // namespace

ZELActionableIssueManager::ZELActionableIssueManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mActiveIssue (mIssueQueue.begin())
{
}

ZELActionableIssueManager::~ZELActionableIssueManager() = default;

//==============================================================================
void ZELActionableIssueManager::_postChangeMessage (bool showPopup, PendingPosts& posts)
{
    // The queue-changed id always goes first and the popup id second, and post sends them in that
    // order.
    posts.add (ZELOnlineServicesDefines::ACTIONABLE_ISSUE_QUEUE_CHANGED);

    if (showPopup)
        posts.add (ZELOnlineServicesDefines::SHOW_ACTIONABLE_ISSUE_POPUP);
}

void ZELActionableIssueManager::post (const PendingPosts& posts)
{
    // With nothing to send, or no interface through which to reach the bus, nothing is posted.
    // Each id goes out with empty arguments.
    if (posts.isEmpty() || mProcessorInterface == nullptr)
        return;

    if (auto* bus = mProcessorInterface->getMessageManagerInterface())
        for (const auto& id : posts)
            bus->postMessage (id, {}, {}, {}, {});
}

ZELActionableIssueManager::Queue::iterator ZELActionableIssueManager::findByKey (std::uint64_t key)
{
    return std::find_if (mIssueQueue.begin(), mIssueQueue.end(),
                         [key] (const auto& queued) { return queued->mUniqueHash == key; });
}

void ZELActionableIssueManager::activateByKey (std::uint64_t key)
{
    const auto found = findByKey (key);
    // Falls back to the first issue when the key is no longer queued, so mActiveIssue stays valid
    // whenever the queue is non-empty.
    mActiveIssue = found != mIssueQueue.end() ? found : mIssueQueue.begin();
}

std::uint64_t ZELActionableIssueManager::getActiveKeyLocked() const
{
    if (mIssueQueue.empty())
        return 0;

    return (*mActiveIssue)->mUniqueHash;
}

//==============================================================================
void ZELActionableIssueManager::addActionableIssue (std::shared_ptr<ZELIssues::IssueBase> issue, bool showPopup, bool postChange)
{
    if (issue == nullptr)
        return;

    const bool newIsUnskippable = issue->isUnskippable();
    PendingPosts posts;

    {
        const juce::ScopedLock sl (mLock);
        const auto key = keyOf (*issue);

        if (findByKey (key) != mIssueQueue.end())
        {
            // Refused as a duplicate; the queue and the active issue stay as they are.
            if (showPopup)
                posts.add (ZELOnlineServicesDefines::SHOW_ACTIONABLE_ISSUE_POPUP);
        }
        else
        {
            const bool wasEmpty = mIssueQueue.empty();
            // Read before inserting, because deque::insert invalidates mActiveIssue; the active
            // issue is found again by this key afterwards.
            const auto previousActiveKey = getActiveKeyLocked();
            issue->mUniqueHash = key;

            // A new issue goes right after the active one, so stepping forward reaches it next.
            // For example, [A, B] with A active becomes [A, N, B].
            if (wasEmpty)
                mIssueQueue.push_back (issue);
            else
                mIssueQueue.insert (std::next (mActiveIssue), issue);

            // hasAnyUnskippableIssues already counts the new issue and takes mLock again, which
            // juce::CriticalSection allows on the same thread. For example, adding a skippable N
            // while an unskippable U is queued keeps the previous active issue. When the switch
            // happens, a queued NoDiskAccess issue still takes precedence over the new one.
            if (showPopup && (newIsUnskippable || ! hasAnyUnskippableIssues()))
            {
                const auto noDiskAccess = getIssuesOfKind<ZELIssues::NoDiskAccess>();
                activateByKey (noDiskAccess.empty() ? key : noDiskAccess.front()->mUniqueHash);
            }
            else
            {
                activateByKey (wasEmpty ? key : previousActiveKey);
            }

            if (postChange)
                _postChangeMessage (showPopup, posts);
        }
    }

    // Sent outside the lock. A refused duplicate with showPopup set still asks for the popup, but
    // without a change message.
    post (posts);
}

void ZELActionableIssueManager::popActionableIssue (std::shared_ptr<const ZELIssues::IssueBase> issue)
{
    if (issue == nullptr)
        return;

    PendingPosts posts;

    {
        const juce::ScopedLock sl (mLock);

        if (mIssueQueue.empty())
            return;

        const auto key = issue->mUniqueHash;
        auto activeKey = getActiveKeyLocked();

        // An issue whose key is not queued changes nothing and posts nothing.
        if (findByKey (key) == mIssueQueue.end())
            return;

        // Removing the active issue first steps forward to its successor, wrapping if needed, and
        // that successor becomes the fallback. For example, popping the active B from [A, B, C]
        // leaves [A, C] with C active.
        if (key == activeKey)
        {
            incrementActiveIssueLocked (false, posts);
            activeKey = getActiveKeyLocked();
        }

        // The issue is looked up again because the step may have moved mActiveIssue. Erase
        // invalidates it, hence the re-activation by key below.
        mIssueQueue.erase (findByKey (key));

        // The unskippable issue nearest the end takes precedence.
        auto unskippable = std::find_if (mIssueQueue.rbegin(), mIssueQueue.rend(),
                                         [] (const auto& queued) { return queued->isUnskippable(); });

        if (mIssueQueue.empty())
            mActiveIssue = mIssueQueue.begin();
        else
            activateByKey (unskippable != mIssueQueue.rend() ? (*unskippable)->mUniqueHash : activeKey);

        _postChangeMessage (false, posts);
    }

    post (posts);
}

void ZELActionableIssueManager::setActiveIssue (std::shared_ptr<ZELIssues::IssueBase> issue)
{
    if (issue == nullptr)
        return;

    PendingPosts posts;

    {
        const juce::ScopedLock sl (mLock);
        // Matching is by key, not by pointer, so a separate object with an equal key selects the
        // queued one.
        const auto found = findByKey (issue->mUniqueHash);

        if (mIssueQueue.empty() || found == mIssueQueue.end())
            return;

        mActiveIssue = found;
        _postChangeMessage (false, posts);
    }

    post (posts);
}

void ZELActionableIssueManager::incrementActiveIssueLocked (bool backwards, PendingPosts& posts)
{
    if (mIssueQueue.empty())
        return;

    if (backwards)
    {
        // Going back from the first issue wraps to the last, and going forward past the last wraps
        // to the first. For example, in [A, B, C], forward from C gives A.
        mActiveIssue = mActiveIssue == mIssueQueue.begin() ? std::prev (mIssueQueue.end()) : std::prev (mActiveIssue);
    }
    else
    {
        ++mActiveIssue;

        if (mActiveIssue == mIssueQueue.end())
            mActiveIssue = mIssueQueue.begin();
    }

    _postChangeMessage (false, posts);
}

void ZELActionableIssueManager::incrementActiveIssue (bool backwards)
{
    PendingPosts posts;

    {
        const juce::ScopedLock sl (mLock);
        incrementActiveIssueLocked (backwards, posts);
    }

    post (posts);
}

//==============================================================================
std::shared_ptr<ZELIssues::IssueBase> ZELActionableIssueManager::getActiveIssue()
{
    const juce::ScopedLock sl (mLock);
    return mIssueQueue.empty() ? nullptr : *mActiveIssue;
}

bool ZELActionableIssueManager::containsIssue (std::shared_ptr<ZELIssues::IssueBase> issue)
{
    const juce::ScopedLock sl (mLock);
    // Compares shared_ptr identity, unlike the key match used for duplicates, so an equal but
    // separate issue object reports false.
    return std::find (mIssueQueue.begin(), mIssueQueue.end(), issue) != mIssueQueue.end();
}

bool ZELActionableIssueManager::hasIssuesInQueue()
{
    const juce::ScopedLock sl (mLock);
    return ! mIssueQueue.empty();
}

std::deque<std::shared_ptr<ZELIssues::IssueBase>> ZELActionableIssueManager::getAllIssues()
{
    const juce::ScopedLock sl (mLock);
    return mIssueQueue;
}

int ZELActionableIssueManager::getNumIssues()
{
    const juce::ScopedLock sl (mLock);
    return (int) mIssueQueue.size();
}

int ZELActionableIssueManager::getActiveIssuePosition()
{
    const juce::ScopedLock sl (mLock);
    // The position is one-based and 0 means empty. For example, with the third issue active the
    // result is 2 + 1 = 3.
    return mIssueQueue.empty() ? 0 : (int) std::distance (mIssueQueue.begin(), mActiveIssue) + 1;
}

bool ZELActionableIssueManager::shouldShowOnEditorConstruction()
{
    const juce::ScopedLock sl (mLock);

    for (const auto& issue : mIssueQueue)
        if (issue->shouldShowOnEditorConstruction() || issue->isUnskippable())
            return true;

    return false;
}

void ZELActionableIssueManager::editorDestroyed()
{
    // Each YesNo issue goes through popActionableIssue, which locks and posts once per issue.
    popIssuesOfKind<ZELIssues::YesNo>();
}

bool ZELActionableIssueManager::hasAnyUnskippableIssues() const
{
    const juce::ScopedLock sl (mLock);

    for (const auto& issue : mIssueQueue)
        if (issue->isUnskippable())
            return true;

    return false;
}
