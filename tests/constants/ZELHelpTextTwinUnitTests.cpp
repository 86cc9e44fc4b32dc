// A second translation unit that copies composite texts while it is statically initialised, so
// the help-text tests can check that every composite is built after the constants it is made
// from, whichever unit reads it first. It holds no tests of its own.
#include "constants/ZELContentDefines.h"
#include "constants/ZELGlobalTooltips.h"
#include "constants/ZELModuleTooltips.h"
#include "constants/ZELSharedEffectTooltips.h"
#include "constants/ZELSharedModTooltips.h"

#include <vector>

namespace helptexttwin
{
struct CopiedAtLoad
{
    const juce::String* constant;
    juce::String copy;
};

namespace
{
template <typename... Constants>
std::vector<CopiedAtLoad> copyAll (const Constants&... constants)
{
    return { CopiedAtLoad { &constants, constants }... };
}

// Built during this unit's static initialisation, after the inline definitions included above.
const std::vector<CopiedAtLoad> copiedAtLoad = copyAll (ZELSharedEffectTooltips::ModStereoOffset,
                                                        ZELSharedEffectTooltips::SoftClipLimiterButton,
                                                        ZELGlobalTooltips::RandomPreset,
                                                        ZELGlobalTooltips::SkarnBrowsingMode,
                                                        ZELSharedModTooltips::ModDragSource,
                                                        ZELSharedModTooltips::TriggerMode,
                                                        ZELCurveTooltips::Retrigger,
                                                        ZELCurveTooltips::Randomize);

const juce::String typeSamplerAtLoad = ZELAMFMTooltips::TypeSampler;
const juce::String previewFileAtLoad = ZELBackendContentDefines::AUDIO_PREVIEW_FILE_SLUG;
} // namespace

std::vector<CopiedAtLoad> compositesCopiedAtLoad() { return copiedAtLoad; }
juce::String typeSamplerCopiedAtLoad()             { return typeSamplerAtLoad; }
juce::String previewFileCopiedAtLoad()             { return previewFileAtLoad; }
} // namespace helptexttwin
