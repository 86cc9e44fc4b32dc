#include "core/ZELProductFolder.h"

#include <atomic>

namespace
{
std::atomic<ZELProductFolder::FolderGetter> folderGetter { nullptr };
std::atomic<ZELProductFolder::AccessCheck> accessCheck { nullptr };
} // namespace

void ZELProductFolder::install (FolderGetter getFolder, AccessCheck verifyAccess) noexcept
{
    folderGetter.store (getFolder);
    accessCheck.store (verifyAccess);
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
