#pragma once

#include "ui/toolkit/ZELMenuPresenter.h"

#include <functional>

namespace orveltest
{
/** Makes every menu shown through ZELMenuPresenter answer at once, without a window, with the id
    answer gives for it (0: dismissed). ZELMenuPresenter::presentForTests = nullptr undoes it. */
inline void answerMenusAtOnce (std::function<int (const juce::PopupMenu&, const ZELMenuPresenter::Placement&)> answer)
{
    ZELMenuPresenter::presentForTests = [answer] (const juce::PopupMenu& menu, const ZELMenuPresenter::Placement& placement,
                                                  ZELMenuPresenter::Chosen onChosen)
    {
        const auto chosen = answer (menu, placement);

        if (onChosen)
            onChosen (chosen);
    };
}
} // namespace orveltest
