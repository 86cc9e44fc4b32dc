/*
 * Builds two gallery sheets that show live parameter controls frozen in chosen states. Each sheet
 * owns a SampleParameters store that makes a fresh ZELParameter for every sample, so samples set
 * to different values never share a parameter. The constructors bind each control, place it, add
 * it as a child and keep it in a vector of owners. They lay the rows out top to bottom, record
 * each row's y, and set the final height once the last row is placed. paintSamples then draws
 * captions and cell backdrops at the recorded positions; the child components paint over them.
 * Subclassed pads, buttons and readouts force hover or locked looks that would otherwise need a
 * pointer or session state.
 */
#include "host/GallerySliderSheets.h"

#include "host/GallerySheet.h"
#include "parameters/ZELParameterTable.h"
#include "ui/controls/ZELParameterKnob.h"
#include "ui/controls/ZELSliderKnobLayerGroups.h"
#include "ui/controls/ZELSliderLayers.h"
#include "parameters/ZELTextToValue.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELThreeStateButton.h"
#include "ui/controls/ZELValueReadoutSlider.h"
#include "ui/controls/ZELXYPad.h"

#include <BinaryData.h>

namespace orvelhost
{
namespace
{
/** Parameters of the table of the sheet's own, one per sample, so that each sample shows its
    own value (a processor has one of each). */
struct SampleParameters
{
    // Appends a new parameter for the table entry at index, sets its normalised value and returns
    // a raw pointer to it. The vector keeps ownership. Because the elements are unique_ptrs,
    // pointers handed out earlier stay valid when the vector grows.
    ZELParameter* make (int index, ZELProcessorInterface* processorInterface, float normalised)
    {
        parameters.push_back (std::make_unique<ZELParameter> (index, processorInterface, ZELParameters::getParameterInfo (index)));
        parameters.back()->setValue (normalised);
        return parameters.back().get();
    }

    // Must outlive every control bound to these parameters. In both sheets this store is declared
    // before the control vectors, so it is destroyed after them.
    std::vector<std::unique_ptr<ZELParameter>> parameters;
};

/** A knob bound to a parameter as its container binds it, without the container. */
void bind (ZELParameterKnob& knob, ZELParameter* parameter)
{
    // Fills in the knob's parameter fields directly. updateParameterMapping then runs with the
    // index already set, and updateFromParameter pushes the parameter's current normalised and
    // mapped values, so the knob starts out showing them.
    knob.mParameter = parameter;
    knob.mParameterIndex = parameter->getParameterIndex();
    knob.mIsConnected = true;
    knob.updateParameterMapping();
    knob.updateFromParameter (parameter->getValue(), parameter->getMappedValue());
}

/** Styles 6..13, a row each: the plain sliders at p = 0, 0.5, 1 and disabled; the meters
    silent, at -12 dB, at 0 dB and clipping (the slider at 0 dB of -60..12 dB). */
class SlidersSheet : public GallerySheetBase
{
public:
    // Each of the four columns is cellWidth wide and follows a captionWidth strip that holds the
    // style names. The sheet is therefore 16*2 + 190 + 4*340 = 1582 wide.
    static constexpr int cellWidth = 340, columns = 4, captionWidth = 190;

    // The base starts with a height of 0; the real height is set once the last row is laid out.
    explicit SlidersSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Slider styles 6-13: p = 0, 0.5, 1, disabled; meters silent, -12 dB, 0 dB, clipping",
                            margin * 2 + captionWidth + columns * cellWidth, 0)
    {
        // Rows start below the column headings, which fill the labelHeight strip under the title:
        // y = 40 + 16 = 56.
        int y = titleHeight + labelHeight;

        // Covers the styles from SliderHorizontalSmall to SliderHorizontalDryWet inclusive.
        // paintSamples indexes its eight names by style - SliderHorizontalSmall, so this range
        // must stay exactly eight styles long.
        for (int style = SliderHorizontalSmall; style <= SliderHorizontalDryWet; ++style)
        {
            // Every style in the range needs an entry here, because the result is dereferenced
            // directly.
            const auto& row = *findSliderKnobStyle (style);
            mRows.push_back ({ style, y, row.containerSize.getHeight() });

            for (int column = 0; column < columns; ++column)
            {
                auto knob = std::make_unique<ZELParameterKnob> (processorInterface);
                knob->setKnobStyle ((ZELParameterKnobStyle) style);

                if (row.isMeter())
                {
                    // Output gain at 0 dB; the meter as its frames would leave it.
                    bind (*knob, mParameters.make (1, processorInterface, 60.0f / 72.0f));
                    // Reaches the meter through the layer group and its track. Reference
                    // dynamic_casts throw std::bad_cast if the meter style builds other types.
                    auto& meter = dynamic_cast<ZELSliderMeterTrack&> (dynamic_cast<ZELSliderKnobLayerGroup&> (*knob->getLayerGroup()).getTrack()).mMeter;
                    // Level in dB for each column: the floor, -12, 0, 0. The clipping column
                    // differs from the 0 dB column only in the clip alpha below.
                    static const float levels[] = { -72.0f, -12.0f, 0.0f, 0.0f };
                    auto& b = meter.mBallistics;
                    b.mFloor = -72.0f;

                    // Column 1 lowers channel 1 by 3 dB and puts the slow level 4 dB above the
                    // fast one: channel 0 is fast -12 and slow -8, channel 1 is fast -15 and slow
                    // -11. The other columns give both channels equal fast and slow levels. Only
                    // channel 0 of column 3 gets a clip alpha of 1.
                    for (int channel = 0; channel < 2; ++channel)
                    {
                        b.mFastLevel[channel] = levels[column] - (float) channel * 3.0f * (column == 1);
                        b.mSlowLevel[channel] = b.mFastLevel[channel] + (column == 1 ? 4.0f : 0.0f);
                        b.mClipAlpha[channel] = column == 3 && channel == 0 ? 1.0f : 0.0f;
                    }

                    // Pins every level of the silent column to the floor of -72 dB.
                    if (column == 0)
                        b.mFastLevel[0] = b.mFastLevel[1] = b.mSlowLevel[0] = b.mSlowLevel[1] = -72.0f;
                }
                else
                {
                    // Columns 0-2 show p = 0, 0.5 and 1. The disabled column holds 0.6 on a
                    // parameter of its own.
                    static const float values[] = { 0.0f, 0.5f, 1.0f, 0.6f };
                    bind (*knob, mParameters.make (2, processorInterface, values[column]));
                    knob->setEnabled (column != 3);
                }

                // knobBounds gives the knob's offset inside the style's container, so the knob
                // goes at the cell origin plus that offset.
                knob->setTopLeftPosition (cellOrigin (column, y) + row.knobBounds.getPosition());
                addAndMakeVisible (*knob);
                mKnobs.push_back (std::move (knob));
            }

            // Each row advances by its container height plus a 14-pixel gap. The final y therefore
            // already includes a trailing gap.
            y += row.containerSize.getHeight() + 14;
        }

        // Keeps the width from the base constructor and adds only the bottom margin to the last y.
        setSize (getWidth(), y + margin);
    }

    void paintSamples (juce::Graphics& g) override
    {
        // Indexed by style - SliderHorizontalSmall, which pairs each row's recorded style with its
        // caption.
        static const char* const names[] = { "6 HorizontalSmall", "7 VerticalSmall", "8 VerticalMini", "9 HorizontalLarge",
                                             "10 HorizontalMeterLarge", "11 VerticalMeterLarge", "12 HorizontalTiny", "13 HorizontalDryWet" };
        static const char* const headings[] = { "p = 0 / silent", "p = 0.5 / -12 dB", "p = 1 / 0 dB", "disabled / clipping" };

        for (int column = 0; column < columns; ++column)
            drawLabel (g, headings[column], { cellOrigin (column, titleHeight).x, titleHeight, cellWidth, labelHeight });

        for (const auto& row : mRows)
        {
            // The style name fills the caption strip and is centred vertically on its row's
            // height.
            drawLabel (g, names[row.style - SliderHorizontalSmall], { margin, row.y, captionWidth, row.height }, juce::Justification::centredLeft);

            for (int column = 0; column < columns; ++column)
            {
                // A faint outline at 6 % white, as wide as the style's container rather than
                // cellWidth, so it shows each style's real footprint.
                g.setColour (juce::Colours::white.withAlpha (0.06f));
                g.drawRect (juce::Rectangle<int> (cellOrigin (column, row.y).x, row.y, findSliderKnobStyle (row.style)->containerSize.getWidth(), row.height));
            }
        }
    }

private:
    // Records each style row's top and height, so paintSamples does not have to replay the
    // constructor's running y.
    struct Row
    {
        int style, y, height;
    };

    // For example, column 2 starts at x = 16 + 190 + 2*340 = 886.
    static juce::Point<int> cellOrigin (int column, int y) { return { margin + captionWidth + column * cellWidth, y }; }

    SampleParameters mParameters;
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<ZELParameterKnob>> mKnobs;
};

//==============================================================================
/** The XY pad's handle styles 1..4 (idle, hovered, dragged with the Hz tab, dragged with the note
    tab), a circular pad, and the three-state button's states in both draw modes, hovered and
    disabled. Hovered looks are drawn by the samples' own painters with the hover flag. */
class ReadoutPadButtonSheet : public GallerySheetBase
{
public:
    static constexpr int padWidth = 150, padHeight = 90, gap = 20;

    // The width is 16*2 + 110 + 4*(150 + 20) = 822. The 110 pixels are the caption column on the
    // left.
    explicit ReadoutPadButtonSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Readouts; XY pad handles 1-4 (idle, hovered, dragged: Hz tab, note tab), circular pad; three-state button",
                            margin * 2 + 110 + 4 * (padWidth + gap), 0)
    {
        int y = titleHeight + labelHeight;

        // Readouts: idle, hovered, locked (a parameter locked in the session), editing.
        mReadoutY = y;
        // Runs from 0.001 to 1 with a skew of 0.25, so more of the slider's travel goes to short
        // times. An interval of 0 makes the range continuous.
        const juce::NormalisableRange<double> time (0.001, 1.0, 0.0, 0.25);
        const ZELTextToValue_Time texts (time);

        for (int column = 0; column < 4; ++column)
        {
            auto readout = std::make_unique<HoverReadout> (processorInterface);
            readout->setBounds (cellX (column), y, padWidth, 20);
            readout->mSlider.setNormalisableRange (time);
            // The lambdas capture texts by value, so each keeps its own converter after this local
            // goes out of scope.
            readout->setMappingType ([texts] (float v, bool unit) { return texts (v, unit); }, [texts] (const juce::String& t) { return texts (t); });
            readout->mLookAndFeel.mLabelText = "Attack";
            readout->mLookAndFeel.mLabelColour = ZELInterfaceDefines::Colors::MONO_300;
            // dontSendNotification sets the value without notifying the slider's listeners.
            readout->mSlider.setValue (0.005, juce::dontSendNotification);
            readout->mForceLocked = column == 2;

            // The hovered column is imitated by darkening the text colour by 0.4 instead of using
            // a pointer.
            if (column == 1)
                readout->mLookAndFeel.mTextColour = readout->mLookAndFeel.mBaseColour.darker (0.4f);

            addAndMakeVisible (*readout);

            // The editing column gets a synthetic single-click mouse-up at (10, 10) from the main
            // mouse source. It is sent after addAndMakeVisible, so the readout already has its
            // parent and is visible when it handles the event.
            if (column == 3)
                readout->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                     readout.get(), readout.get(), juce::Time(), { 10.0f, 10.0f }, juce::Time(), 1, false));

            mReadouts.push_back (std::move (readout));
        }

        // Steps past the 20-pixel readout row and the gap, and leaves a labelHeight strip for the
        // pad headings.
        y += 20 + gap + labelHeight;

        for (int style = 1; style <= 4; ++style)
        {
            for (int column = 0; column < 4; ++column)
            {
                auto pad = std::make_unique<HoverPad> (processorInterface);
                pad->setBounds (cellX (column), y, padWidth, padHeight);
                pad->mHandleStyle = style;
                // Column 1 is drawn hovered through HoverPad. Columns 2 and 3 are marked as being
                // dragged.
                pad->mForceHover = column == 1;
                pad->mIsDragging = column >= 2;
                // Cutoff's Hz mapping, then its note mapping.
                auto* x = mParameters.make (3, processorInterface, 0.3f + 0.1f * (float) column);

                // Column 3 switches to skip model 1, the note mapping named above, before its
                // range is read.
                if (column == 3)
                    x->setCurrentMappingSkipModel (1);

                // The pad's x limits are read from whichever mapping is now current, so the note
                // column gets the note mapping's range.
                pad->mXMin = (float) x->getCurrentMapping().range.start;
                pad->mXMax = (float) x->getCurrentMapping().range.end;
                pad->mLabelWidth = 70.0f;
                // Y comes from parameter 6 at 0.6. The third slot is left null.
                pad->setParameters (x, mParameters.make (6, processorInterface, 0.6f), nullptr);
                addAndMakeVisible (*pad);
                mPads.push_back (std::move (pad));
            }

            // Each handle row's y is recorded for the row captions and backdrops in paintSamples.
            mRowYs.push_back (y);
            y += padHeight + gap;
        }

        // The circular pad.
        auto circular = std::make_unique<HoverPad> (processorInterface);
        circular->mIsCircular = true;
        circular->mHandleStyle = 2;
        // A 90 × 90 square, so the circle fills the pad's bounds.
        circular->setBounds (cellX (0), y, padHeight, padHeight);
        // Both axes are set to 1.0 on fresh parameters.
        circular->setParameters (mParameters.make (2, processorInterface, 1.0f), mParameters.make (6, processorInterface, 1.0f), nullptr);
        addAndMakeVisible (*circular);
        mPads.push_back (std::move (circular));
        mCircularY = y;
        y += padHeight + gap + labelHeight;

        // Buttons: states 0, 1, 2 in mode 0 and mode 1, hovered, disabled.
        mButtonY = y;

        // Two modes of eight columns each make 16 buttons.
        for (int mode = 0; mode <= 1; ++mode)
            for (int column = 0; column < 8; ++column)
            {
                auto button = std::make_unique<HoverButton> (processorInterface);
                button->mIcon.setData (BinaryData::Output_Clip_Small_svg, BinaryData::Output_Clip_Small_svgSize);
                button->mDrawMode = mode;
                // column % 3 gives states 0, 1, 2 in columns 0-2, the same states hovered in
                // columns 3-5, and states 0 and 1 disabled in columns 6-7. This matches the
                // caption drawn in paintSamples.
                button->mLocalState = column % 3;
                button->mForceHover = column >= 3 && column < 6;
                button->setEnabled (column < 6);
                // Buttons sit 48 pixels apart after the caption column, and the mode 1 row is 40
                // pixels below mode 0.
                button->setTopLeftPosition (margin + 110 + column * 48, y + mode * 40);
                addAndMakeVisible (*button);
                mButtons.push_back (std::move (button));
            }

        // Leaves room for the two 40-pixel button rows and the bottom margin.
        setSize (getWidth(), y + 80 + margin);
    }

    void paintSamples (juce::Graphics& g) override
    {
        static const char* const readoutHeadings[] = { "idle", "hovered", "locked", "editing" };
        static const char* const headings[] = { "idle", "hovered", "dragged (Hz)", "dragged (note)" };

        for (int column = 0; column < 4; ++column)
        {
            drawLabel (g, readoutHeadings[column], { cellX (column), titleHeight, padWidth, labelHeight });
            // The pad headings sit in the strip just above the first handle row. The constructor
            // always records four rows, so front() has an element.
            drawLabel (g, headings[column], { cellX (column), mRowYs.front() - labelHeight, padWidth, labelHeight });
        }

        drawLabel (g, "readout", { margin, mReadoutY, 110, 20 }, juce::Justification::centredLeft);

        for (size_t i = 0; i < mRowYs.size(); ++i)
        {
            // Row i is captioned with handle style i + 1, matching the style loop that starts at
            // 1.
            drawLabel (g, "handle " + juce::String ((int) i + 1), { margin, mRowYs[i], 110, padHeight }, juce::Justification::centredLeft);

            for (int column = 0; column < 4; ++column)
            {
                // These backdrops are painted by the sheet before its children, so the pads draw
                // on top of them.
                g.setColour (juce::Colour (0xff2a2d33));
                g.fillRect (juce::Rectangle<int> (cellX (column), mRowYs[i], padWidth, padHeight));
            }
        }

        drawLabel (g, "circular", { margin, mCircularY, 110, padHeight }, juce::Justification::centredLeft);
        g.setColour (juce::Colour (0xff2a2d33));
        g.fillEllipse (juce::Rectangle<int> (cellX (0), mCircularY, padHeight, padHeight).toFloat());

        drawLabel (g, "states 0 1 2 | hovered 0 1 2 | disabled 0 1", { margin + 110, mButtonY - labelHeight, 400, labelHeight }, juce::Justification::centredLeft);
        drawLabel (g, "mode 0", { margin, mButtonY, 110, 24 }, juce::Justification::centredLeft);
        drawLabel (g, "mode 1", { margin, mButtonY + 40, 110, 24 }, juce::Justification::centredLeft);
    }

private:
    /** A pad whose hover look can be shown without a pointer. */
    struct HoverPad : ZELXYPad
    {
        using ZELXYPad::ZELXYPad;

        // When forced, it skips ZELXYPad::paint and calls the handle and label painters directly,
        // passing true as the hover flag.
        void paint (juce::Graphics& g) override
        {
            if (! mForceHover)
                return ZELXYPad::paint (g);

            _paintHandle (g, true, false);
            _paintLabel (g);
        }

        bool mForceHover = false;
    };

    /** A button painted hovered as the pointer would leave it. */
    struct HoverButton : ZELThreeStateButton
    {
        using ZELThreeStateButton::ZELThreeStateButton;

        // When forced, it paints the current state with the hover flag set instead of the button's
        // own paint.
        void paint (juce::Graphics& g) override
        {
            if (mForceHover)
                paintState (g, true);
            else
                ZELThreeStateButton::paint (g);
        }

        bool mForceHover = false;
    };

    /** A readout shown as locked without touching the session. */
    struct HoverReadout : ZELValueReadoutSlider
    {
        using ZELValueReadoutSlider::ZELValueReadoutSlider;

        // Paints after the child slider. It covers the readout with a dark fill, draws the value
        // with the label temporarily changed to the bracketed form, then restores the plain label
        // so later paints and the other columns show it unchanged.
        void paintOverChildren (juce::Graphics& g) override
        {
            if (! mForceLocked)
                return;

            // Draw the locked text over the slider's own.
            g.fillAll (juce::Colour (0xff1c1e22));
            mLookAndFeel.mLabelText = "[Attack]";
            mLookAndFeel.createText ((float) mSlider.getValue()).draw (g, getLocalBounds().toFloat());
            mLookAndFeel.mLabelText = "Attack";
        }

        bool mForceLocked = false;
    };

    // For example, column 3 starts at x = 16 + 110 + 3*170 = 636.
    static int cellX (int column) { return margin + 110 + column * (padWidth + gap); }

    SampleParameters mParameters;
    std::vector<std::unique_ptr<HoverPad>> mPads;
    std::vector<std::unique_ptr<HoverButton>> mButtons;
    std::vector<std::unique_ptr<HoverReadout>> mReadouts;
    std::vector<int> mRowYs;
    int mCircularY = 0, mButtonY = 0, mReadoutY = 0;
};
} // namespace

std::unique_ptr<juce::Component> createSlidersSheet (ZELProcessorInterface* processorInterface)
{
    // Returns the sheet as a plain Component; the caller takes ownership.
    return std::make_unique<SlidersSheet> (processorInterface);
}

std::unique_ptr<juce::Component> createReadoutPadButtonSheet (ZELProcessorInterface* processorInterface)
{
    return std::make_unique<ReadoutPadButtonSheet> (processorInterface);
}
} // namespace orvelhost
