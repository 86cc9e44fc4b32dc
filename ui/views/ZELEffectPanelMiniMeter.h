#pragma once

#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELMeterBallistics.h"

#include <array>

/** Which side of a node a mini meter shows: its input or its output. */
enum class ZELMiniMeterTarget : int
{
    Input = 0,
    Output = 1
};

/** The small stereo level meter of an effect panel's bottom row: two slanted bars (left channel
    leftmost) lit from the bottom in proportion to the peak level in dB (-60 dB empty, 0 dB full),
    purple, turning red on a clip and back to purple within a second. Input bars lean right
    ("//"), output bars left ("\\").

    Message thread only: the ballistics read the node's block peaks, which the audio thread
    writes, without a lock. Once per frame at most; it repaints only when a drawn value moved. */
class ZELEffectPanelMiniMeter : public ZELComponent
{
public:
    explicit ZELEffectPanelMiniMeter (ZELProcessorInterface* processorInterface);
    ~ZELEffectPanelMiniMeter() override;

    /** Binds the meter to a node's input or output peaks; a node id without a node leaves it
        unbound (empty bars, no repaints of its own). */
    void setNodeAndIO (int nodeId, ZELMiniMeterTarget target);

    void onVBlankCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The colour of a lit bar for a clip amount: PURPS_200 towards RED_100 by min(1, 2 a^2). */
    static juce::Colour getLitColour (float clipAmount);

    /** Back to silence: what a hidden meter does on every frame, so it starts from the floor. */
    void resetLevels();

    /** What a paint draws of the levels: each bar's lit rows and their colour. */
    struct DrawnLevels
    {
        std::array<int, 2> rows {};
        std::array<juce::Colour, 2> colours {};

        bool operator== (const DrawnLevels& other) const noexcept { return rows == other.rows && colours == other.colours; }
        bool operator!= (const DrawnLevels& other) const noexcept { return ! (*this == other); }
    };

    DrawnLevels getDrawnLevels() const;

    /** Whether the levels moved since the last call in a way the bars show (a lit row or the
        clip colour): levels change in nearly every frame of a signal, the drawing far less
        often, and each repaint costs the whole window a paint. Takes the ballistics' change. */
    bool takeDrawnChange();

    ZELMeterBallistics mBallistics;
    juce::Path mLeftPath;
    juce::Path mRightPath;
    int mNodeId = -1;
    ZELMiniMeterTarget mTarget = ZELMiniMeterTarget::Input;

private:
    void paintBar (juce::Graphics& g, const juce::Path& bar, int rows, juce::Colour colour) const;

    /** The bottom rows lit at a level (none at the floor, every row at the ceiling). */
    int getLitRows (float level) const;

    DrawnLevels mRepaintedLevels;

    JUCE_DECLARE_NON_COPYABLE (ZELEffectPanelMiniMeter)
};
