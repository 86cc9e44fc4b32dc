/*
 * Holds the three installed function pointers in process-wide atomics and forwards get, locate and
 * the access check to them; each call loads its pointer once and treats a null pointer as nothing
 * installed, giving an empty file or false.
 */
#include "core/ZELProductFolder.h"

#include <atomic>

namespace
{
std::atomic<ZELProductFolder::FolderGetter> folderGetter { nullptr };
std::atomic<ZELProductFolder::AccessCheck> accessCheck { nullptr };
std::atomic<ZELProductFolder::FolderGetter> folderLocator { nullptr };
} // namespace

void ZELProductFolder::install (FolderGetter getFolder, AccessCheck verifyAccess, FolderGetter locateFolder) noexcept
{
    folderGetter.store (getFolder);
    accessCheck.store (verifyAccess);
    folderLocator.store (locateFolder);
}

juce::File ZELProductFolder::locate()
{
    // Without a getter, locate gives nothing even when a locator is set.
    if (folderGetter.load() == nullptr)
        return {};

    const auto locator = folderLocator.load();
    return locator != nullptr ? locator() : get();
}

juce::File ZELProductFolder::get()
{
    const auto getter = folderGetter.load();
    return getter != nullptr ? getter() : juce::File();
}

bool ZELProductFolder::verifyReadWriteAccess (const juce::File& file)
{
    const auto check = accessCheck.load();
    return check != nullptr && check (file);
}
