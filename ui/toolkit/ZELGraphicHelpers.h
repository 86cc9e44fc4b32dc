#pragma once

#include "parameters/ZELMusicNoteText.h"   // getEscapedMusicNoteString, which the parameters' texts need too

#include <juce_gui_basics/juce_gui_basics.h>

/** Stateless drawing and text routines that several widgets share. Message thread only (paint
    code and component set-up); nothing is cached between calls. */
namespace ZELGraphicHelpers
{
/** A soft shadow inside the path along its edge, shifted one pixel down (so stronger along the
    top): a drop shadow of the band between the outline and its bounds grown by 10, clipped to
    the path. */
void drawInnerShadow (juce::Graphics& g, juce::Path path, juce::Colour colour);

/** The popup surface of floating and issue panels: a rounded rectangle with a vertical gradient
    from MONO_500 to MONO_700, outlined 1 px (inset by half a pixel) from MONO_400 to MONO_600. */
void paintPopupPanelBackplate (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);

/** The same look with its own shapes: fill, then a 1-px outline (mitred joints, butt ends), both
    with vertical gradients running from top to bottom. Popup menus and panels share it. */
void paintPopupSurface (juce::Graphics& g, juce::Rectangle<float> fillArea, juce::Rectangle<float> outlineArea,
                        float cornerSize, float top, float bottom);

/** A MONO_900 rounded fill whose top 8 px darken towards the edge. */
void paintPopupDarkFill (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);

/** A sweep (conic) gradient over the area: the gradient's stops run clockwise around the area's
    centre from 9 o'clock; a rotation of 1.25 turns the sweep once. Used for knob sheens, on
    knob-sized areas: it works per pixel on every call. */
void fillAngleGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area, float rotation);

/** A 1-px horizontal line fading from the edge colour at both ends to MONO_400 between 40 % and
    60 % of its length. */
void drawHorizontalDividerLine (juce::Graphics& g, float y, float x1, float x2, juce::Colour edgeColour);

/** The text as attributed text in the font and colour, the sharp and flat signs set in the
    symbol typeface (MPLUS_ROUNDED) and the double sharp and double flat signs in MUSIC_SIGNS,
    both at two thirds of the font's point height. */
juce::AttributedString escapeMusicalNotes (const juce::String& text, const juce::Font& font, juce::Colour colour);

/** A crescent of 100 points: half an ellipse of radii rx (across) and r, then back along half a
    circle of radius r, both bulging towards +x; rotated by angle about the origin, then moved to
    (x, y). With rx equal to r the path has no area. */
juce::Path createCrescent (float x, float y, float rx, float r, float angle);

/** The width of one line of text in the font: the bounding box of its glyphs, as laid out by
    juce::GlyphArrangement::addLineOfText (JUCE 7 has no static string-width helper). */
float getTextWidth (const juce::Font& font, const juce::String& text);

/** The scrollbar of scrolling lists: a MONO_100 track, a MONO_400 thumb, 4 px thick. */
void setPresetScrollBarStyle (juce::Viewport& viewport);
} // namespace ZELGraphicHelpers
