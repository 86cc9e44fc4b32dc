/*
 * Declares one juce::String constant for each help text, grouped in one namespace per module. Each
 * is an inline variable, so every translation unit that includes the header refers to the same
 * object. Most texts are single literals, joined by the compiler from adjacent pieces. Texts with
 * option lists are built during dynamic initialisation by adding literals and ZELSpecialCharacters
 * strings with juce::String's operator+, and one text, TypeSampler, is built from another. Several
 * keys recur in more than one namespace (Rate, RateSync, Offset, WindowShape, FilterCutoff,
 * Retrigger, Randomize, Description), so every use must name its namespace.
 */
#pragma once

#include "constants/ZELSpecialCharacters.h"

/*  Help texts of modules of sibling products that this effect does not contain; nothing in this
    product reads them.

    The groups follow the editor's help-text form (a title, one empty line, paragraphs separated
    by one empty line), with three other shapes: a bare label without a body, a description that
    is one paragraph without a title (the ...Description keys of ZELSimpleEffectTooltips), and
    option lines that start with a bullet and continue with ZELSpecialCharacters::Indent. Literals
    are 7-bit ASCII; ZELSpecialCharacters comes first so that its symbols exist before any text
    here is composed from them. */

/** Help texts of the amplitude and frequency modulation switch of a sound source. */
namespace ZELAMFMTooltips
{
// The body is broken by hand into three lines of about forty columns. TypeSampler below appends an
// empty line and a note to this text, so a change here changes both strings.
inline const juce::String Type {
    "Modulation Type\n\n"
    "Choose between through-zero frequency\n"
    "modulation and a unique flavor of\n"
    "amplitude modulation."
};

// Built after Type, which stands before it in this header.
inline const juce::String TypeSampler {
    Type + "\n\nNote that the sampler does not support\nAM/FM when in Flex mode."
};
} // namespace ZELAMFMTooltips

/** Help texts of the granular sampler. */
namespace ZELGranularSamplerTooltips
{
// Plain title-and-body form: the title line, an empty line made by the second \n, then one body
// line with no break of its own.
inline const juce::String StartPosition {
    "Start Position\n\n"
    "Set where in the sample the playhead starts when a note is played."
};

// Two adjacent literals that the compiler joins into one. The space that ends the first piece is
// the only thing between "its" and "position", so keep such spaces when a line is split again.
inline const juce::String ScrubSpeed {
    "Scrub Speed\n\n"
    "Adjust how fast the playhead moves through the sample. At zero the playhead holds its "
    "position."
};

// The "Enable BPM sync for the ..." wording recurs in the RateSync texts of the arpeggiator, curve
// and LFO groups and in EnvelopeSync, each naming its own control.
inline const juce::String ScrubSpeedSync {
    "Scrub Speed Sync\n\n"
    "Enable BPM sync for the scrub speed."
};

// ZELArpeggiatorTooltips declares another Offset. With using-directives for both namespaces in
// scope, an unqualified Offset would be ambiguous and fail to compile.
inline const juce::String Offset {
    "Grain Offset\n\n"
    "Shift the start of each new grain away from the playhead."
};

// Names two other controls by their titles, "grain offset" (Offset) and "start position"
// (StartPosition), so renaming either title leaves this wording behind.
inline const juce::String OffsetLink {
    "Offset Link\n\n"
    "When active, the grain offset moves together with the start position."
};

// The first of four Rate keys in this header. The arpeggiator, curve and morphing LFO groups each
// have one, with another body.
inline const juce::String Rate {
    "Grain Rate\n\n"
    "Set how many new grains start every second."
};

// Composed at run time. Traced, it reads: "Rate Mode", empty line, "Choose how the grain rate is
// set:", empty line, bullet + " Free: ...", empty line, bullet + " Sync: ... in note", then Indent
// + "divisions." The last piece ends without a line break.
inline const juce::String RateMode {
    "Rate Mode\n\n"
    "Choose how the grain rate is set:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Free: The rate is set in grains per second.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Sync: The rate follows the host tempo in note\n"
    + ZELSpecialCharacters::Indent
    + "divisions."
};

// Span and SpanBipolar form a pair: the switch text describes this spread applied to both sides of
// the playhead.
inline const juce::String Span {
    "Span\n\n"
    "Set how far apart the grains of the layers are spread."
};

inline const juce::String SpanBipolar {
    "Bipolar Span\n\n"
    "When active, the span spreads the grains to both sides of the playhead."
};

// Split over two literals like ScrubSpeed. The trailing space of the first piece separates "it"
// from "starts".
inline const juce::String Spray {
    "Spray\n\n"
    "Adjust the amount of randomization that is applied to the playhead of each grain when it "
    "starts playing."
};

inline const juce::String GrainSize {
    "Grain Size\n\n"
    "Set the length of each grain."
};

// Titled "Grain Shape". ZELWavetableTooltips::WindowShape is a different text under the same key,
// titled "Window Shape".
inline const juce::String WindowShape {
    "Grain Shape\n\n"
    "Adjust the shape of the grain window."
};

// Both this text and WindowShape speak of the "grain window": WindowShape sets its shape and this
// one moves its peak.
inline const juce::String WindowSkew {
    "Grain Skew\n\n"
    "Move the peak of the grain window towards its start or its end."
};

inline const juce::String NumLayers {
    "Layers\n\n"
    "Set how many layers of grains play at the same time."
};

// The one text of these groups that ends with a line break.
inline const juce::String LayerMode {
    "Layer Mode\n\n"
    "Choose whether the layers play in unison or are spread across the stereo field.\n"
};

// A grain control. ZELSmartSubTooltips keys its "Knock" texts PunchAmount and PunchDecay, so the
// similar names do not share a text.
inline const juce::String Punch {
    "Punch\n\n"
    "Add emphasis to the start of each grain."
};

// Describes a three-way mode in one sentence, without the bullet list used by RateMode and the
// other mode texts that have options.
inline const juce::String GrainDirectionMode {
    "Grain Direction\n\n"
    "Choose whether grains play forwards, backwards or in a random direction."
};

// Two options separated by an empty line. Only the second is broken by hand: its continuation "it
// directly." follows on an Indent line.
inline const juce::String BrowseIcon {
    "Browse Samples\n\n"
    "Open the sample browser:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Click: Browse the samples in your library.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Drop: Drag an audio file onto the icon to load\n"
    + ZELSpecialCharacters::Indent
    + "it directly."
};
} // namespace ZELGranularSamplerTooltips

/** Help texts of the sampler. */
namespace ZELSamplerTooltips
{
// Both options break once onto an Indent line. "Flex" is the mode in which, by TypeSampler's note,
// the sampler offers no AM/FM.
inline const juce::String WarpMode {
    "Warp Mode\n\n"
    "Choose how the sample is played:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Off: The sample plays at its original speed and its\n"
    + ZELSpecialCharacters::Indent
    + "pitch follows the note.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Flex: The playback speed and the pitch are set\n"
    + ZELSpecialCharacters::Indent
    + "independently."
};

inline const juce::String FadeIn {
    "Fade In\n\n"
    "Set the percentage of the sample that will fade in after the sample starts."
};

// Shares the wording of FadeIn but adds a second paragraph, after one empty line, that restricts
// it to one-shot mode.
inline const juce::String FadeOut {
    "Fade Out\n\n"
    "Set the percentage of the sample that will fade out before the sample ends.\n\n"
    "Note that this is only available in one-shot mode."
};

inline const juce::String Crossfade {
    "Loop Crossfade\n\n"
    "Blend the end of the loop into its start to smooth the loop point."
};

// The key says Phase while the title says Start. StartPhase, EndPhase and LoopStartPhase are each
// titled after the marker they set.
inline const juce::String StartPhase {
    "Sample Start\n\n"
    "Set the point in the sample where playback begins."
};

inline const juce::String EndPhase {
    "Sample End\n\n"
    "Set the point in the sample where playback ends."
};

inline const juce::String LoopStartPhase {
    "Loop Start\n\n"
    "Set the point in the sample where the loop begins."
};

// Refers to the markers of StartPhase, EndPhase and LoopStartPhase together.
inline const juce::String LockPhases {
    "Lock Markers\n\n"
    "When active, the start, end and loop markers move together."
};

// FlexSpeed, FlexSpeedMode, FlexProcessingMode and FlexSourceBPM all concern the "Flex" option
// described in WarpMode.
inline const juce::String FlexSpeed {
    "Flex Speed\n\n"
    "Adjust the playback speed of the sample without changing its pitch."
};

// The Sync option's line ends in "starting" and continues with Indent + "from its source BPM.",
// the value that FlexSourceBPM sets.
inline const juce::String FlexSpeedMode {
    "Flex Speed Mode\n\n"
    "Choose how the flex speed is set:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Free: The speed is a multiple of the original speed.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Sync: The sample follows the host tempo, starting\n"
    + ZELSpecialCharacters::Indent
    + "from its source BPM."
};

inline const juce::String FlexProcessingMode {
    "Flex Processing\n\n"
    "Choose how the sample is stretched in Flex mode."
};

inline const juce::String FlexSourceBPM {
    "Source BPM\n\n"
    "Set the BPM of the source sample."
};

// Keyed as a spray amount but titled "Random Start".
inline const juce::String RandomSprayAmount {
    "Random Start\n\n"
    "Set how far the start of each note may move away from the start marker at random."
};
} // namespace ZELSamplerTooltips

/** Help texts of the controls that every sound source shares. */
namespace ZELSharedEngineTooltips
{
inline const juce::String EngineSolo {
    "Solo\n\n"
    "Listen to this sound source alone."
};

// Same body as ZELSmartSubTooltips::DirectOut except for its subject: "this sound source" instead
// of "the sub oscillator".
inline const juce::String EngineDirectOut {
    "Direct Out\n\n"
    "Send this sound source straight to the output, bypassing the filters."
};

// Unlike the other texts of the group, speaks of the "polyphonic synth engine" and the effects
// rack rather than of "the sound source".
inline const juce::String EngineOutputLevel {
    "Engine Output Level\n\n"
    "Set the output gain for the polyphonic synth engine before it is sent to the effects rack."
};

// Octave and Semitone are the two offsets that the "Semitones" option of TuningMode names.
inline const juce::String Octave {
    "Octave\n\n"
    "Adjust the tuning of the sound source in octaves."
};

inline const juce::String Semitone {
    "Semitone\n\n"
    "Adjust the tuning of the sound source in semitones."
};

// The key says FreeTuningNote, the title says "Fixed Note". It belongs to the "Fixed" option of
// TuningMode, as TuningRatio belongs to "Ratio".
inline const juce::String FreeTuningNote {
    "Fixed Note\n\n"
    "Set the note that the sound source plays when its tuning does not follow the keyboard."
};

inline const juce::String TuningRatio {
    "Tuning Ratio\n\n"
    "Set the pitch as a ratio of the played note's frequency."
};

inline const juce::String ScaleTuningOffset {
    "Scale Offset\n\n"
    "Shift the tuning by a number of steps of the selected scale."
};

// Three options separated by empty lines. Only the first breaks onto an Indent line, and the text
// ends on "whichever key is played." without a trailing break.
inline const juce::String TuningMode {
    "Tuning Mode\n\n"
    "Choose how the pitch of the sound source is set:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Semitones: Octave and semitone offsets from the\n"
    + ZELSpecialCharacters::Indent
    + "played note.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Ratio: A ratio of the played note's frequency.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Fixed: One note, whichever key is played."
};

inline const juce::String Pitch {
    "Pitch\n\n"
    "Adjust the pitch of the sound source."
};

// Differs from Octave and Semitone only in its unit, cents instead of octaves or semitones.
inline const juce::String FineTune {
    "Fine Tune\n\n"
    "Adjust the tuning of the sound source in cents."
};

inline const juce::String Pan {
    "Pan\n\n"
    "Set the position of the sound source in the stereo field."
};

inline const juce::String Level {
    "Level\n\n"
    "Set the output level of the sound source."
};

inline const juce::String OscPhase {
    "Phase\n\n"
    "Set the point in the waveform where each note starts."
};

// Describes the switch that replaces OscPhase's fixed start point with a random one for each note.
inline const juce::String OscRandomPhase {
    "Random Phase\n\n"
    "When active, each note starts at a random point in the waveform."
};

inline const juce::String SamplerRootNote {
    "Root Note\n\n"
    "Set the note at which the sample plays at its original pitch."
};

inline const juce::String SamplerReverse {
    "Reverse\n\n"
    "Play the sample backwards."
};

inline const juce::String SamplerGain {
    "Sample Gain\n\n"
    "Adjust the gain of the sample before it enters the filter."
};

inline const juce::String FilterMode {
    "Filter Type\n\n"
    "Choose the type of the sound source's filter."
};

// Same key as ZELSimpleEffectTooltips::FilterCutoff. This one speaks of the sound source's filter,
// that one of the effect's.
inline const juce::String FilterCutoff {
    "Cutoff\n\n"
    "Adjust the cutoff frequency of the sound source's filter."
};

// UnisonVoices sets the count of voices that UnisonDetune spreads in pitch and UnisonWidth spreads
// across the stereo field.
inline const juce::String UnisonVoices {
    "Unison Voices\n\n"
    "Set how many voices play each note."
};

inline const juce::String UnisonDetune {
    "Unison Detune\n\n"
    "Spread the pitch of the unison voices apart."
};

inline const juce::String UnisonWidth {
    "Unison Width\n\n"
    "Spread the unison voices across the stereo field."
};
} // namespace ZELSharedEngineTooltips

/** Help texts of the sub oscillator. */
namespace ZELSmartSubTooltips
{
inline const juce::String OscConfig {
    "Oscillator Configuration\n\n"
    "Choose how the sub oscillator is built up."
};

inline const juce::String Width {
    "Width\n\n"
    "Adjust the stereo width of the sub oscillator."
};

// SpectrumType picks the family and Spectrum moves within it. The title of Spectrum is the plural
// "Spectra".
inline const juce::String SpectrumType {
    "Spectrum Type\n\n"
    "Choose the family of harmonic spectra that the sub oscillator draws from."
};

inline const juce::String Spectrum {
    "Spectra\n\n"
    "Move through the spectra of the selected type."
};

inline const juce::String DriveType {
    "Drive Type\n\n"
    "Choose the character of the saturation."
};

inline const juce::String Drive {
    "Drive\n\n"
    "Add saturation to the sub oscillator."
};

// The key says Punch while the title says "Knock". PunchDecay follows the same pattern.
inline const juce::String PunchAmount {
    "Knock Amount\n\n"
    "Adjust the amount of pitch envelope applied to the sub oscillator."
};

inline const juce::String PunchDecay {
    "Knock Decay\n\n"
    "Set how quickly the pitch envelope returns to the played note."
};

// DetuneAmount and DetuneRate describe one drift: how far it goes and how fast.
inline const juce::String DetuneAmount {
    "Detune Amount\n\n"
    "Adjust how far the pitch of the sub oscillator drifts."
};

inline const juce::String DetuneRate {
    "Detune Rate\n\n"
    "Set how fast the pitch of the sub oscillator drifts."
};

inline const juce::String DirectOut {
    "Direct Out\n\n"
    "Send the sub oscillator straight to the output, bypassing the filters."
};

// Titled "Sub Lock". SubRangeWrapNote sets the top of the one-octave range named here.
inline const juce::String SubRangeActive {
    "Sub Lock\n\n"
    "When enabled, the sub oscillator will be forced to play within a one-octave range."
};

inline const juce::String SubRangeWrapNote {
    "Wrap Note\n\n"
    "Set the highest note of the sub lock range. Notes above it are moved down an octave."
};

inline const juce::String NumPartials {
    "Partials\n\n"
    "Set how many partials the sub oscillator plays."
};

// By its own wording, keeps the output mono whatever Width is set to.
inline const juce::String AlwaysMono {
    "Always Mono\n\n"
    "When active, the sub oscillator stays mono whatever the width."
};
} // namespace ZELSmartSubTooltips

/** Help texts of the wavetable oscillator. */
namespace ZELWavetableTooltips
{
// The frames named here are the ones that InterpolateFrames blends between and that the warp and
// fundamental texts act on.
inline const juce::String WavetablePosition {
    "Wavetable Position\n\n"
    "Move through the frames of the wavetable."
};

// TimeWarpMode chooses the kind of warp and WavetableTimeWarp its amount. SpectralWarpMode and
// WavetableSpectralWarp pair up the same way.
inline const juce::String TimeWarpMode {
    "Time Warp Mode\n\n"
    "Choose how the waveform of each frame is bent in time."
};

inline const juce::String WavetableTimeWarp {
    "Time Warp\n\n"
    "Adjust the amount of time warping."
};

inline const juce::String SpectralWarpMode {
    "Spectral Warp Mode\n\n"
    "Choose how the harmonics of each frame are reshaped."
};

inline const juce::String WavetableSpectralWarp {
    "Spectral Warp\n\n"
    "Adjust the amount of spectral warping."
};

inline const juce::String InterpolateFrames {
    "Interpolate Frames\n\n"
    "When active, the position blends smoothly between neighboring frames."
};

// Titled "Window Shape". ZELGranularSamplerTooltips::WindowShape shares the key but not the text.
inline const juce::String WindowShape {
    "Window Shape\n\n"
    "Adjust the window applied to each frame when a wavetable is made from a sample."
};

inline const juce::String FundamentalActive {
    "Fundamental\n\n"
    "When active, the fundamental of each frame is kept at full level."
};

inline const juce::String SlicingMenu {
    "Slicing Options\n\n"
    "Enter a menu with different options to create a new wavetable from a regular sample."
};

// Two options separated by an empty line. The first breaks after "the" onto an Indent line holding
// only "instrument.".
inline const juce::String BrowseWavetables {
    "Browse Wavetables\n\n"
    "Open the wavetable browser:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Factory: The wavetables that come with the\n"
    + ZELSpecialCharacters::Indent
    + "instrument.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " User: The wavetables you have made or imported."
};

inline const juce::String ImportInstrument {
    "Import Instrument\n\n"
    "Make a wavetable from a recording of a played instrument."
};

inline const juce::String ImportSynth {
    "Import Synth\n\n"
    "Make a wavetable from a recording of a synthesizer."
};

inline const juce::String ImportExistingWavetable {
    "Import Wavetable\n\n"
    "Load a wavetable file that was made elsewhere."
};

inline const juce::String ImportWithPitch {
    "Import With Pitch\n\n"
    "Make a wavetable from a sample whose note you enter, so that each frame holds one cycle."
};

// The body is two lines broken by hand. The examples show the expected form: a letter, an optional
// b or #, and an octave that may be negative.
inline const juce::String ImportWithPitchTextEditor {
    "Enter MIDI Note\n\n"
    "Enter the note played in the audio file (note + octave). \n"
    "Such as: A4, Gb2 or F#-1."
};
} // namespace ZELWavetableTooltips

/** Help texts of the arpeggiator. */
namespace ZELArpeggiatorTooltips
{
inline const juce::String Arpeggiator {
    "Arpeggiator\n\n"
    "Play the held notes one after another in a pattern."
};

inline const juce::String PatternType {
    "Pattern\n\n"
    "Choose the order in which the held notes are played."
};

// Titled "One-Shot Mode" while its key is spelled Oneshot.
inline const juce::String Oneshot {
    "One-Shot Mode\n\n"
    "When activated, the arpeggiator pattern will play through once and then stop."
};

inline const juce::String StepCount {
    "Steps\n\n"
    "Set the number of steps in the pattern."
};

// Shift and AlternateShiftMode go together: the switch makes this transposition change direction
// on every other repetition.
inline const juce::String Shift {
    "Shift\n\n"
    "Transpose each repetition of the pattern."
};

inline const juce::String AlternateShiftMode {
    "Alternate Shift\n\n"
    "When active, the shift changes direction every other repetition."
};

// Same key as ZELGranularSamplerTooltips::Offset; qualify it whenever both groups are in scope.
inline const juce::String Offset {
    "Offset\n\n"
    "Move the step at which the pattern starts."
};

inline const juce::String StepMode {
    "Step Mode\n\n"
    "Choose whether each step plays one note or a chord."
};

inline const juce::String NoteLength {
    "Note Length\n\n"
    "Set the length of each note as a share of its step."
};

// Rate and RateSync match the curve and LFO pairs in form; only the control named differs.
inline const juce::String Rate {
    "Rate\n\n"
    "Set how fast the arpeggiator steps."
};

inline const juce::String RateSync {
    "Rate Sync\n\n"
    "Enable BPM sync for the arpeggiator rate."
};

inline const juce::String SkipAmount {
    "Skip\n\n"
    "Set the percentage chance that an arpeggiator note will be randomly skipped."
};

inline const juce::String Swing {
    "Swing\n\n"
    "Delay every second step to give the pattern a shuffled feel."
};

inline const juce::String RhythmStart {
    "Rhythm Start\n\n"
    "Set the step at which the rhythm begins."
};

// The key says ExpCurve and the title "Rate Curve".
inline const juce::String ExpCurve {
    "Rate Curve\n\n"
    "Speed up or slow down the steps across the pattern."
};
} // namespace ZELArpeggiatorTooltips

/** Help texts of the chord generator. */
namespace ZELChordGenTooltips
{
inline const juce::String Chord {
    "Chord\n\n"
    "Turn each played note into a chord."
};

inline const juce::String ChordPreset {
    "Chord Preset\n\n"
    "Load a stored chord setting."
};

inline const juce::String ChordScaleDegree {
    "Scale Degree\n\n"
    "Set the degree of the scale on which the chord is built."
};

// Two options separated by an empty line. Only "Fixed" breaks by hand, and its Indent line holds
// just "note.".
inline const juce::String ChordType {
    "Chord Type\n\n"
    "Choose the chord that is built on each note:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Diatonic: The chord follows the selected scale.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Fixed: The same chord shape is played on every\n"
    + ZELSpecialCharacters::Indent
    + "note."
};

// Same layout as ChordType: the second option breaks once and ends on an Indent line.
inline const juce::String VoicingType {
    "Voicing\n\n"
    "Choose how the notes of the chord are spread:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Close: The notes stay within one octave.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Open: The notes are spread over more than one\n"
    + ZELSpecialCharacters::Indent
    + "octave."
};

// Split literal. The space after "strumming" keeps it apart from "a guitar".
inline const juce::String Strum {
    "Strum\n\n"
    "Adjust the spacing between each note in the chord to create an effect similar to strumming "
    "a guitar."
};

inline const juce::String RandomizeChord {
    "Randomize Chord\n\n"
    "Pick a random chord and voicing."
};

// First of fifteen bare labels. Each text is only the title, with no empty line and no body, and
// matches its key with spaces between the words.
inline const juce::String DropRoot { "Drop Root" };
inline const juce::String DropThird { "Drop Third" };
inline const juce::String DropFifth { "Drop Fifth" };
inline const juce::String AddSeventh { "Add Seventh" };
inline const juce::String AddNinth { "Add Ninth" };
// The five Above labels and the five Below labels that follow list the same chord tones in the
// same order: root, third, fifth, seventh, ninth.
inline const juce::String AddRootAbove { "Add Root Above" };
inline const juce::String AddThirdAbove { "Add Third Above" };
inline const juce::String AddFifthAbove { "Add Fifth Above" };
inline const juce::String AddSeventhAbove { "Add Seventh Above" };
inline const juce::String AddNinthAbove { "Add Ninth Above" };
inline const juce::String AddRootBelow { "Add Root Below" };
inline const juce::String AddThirdBelow { "Add Third Below" };
inline const juce::String AddFifthBelow { "Add Fifth Below" };
inline const juce::String AddSeventhBelow { "Add Seventh Below" };
inline const juce::String AddNinthBelow { "Add Ninth Below" };
} // namespace ZELChordGenTooltips

/** Help texts of the scale and voice settings. */
namespace ZELVoicingTooltips
{
inline const juce::String ScaleRoot {
    "Root Note\n\n"
    "Set the root note of the scale."
};

inline const juce::String ScaleType {
    "Scale\n\n"
    "Choose the scale that played notes are fitted to."
};

// ScaleRoot and ScaleType set the two values this switch keeps across presets.
inline const juce::String ScaleLock {
    "Scale Lock\n\n"
    "When active, the scale and root note will remain the same while changing presets."
};

inline const juce::String GlobalPitch {
    "Global Pitch\n\n"
    "Transpose the whole instrument in semitones."
};

// Broken by hand into two body lines, like ZELAMFMTooltips::Type.
inline const juce::String Glide {
    "Glide\n\n"
    "Set the amount of time it takes for overlapping\n"
    "notes to glide from the previous note."
};

inline const juce::String MaxNumVoices {
    "Voices\n\n"
    "Set the largest number of notes that can play at the same time."
};

// Split literal. The trailing space after "of" keeps "instead of" and "restarting" apart.
inline const juce::String LegatoMode {
    "Legato\n\n"
    "When active, a note played while another is held continues the envelopes instead of "
    "restarting them."
};
} // namespace ZELVoicingTooltips

/** Help texts of the content browser. */
namespace ZELStreamTooltips
{
inline const juce::String CloudMode {
    "Cloud Mode\n\n"
    "Browse the content that is available online."
};

// The one bare label outside the chord group: the title alone, with no body.
inline const juce::String CloudStatus { "Cloud Status" };

// UserContent, Favorites, Downloads and Owned each open with "View" and name one view of the
// browser's content.
inline const juce::String UserContent {
    "User Content\n\n"
    "View the presets and samples that you have made."
};

inline const juce::String Favorites {
    "Favorites\n\n"
    "View content that has been marked as favorites."
};

inline const juce::String Downloads {
    "Downloads\n\n"
    "View the content that has already been downloaded."
};

inline const juce::String Owned {
    "Owned\n\n"
    "View the content that belongs to your account."
};
} // namespace ZELStreamTooltips

/** Help texts of the envelope. */
namespace ZELADSRTooltips
{
// Both options break once. The text ends on the Indent line "stages, however long the note is
// held." without a line break.
inline const juce::String EnvelopeMode {
    "Envelope Mode\n\n"
    "Choose how the envelope runs:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Sustain: The envelope holds at the sustain level\n"
    + ZELSpecialCharacters::Indent
    + "while the note is held.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " One-Shot: The envelope runs through all of its\n"
    + ZELSpecialCharacters::Indent
    + "stages, however long the note is held."
};

inline const juce::String EnvelopeSync {
    "Envelope Sync\n\n"
    "Enable BPM sync for the envelope times."
};

// Attack, Hold, Decay, Sustain and Release each describe one stage. Only Sustain is a level; the
// others are times, as their titles say.
inline const juce::String Attack {
    "Attack Time\n\n"
    "Set the time it takes the envelope to rise to its peak."
};

inline const juce::String Hold {
    "Hold Time\n\n"
    "Set the duration of the hold stage."
};

inline const juce::String Decay {
    "Decay Time\n\n"
    "Set the time it takes the envelope to fall to the sustain level."
};

inline const juce::String Sustain {
    "Sustain Level\n\n"
    "Set the level that the envelope holds while the note is held."
};

inline const juce::String Release {
    "Release Time\n\n"
    "Set the time it takes the envelope to fall to zero after the note is released."
};

inline const juce::String TimeScale {
    "Time Scale\n\n"
    "Zoom the time axis of the envelope graphic."
};

// Describes a switch that sets TimeScale's zoom itself, to the smallest value that shows the whole
// envelope. Split literal with the space kept after "value that".
inline const juce::String AutoTimeScale {
    "Automatic Time Scale\n\n"
    "When active, the time scaling of the envelope graphic will snap to the smallest value that "
    "displays the entire envelope."
};
} // namespace ZELADSRTooltips

/** Help texts of the curve sequencer. */
namespace ZELCurveTooltips
{
// Has the title form, unlike the Description keys of ZELSimpleEffectTooltips.
// ZELMorphingLFOTooltips::Description is the other text built this way.
inline const juce::String Description {
    "Curve\n\n"
    "Draw a modulation shape of your own and play it as a looping modulator or as an envelope."
};

// Options are separated by single line breaks, not empty lines, and none breaks by hand, so no
// Indent appears. The last ends without a break.
inline const juce::String MainEditor {
    "Curve Editor\n\n"
    "Edit the curve with the mouse:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Click: Add a point.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Drag: Move a point or bend a segment.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Double-click: Remove a point."
};

inline const juce::String Rate {
    "Rate\n\n"
    "Set how fast the curve plays."
};

inline const juce::String RateSync {
    "Rate Sync\n\n"
    "Enable BPM sync for the curve rate."
};

// The last option continues with three spaces inside the literal, after a line that ends with a
// space.
inline const juce::String Retrigger {
    "MIDI Retrigger\n\n"
    "Choose how the Curve reacts to incoming MIDI signals:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Off: Standard looping Curve with no retriggering.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Blue: Incoming MIDI notes retrigger the looping Curve.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Orange: Incoming MIDI notes retrigger the Curve as a \n"
      "   one-shot envelope."
};

// The only text that uses ZELSpecialCharacters::LightIcon, placed after one empty line following
// the options. Its hint points to the Undo text further down.
inline const juce::String Randomize {
    "Randomize\n\n"
    "Draw a random curve:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Click: Replace the curve with a new random shape.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Shift-click: Vary the current curve a little.\n\n"
    + ZELSpecialCharacters::LightIcon
    + " Use Undo to return to the curve you had before."
};

inline const juce::String SavePreset {
    "Save Curve\n\n"
    "Save the current curve as a preset."
};

inline const juce::String OpenView {
    "Open Editor\n\n"
    "Open the curve in a larger editor."
};

inline const juce::String Slope {
    "Slope\n\n"
    "Bend the segments of the curve towards their start or their end."
};

inline const juce::String InvertShape {
    "Invert\n\n"
    "Turn the curve upside down."
};

// Short options on single line breaks, like MainEditor. VerticalDivs sets the other grid, and
// SnapToGrid names both.
inline const juce::String HorizontalDivs {
    "Horizontal Grid\n\n"
    "Set the divisions of the time grid:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Straight: Even divisions of the bar.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Triplet: Divisions in threes."
};

inline const juce::String VerticalDivs {
    "Vertical Grid\n\n"
    "Set the number of divisions of the level grid."
};

inline const juce::String Clear {
    "Clear\n\n"
    "Reset the curve to a flat line."
};

// Broken by hand into two body lines. "Horizontal and vertical grid" refers to HorizontalDivs and
// VerticalDivs.
inline const juce::String SnapToGrid {
    "Snap To Grid\n\n"
    "When active, all edits will snap to\n"
    "the horizontal and vertical grid."
};

inline const juce::String Undo {
    "Undo\n\n"
    "Undo the last edit of the curve."
};

inline const juce::String Redo {
    "Redo\n\n"
    "Redo the last edit that was undone."
};
} // namespace ZELCurveTooltips

/** Help texts of the key modulator. */
namespace ZELKeyModTooltips
{
// InputMin and InputMax set the input values that give the outputs set by OutputMin and OutputMax.
inline const juce::String InputMin {
    "Input Min\n\n"
    "Set the input value that results in the minimum output."
};

inline const juce::String InputMax {
    "Input Max\n\n"
    "Set the input value that results in the maximum output."
};

inline const juce::String OutputMin {
    "Output Min\n\n"
    "Set the lowest value that the modulator puts out."
};

inline const juce::String OutputMax {
    "Output Max\n\n"
    "Set the highest value that the modulator puts out."
};

// The first option fits one line. The second breaks after "slide" onto an Indent line that names
// the controller.
inline const juce::String MPEStandardMode {
    "MPE Mode\n\n"
    "Choose which note data drives the modulator:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Standard: Note number and velocity.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " MPE: Per-note pitch bend, pressure and slide\n"
    + ZELSpecialCharacters::Indent
    + "from an MPE controller."
};
} // namespace ZELKeyModTooltips

/** Help texts of the morphing LFO. */
namespace ZELMorphingLFOTooltips
{
// The four shapes it mentions are the ones listed in Shape and stepped between by Snap.
inline const juce::String Description {
    "Morphing LFO\n\n"
    "A low-frequency oscillator that blends smoothly between four basic shapes."
};

inline const juce::String Rate {
    "Rate\n\n"
    "Set how fast the LFO cycles."
};

inline const juce::String RateSync {
    "Rate Sync\n\n"
    "Enable BPM sync for the LFO rate."
};

// Two options, against three in ZELCurveTooltips::Retrigger. The key is the same in both groups,
// so qualify it.
inline const juce::String Retrigger {
    "Retrigger\n\n"
    "Choose how the LFO reacts to incoming MIDI notes:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Off: The LFO runs freely.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " On: Each note restarts the LFO at its start phase."
};

inline const juce::String Shape {
    "LFO Shape\n\n"
    "Choose from sine, triangle, downward ramp, or square LFO shapes."
};

inline const juce::String Snap {
    "Snap\n\n"
    "When active, the shape control steps between the basic shapes instead of blending them."
};

inline const juce::String Randomize {
    "Randomize\n\n"
    "Pick a random shape and rate."
};

// The same kind of choice, in other units, as DelayTimeMapping and ShifterFrequencyMapping in the
// effects group.
inline const juce::String RateMapping {
    "Rate Mapping\n\n"
    "Choose whether the rate is set in Hz or in note divisions."
};

inline const juce::String Phase {
    "Phase\n\n"
    "Set the point in the cycle where the LFO starts."
};

inline const juce::String Fade {
    "Fade\n\n"
    "Set how quickly the LFO fades in or out."
};
} // namespace ZELMorphingLFOTooltips

/** Help texts of the simple effects. */
namespace ZELSimpleEffectTooltips
{
// InputGain and OutputGain sit before and after the effect, and Mix blends its result with the dry
// signal.
inline const juce::String InputGain {
    "Input Gain\n\n"
    "Adjust the gain before the effect."
};

inline const juce::String OutputGain {
    "Output Gain\n\n"
    "Adjust the gain after the effect."
};

inline const juce::String Mix {
    "Effect Mix\n\n"
    "Adjust the balance between the dry (unprocessed) signal and the wet (processed) signal."
};

inline const juce::String Bypass {
    "Bypass\n\n"
    "Switch the effect off and pass the signal through unchanged."
};

// Three options on single line breaks, none broken by hand, ending without a break.
inline const juce::String SettingsDropdown {
    "Effect Settings\n\n"
    "Open the menu of the effect:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Copy: Copy the settings of the effect.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Paste: Apply copied settings.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Reset: Restore the default settings."
};

// Description shape: one paragraph with no title and no empty line, split over two literals with
// the space kept at the end of the first.
inline const juce::String ChorusDescription {
    "Chorus creates lush unison effects by layering up to 4 time and pitch-modulated copies of "
    "the input, mimicking multi-voice ensembles to add density and stereo width."
};

inline const juce::String ChorusVoiceCount {
    "Voices\n\n"
    "Set how many delayed copies the chorus layers."
};

inline const juce::String ChorusSizeNorm {
    "Size\n\n"
    "Set the delay time of the chorus voices."
};

inline const juce::String ChorusFeedbackNorm {
    "Feedback\n\n"
    "Feed the output of the chorus back into its input."
};

inline const juce::String ChorusWidth {
    "Width\n\n"
    "Spread the chorus voices across the stereo field."
};

inline const juce::String ChorusRate {
    "Rate\n\n"
    "Set how fast the chorus voices move."
};

// Same one-paragraph form. CrushNorm, CrushFilterFrequency and CrushFilterBandWidth below are
// texts for the bit crusher it mentions.
inline const juce::String DistortionDescription {
    "Distortion adds harmonics by driving the signal into saturation, with a bit crusher and a "
    "tone control to shape the result."
};

// Effect keys of this group carry units or scalings in their names (Db, Norm, Sec) that their
// titles leave out.
inline const juce::String DriveDb {
    "Drive\n\n"
    "Set how hard the signal is driven, in decibels."
};

inline const juce::String CrushNorm {
    "Crush\n\n"
    "Reduce the resolution of the signal for a lo-fi sound."
};

inline const juce::String BiasNorm {
    "Bias\n\n"
    "Shift the signal before it is distorted to add even harmonics."
};

inline const juce::String Tone {
    "Tone\n\n"
    "Darken or brighten the distorted signal."
};

inline const juce::String CrushFilterFrequency {
    "Crush Filter Frequency\n\n"
    "Set the center frequency of the band that the crusher works on."
};

inline const juce::String CrushFilterBandWidth {
    "Crush Filter Width\n\n"
    "Set the width of the band that the crusher works on."
};

// Fits one literal. Whether a description is split makes no difference to the text, since adjacent
// literals are joined before the string is built.
inline const juce::String DelayDescription {
    "Delay repeats the input after a set time, with feedback, stereo width, filtering and ducking."
};

inline const juce::String DelayTime {
    "Time\n\n"
    "Set the time between the repeats."
};

inline const juce::String DelayTimeMapping {
    "Time Mapping\n\n"
    "Choose whether the delay time is set in milliseconds or in note divisions."
};

inline const juce::String DelayFeedbackNorm {
    "Feedback\n\n"
    "Set how much of each repeat is fed back to make the next one."
};

inline const juce::String DelayWidth {
    "Width\n\n"
    "Spread the repeats across the stereo field."
};

inline const juce::String DelayFilterFrequency {
    "Filter Frequency\n\n"
    "Set the center frequency of the filter in the feedback path."
};

inline const juce::String DelayFilterBandWidth {
    "Filter Width\n\n"
    "Set the width of the filter in the feedback path."
};

// DelayDuckDepth and DelayDuckTime mirror ReverbDuckDepth and ReverbDuckTime, with "repeats" in
// place of "reverb".
inline const juce::String DelayDuckDepth {
    "Duck Depth\n\n"
    "Set how much the repeats are lowered while the input plays."
};

inline const juce::String DelayDuckTime {
    "Duck Time\n\n"
    "Set how quickly the repeats come back once the input stops."
};

inline const juce::String ShifterDescription {
    "Shifter moves the frequencies or the phase of the input, for metallic, detuned and phasing "
    "sounds."
};

// Two options on single line breaks. The first is longer than the lines broken by hand elsewhere
// and is not broken.
inline const juce::String ShifterMode {
    "Shifter Mode\n\n"
    "Choose what is shifted:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Frequency: Every frequency moves by the same number of Hz.\n"
    + ZELSpecialCharacters::BulletPoint
    + " Phase: The phase of the signal is turned."
};

inline const juce::String ShifterFrequency {
    "Shift\n\n"
    "Set how far the frequencies are moved."
};

inline const juce::String ShifterFrequencyMapping {
    "Shift Mapping\n\n"
    "Choose whether the shift is set in Hz or follows the played note."
};

inline const juce::String ShifterFeedback {
    "Feedback\n\n"
    "Feed the shifted signal back into the shifter."
};

inline const juce::String ShifterFM {
    "FM\n\n"
    "Modulate the shift with the input signal."
};

inline const juce::String ShifterPhase {
    "Phase\n\n"
    "Set the phase offset between the left and right channels."
};

inline const juce::String CompressorDescription {
    "Compressor evens out the level of the input, in up to three frequency bands."
};

// The key carries the unit Sec, while the body speaks only of how quickly the compressor reacts.
inline const juce::String CompressorAttackSec {
    "Attack\n\n"
    "Set how quickly the compressor reacts to a rise in level."
};

inline const juce::String CompressorReleaseSec {
    "Release\n\n"
    "Set how quickly the compressor lets go once the level falls."
};

inline const juce::String CompressorDepth {
    "Depth\n\n"
    "Set how strongly the compressor evens out the level."
};

inline const juce::String CompressorCrossover {
    "Crossover\n\n"
    "Set the frequencies at which the bands are split."
};

// Picks the band that CompressorBandGain and, by this text, the other band controls then edit.
inline const juce::String CompressorBand {
    "Band\n\n"
    "Choose the band that the controls edit."
};

inline const juce::String CompressorBandGain {
    "Band Gain\n\n"
    "Adjust the gain of the selected band."
};

// The options are the band counts 1, 2 and 3, each on its own line after a bullet. The text ends
// on " 3: Low, mid and high.".
inline const juce::String CompressorNumberOfBands {
    "Bands\n\n"
    "Choose how many bands the compressor works on:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " 1: The whole signal.\n"
    + ZELSpecialCharacters::BulletPoint
    + " 2: Low and high.\n"
    + ZELSpecialCharacters::BulletPoint
    + " 3: Low, mid and high."
};

inline const juce::String EqDescription {
    "EQ shapes the tone of the input with a set of filters that boost or cut chosen frequencies."
};

// The EQ texts from EqFilterBypass on all act on "the selected filter", and this switch solos that
// filter's band.
inline const juce::String EqSoloModeActive {
    "Solo\n\n"
    "Listen only to the band of the selected filter."
};

inline const juce::String EqAdaptiveQActive {
    "Adaptive Q\n\n"
    "When active, the filters narrow as their gain rises."
};

inline const juce::String EqFilterBypass {
    "Filter Bypass\n\n"
    "Switch the selected filter off."
};

inline const juce::String EqFilterType {
    "Filter Type\n\n"
    "Choose the shape of the selected filter."
};

inline const juce::String EqFilterFreq {
    "Frequency\n\n"
    "Set the frequency of the selected filter."
};

inline const juce::String EqFilterQ {
    "Q\n\n"
    "Set the width of the selected filter."
};

inline const juce::String EqFilterGain {
    "Gain\n\n"
    "Set how much the selected filter boosts or cuts."
};

inline const juce::String ReverbDescription {
    "Reverb places the input in a simulated room, from small spaces to long, washed-out tails."
};

// ReverbFilterFrequency and ReverbFilterWidth use the centre-and-width wording of the delay and
// crush filter pairs.
inline const juce::String ReverbFilterFrequency {
    "Filter Frequency\n\n"
    "Set the center frequency of the filter on the reverb."
};

inline const juce::String ReverbFilterWidth {
    "Filter Width\n\n"
    "Set the width of the filter on the reverb."
};

inline const juce::String ReverbSize {
    "Size\n\n"
    "Set the size of the simulated room."
};

inline const juce::String ReverbDecay {
    "Decay\n\n"
    "Set how long the reverb takes to fade away."
};

inline const juce::String ReverbModulation {
    "Modulation\n\n"
    "Add slow movement to the reverb tail."
};

inline const juce::String ReverbDuckDepth {
    "Duck Depth\n\n"
    "Set how much the reverb is lowered while the input plays."
};

inline const juce::String ReverbDuckTime {
    "Duck Time\n\n"
    "Set how quickly the reverb comes back once the input stops."
};

// Split literal. The trailing space after "stereo" keeps it apart from "spread".
inline const juce::String FilterDescription {
    "Filter removes or emphasizes frequencies of the input, with a choice of slopes and a stereo "
    "spread."
};

// Two options on single line breaks: " 12 dB: A gentle slope." and " 24 dB: A steep slope.".
inline const juce::String FilterOrder {
    "Filter Slope\n\n"
    "Choose how steeply the filter cuts:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " 12 dB: A gentle slope.\n"
    + ZELSpecialCharacters::BulletPoint
    + " 24 dB: A steep slope."
};

// Same key as ZELSharedEngineTooltips::FilterCutoff, with a body naming the effect's filter
// instead of the sound source's.
inline const juce::String FilterCutoff {
    "Cutoff\n\n"
    "Set the cutoff frequency of the filter."
};

inline const juce::String FilterResonanceNorm {
    "Resonance\n\n"
    "Boost the frequencies around the cutoff."
};

inline const juce::String FilterSpread {
    "Spread\n\n"
    "Move the cutoffs of the left and right channels apart."
};

// The last text of the header. Like FilterSpread, it has the plain title-and-body form.
inline const juce::String FilterMorph {
    "Morph\n\n"
    "Blend between the response shapes of the filter."
};
} // namespace ZELSimpleEffectTooltips
