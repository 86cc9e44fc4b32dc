#pragma once

#include "host/HostedPlugin.h"
#include "host/Renderer.h"

namespace orvelhost
{
/** Everything the commands take from the command line. */
struct HostOptions
{
    juce::String command;
    PluginLocation plugin;
    juce::File input, output, stateIn, stateOut;   // gallery: output is the folder
    juce::File stateDuringRender;   // restored while the render runs (--state-at)
    juce::File stateFolder;         // restore: every file of it restored in name order (--states)
    bool checkHostingOnly = false;  // restore --check hosting: the plug-in gets what its hosting takes
    double stateDuringRenderAt = 0.0;   // seconds into the input
    juce::StringArray parameters;   // KEY=TEXT, in the order given
    juce::StringArray properties;   // KEY=VALUE, filter-node properties of our plug-in
    juce::StringArray automations;  // KEY=TEXT,TEXT,... cycled one value per block
    juce::String filterMode;        // a filter mode by its menu name; empty: keep the plug-in's
    int oversampling = -1;          // 2x stages 0..2; -1: keep the plug-in's
    int blockSize = 512;
    PositionUpdates positionUpdates = PositionUpdates::onChange;   // --position
    static constexpr int maximumBlockSize = 1 << 20;   // a host block of about 22 s at 48 kHz
    double seconds = 10.0;
    double sampleRate = 48000.0;

    // screenshot
    double editorScale = 0.0;   // stored as the editor's scale factor before it opens; 0: keep
    int editorWidth = 0;        // asked for through the format's resize path; 0: keep
    int frames = 30;            // sixtieths of a second the editor runs before the capture
    juce::String openTarget;    // issues, settings or modes: what is clicked open before the capture
    int reopenCount = 0;        // times the editor is opened and closed first
};

/** A KEY=VALUE setting of an option: the key (trimmed) and the text after the first '=' as
    given. */
struct KeyAndValue
{
    juce::String key, value;
};

/** Splits a setting at its first '='; throws HostError "<form>: <setting>" when it has no key
    before one, where form says what the setting must read. */
KeyAndValue splitKeyAndValue (const juce::String& setting, const std::string& form);

/** Parses argv; throws HostError for anything it cannot take. */
HostOptions parseHostOptions (const juce::StringArray& arguments);

/** The usage text printed for --help and for a missing command. */
juce::String getUsageText();
} // namespace orvelhost
