#pragma once

#include "core/ZELGlobalInfo.h"
#include "core/ZELSessionInfo.h"
#include "tests/support/TestProcessorInterface.h"

#include <map>

namespace orveltest
{
/** Global settings in memory, for widget tests: the frame interval and the developer features
    are plain fields a test sets; nothing is read from or written to disk. */
class FakeGlobalInfo : public ZELGlobalInfoInterface
{
public:
    double frameIntervalMs = 1000.0 / 60.0;
    bool devFeaturesModeOn = true;
    std::map<juce::String, bool> devFeatures;
    juce::ValueTree tree { ZELGlobalInfo::GLOBAL_INFO };

    void loadFromDisk() override {}
    void saveToDisk() override {}
    juce::var getSetting (const juce::Identifier& key, const juce::var& defaultValue) const override
    {
        return tree.getProperty (key, defaultValue);
    }
    bool isPointingToStaging() const override { return false; }
    void setSetting (const juce::Identifier& key, const juce::var& value) override { tree.setProperty (key, value, nullptr); }
    void setDefaultSetting (const juce::Identifier& key, const juce::var& value) override
    {
        if (! tree.hasProperty (key))
            setSetting (key, value);
    }
    juce::ValueTree& getGlobalValueTree() override { return tree; }
    double getFrameRateIntervalMilliseconds() const override { return frameIntervalMs; }
    double getFrameRateIntervalHz() const override { return 1000.0 / frameIntervalMs; }
    bool isDevFeaturesModeOn() const override { return devFeaturesModeOn; }
    bool hasDevFeature (const juce::Identifier& feature) const override { return devFeatures.count (feature.toString()) > 0; }
    bool getDevFeatureValue (const juce::Identifier& feature) const override
    {
        const auto found = devFeatures.find (feature.toString());
        return devFeaturesModeOn && found != devFeatures.end() && found->second;
    }
    void setDevFeatureValue (const juce::Identifier& feature, bool value) override { devFeatures[feature.toString()] = value; }
    juce::File getGlobalSettingsFile() override { return {}; }
};

/** The services a widget reaches, for widget tests: a real bus, in-memory global settings and a
    real session tree. Tests add a parameter manager or a processor through the public pointers. */
struct UiTestProcessor : TestProcessorWithBus
{
    UiTestProcessor()
    {
        globalInfo = &global;
        sessionInfo = &session;
        session._setDefaultValues();
    }

    FakeGlobalInfo global;
    ZELSessionInfo session { this, juce::ValueTree (juce::Identifier (ZELSessionInfo::mSessionInfoChunkName)) };
};
} // namespace orveltest
