/*
 * Turns the tool's argument list into a HostOptions. The first argument names the command, and
 * every later argument is an option followed by its value. Each option goes to a small parser that
 * checks it or throws a HostError naming the option. Single-valued options keep their last value,
 * while --param, --property and --automate collect in order. Options are not matched against the
 * command: only the checks after the loop enforce what render, restore, gallery and screenshot
 * require.
 */
#include "host/HostOptions.h"
#include "host/HostError.h"

#include <cmath>

namespace orvelhost
{
namespace
{
// Takes only plain decimal digits after trimming, so signs, inner spaces and decimal points are
// refused before any conversion; maximum is the inclusive upper bound.
int parsePositiveInt (const juce::String& option, const juce::String& text, int maximum)
{
    const auto trimmed = text.trim();

    // containsOnly is true for an empty string, so the isEmpty test is what refuses an empty or
    // all-blank value.
    if (! trimmed.containsOnly ("0123456789") || trimmed.isEmpty())
        throw HostError (option.toStdString() + " needs a whole number, not \"" + text.toStdString() + "\"");

    // A whole number too long for an int is a whole number all the same: it is out of range.
    const auto digits = trimmed.trimCharactersAtStart ("0");
    // Leading zeros are stripped first, so they never count toward the length. Nine digits stay
    // below the int range, and anything longer is forced to maximum + 1. For example "0000512"
    // becomes 512, "12345678901" is out of range, and "000" leaves an empty string that converts
    // to 0.
    const auto value = digits.length() > 9 ? (juce::int64) maximum + 1 : digits.getLargeIntValue();

    // Only zero reaches this, since the digit check excludes signs: "0" and "00" both end here.
    if (value <= 0)
        throw HostError (option.toStdString() + " must be at least 1");

    if (value > maximum)
        throw HostError (option.toStdString() + " is out of range: " + trimmed.toStdString()
                         + " (1 to " + std::to_string (maximum) + ")");

    return (int) value;
}

// Like parsePositiveInt but for decimals: only digits and dots are allowed, so signs and exponents
// are refused, and there is no upper bound.
double parsePositiveDouble (const juce::String& option, const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") )
        throw HostError (option.toStdString() + " needs a number, not \"" + text.toStdString() + "\"");

    const double value = trimmed.getDoubleValue();

    // !(value > 0.0) also refuses NaN, and isfinite catches a digit string long enough to overflow
    // to infinity; "0", "0.0" and "." all end here.
    if (! (value > 0.0) || ! std::isfinite (value))
        throw HostError (option.toStdString() + " must be above 0");

    return value;
}

int parseOversampling (const juce::String& option, const juce::String& text)
{
    const auto trimmed = text.trim();

    // Exactly one character after trimming, so "02" and "2.0" are refused; the value is the number
    // of 2x stages, 0 to 2.
    if (trimmed.length() != 1 || ! trimmed.containsOnly ("012"))
        throw HostError (option.toStdString() + " takes 0, 1 or 2 (2x stages), not \"" + text.toStdString() + "\"");

    return trimmed.getIntValue();
}

// Inclusive upper bounds handed to parsePositiveInt; the block size takes its bound from
// HostOptions::maximumBlockSize instead.
constexpr int maximumEditorWidth = 16384;
// Screenshot frames are sixtieths of a second, so 60 * 600 = 36000 frames.
constexpr int maximumFrames = 60 * 600;   // ten minutes
constexpr int maximumReopenCount = 100000;

juce::String parseOpenTarget (const juce::String& option, const juce::String& text)
{
    // Matched exactly: unlike the numeric parsers there is no trimming and case counts, so
    // "Issues" is refused.
    if (! juce::StringArray { "issues", "settings", "modes" }.contains (text))
        throw HostError (option.toStdString() + " takes issues, settings or modes, not \"" + text.toStdString() + "\"");

    return text;
}

PositionUpdates parsePositionUpdates (const juce::String& option, const juce::String& text)
{
    // Only these two spellings map to the enum; anything else, including an empty value, throws.
    if (text == "changes")
        return PositionUpdates::onChange;

    if (text == "every-block")
        return PositionUpdates::everyBlock;

    throw HostError (option.toStdString() + " takes changes or every-block, not \"" + text.toStdString() + "\"");
}

/** restore --check: all (the default) or hosting. */
bool parseCheckScope (const juce::String& option, const juce::String& text)
{
    // Returns true only for hosting, which parseHostOptions stores as checkHostingOnly; all gives
    // false.
    if (text == "all" || text == "hosting")
        return text == "hosting";

    throw HostError (option.toStdString() + " takes all or hosting, not \"" + text.toStdString() + "\"");
}

juce::File fileFromArgument (const juce::String& text)
{
    // A relative path resolves against the current working directory; getChildFile keeps an
    // absolute path as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}

/** SECONDS:FILE, split at the first colon (a path may hold more). */
void parseStateAt (const juce::String& option, const juce::String& text, HostOptions& options)
{
    // The first colon splits, so "2.5:/tmp/a:b.state" gives 2.5 seconds and the file
    // /tmp/a:b.state.
    const int colon = text.indexOfChar (':');

    // colon <= 0 covers both a missing colon (-1) and an empty time before it; a colon in last
    // place leaves no file name.
    if (colon <= 0 || colon == text.length() - 1)
        throw HostError (option.toStdString() + " takes SECONDS:FILE, not \"" + text.toStdString() + "\"");

    const auto seconds = text.substring (0, colon).trim();

    // Unlike --seconds and --rate, zero is accepted here; isfinite refuses a digit string that
    // overflows.
    if (! seconds.containsOnly ("0123456789.") || ! std::isfinite (seconds.getDoubleValue()))
        throw HostError (option.toStdString() + " needs a time in seconds, not \"" + seconds.toStdString() + "\"");

    options.stateDuringRenderAt = seconds.getDoubleValue();
    options.stateDuringRender = fileFromArgument (text.substring (colon + 1));
}
} // namespace

KeyAndValue splitKeyAndValue (const juce::String& setting, const std::string& form)
{
    // equals <= 0 refuses both a missing '=' and an empty key. The key is trimmed but the value is
    // not: it may be empty and keeps any later '=', so "a = b=c" gives key "a" and value " b=c".
    // form starts the error message.
    const int equals = setting.indexOfChar ('=');

    if (equals <= 0)
        throw HostError (form + ": " + setting.toStdString());

    return { setting.substring (0, equals).trim(), setting.substring (equals + 1) };
}

juce::String getUsageText()
{
    // Describes, per command, the options that command uses; parseHostOptions itself accepts any
    // option with any command.
    return "usage:\n"
           "  orvel-host info   [--plugin PATH] [--plugin-name NAME] [--oversampling K]\n"
           "  orvel-host render --in IN.wav --out OUT.wav [--plugin PATH] [--plugin-name NAME]\n"
           "                    [--mode NAME] [--oversampling K] [--property KEY=VALUE]...\n"
           "                    [--param KEY=TEXT]... [--automate KEY=TEXT,TEXT,...]...\n"
           "                    [--state-in FILE] [--state-out FILE] [--state-at SECONDS:FILE] [--block N]\n"
           "                    [--position changes|every-block]\n"
           "  orvel-host bench  [--plugin PATH] [--plugin-name NAME] [--seconds S] [--rate R] [--block N]\n"
           "                    [--mode NAME] [--oversampling K] [--param KEY=TEXT]... [--position changes|every-block]\n"
           "  orvel-host play   [--plugin PATH] [--plugin-name NAME] [--seconds S] [--rate R] [--block N]\n"
           "                    [--mode NAME] [--oversampling K] [--param KEY=TEXT]... [--position changes|every-block]\n"
           "  orvel-host restore --states DIR [--plugin PATH] [--plugin-name NAME] [--rate R] [--block N]\n"
           "                    [--check all|hosting]\n"
           "  orvel-host gallery --out DIR\n"
           "  orvel-host screenshot --out F.png [--plugin PATH] [--plugin-name NAME] [--state-in FILE]\n"
           "                    [--mode NAME] [--oversampling K] [--property KEY=VALUE]... [--param KEY=TEXT]...\n"
           "                    [--in IN.wav] [--rate R] [--block N] [--scale S] [--width W] [--frames N]\n"
           "                    [--open issues|settings|modes] [--reopen N]\n"
           "PATH is a .vst3 or .lv2 bundle or an LV2 plug-in URI (default: the built Orvel Filter VST3);\n"
           "NAME picks one plug-in from a bundle that holds several.\n"
           "--mode (a filter mode by its menu name, e.g. \"Morph 24\"), --oversampling (2x stages, 0 to 2)\n"
           "and --property (a filter-node property such as OutputLimiterMode=1 or LowBandBypass=0) apply\n"
           "to Orvel Filter only, through its saved state, before any --param. --automate sets a\n"
           "parameter before every block, cycling through the given texts. --state-at restores a state\n"
           "saved with --state-out while the render plays, SECONDS into the input, as a host does when a\n"
           "state is loaded during playback: the audio then runs on a thread of its own in real time and\n"
           "the state is restored from the main thread. A state the plug-in would not take (empty, cut\n"
           "short, damaged, or one Orvel Filter refuses) stops the tool before it is restored. --param\n"
           "and --automate texts are read in the filter mode the instance is in after --state-in and\n"
           "--mode. restore checks every file of DIR in name order and restores each one the plug-in\n"
           "takes into one prepared instance, a silent block after each, printing \"FILE: changed\" or\n"
           "\"FILE: unchanged\" as the instance's whole state changed with it or not, and\n"
           "\"FILE: refused (WHY)\" for one it would not take (the exit code is then 1); --check hosting\n"
           "refuses only what the format's hosting drops or cannot read safely, and hands the plug-in\n"
           "the rest, to test the plug-in's own refusals. gallery paints the widget sheets off screen and\n"
           "writes each as DIR/<sheet>-1x.png and DIR/<sheet>-2x.png (twice the size).\n"
           "bench times the plug-in's process calls on noise and reports the output level, which tells\n"
           "whether the plug-in runs the settings asked for. --position tells when an LV2 plug-in gets the\n"
           "transport's position (time:Position): only when the transport changes, so in the first block\n"
           "of a steady one, as Ardour and jalv write it (changes, the default), or in every block, as\n"
           "JUCE's own LV2 host does (every-block); VST3 plug-ins get it in every block either way. play plays noise in real time, as a host\n"
           "with no editor open, and reports the share of a core each thread of the process used.\n"
           "screenshot opens the editor at the screen's top-left while IN.wav (looped) or silence plays in\n"
           "real time, lets it run N sixtieths of a second (30), moves the pointer off it and writes what the\n"
           "X server shows of it as a PNG. --scale stores Orvel Filter's editor scale before it opens; --width\n"
           "asks for that width at the editor's aspect ratio, as a host resizes its window (shown, not\n"
           "stored); --open clicks the bell, the settings button or the mode dropdown and captures the\n"
           "editor with what opened; --reopen opens and closes the editor N times first, telling the\n"
           "threads left after each close.\n";
}

HostOptions parseHostOptions (const juce::StringArray& arguments)
{
    HostOptions options;
    // The plug-in defaults to the path in this macro until --plugin replaces it.
    options.plugin.pathOrUri = ORVEL_DEFAULT_VST3_BUNDLE;

    if (arguments.isEmpty())
        throw HostError ("no command given (info, render, bench, play, restore, gallery or screenshot)");

    options.command = arguments[0];

    // The command is matched exactly and only in first place, so an option given there is reported
    // as an unknown command.
    if (! juce::StringArray { "info", "render", "bench", "play", "restore", "gallery", "screenshot" }.contains (options.command))
        throw HostError ("unknown command: " + options.command.toStdString());

    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];

        // Every option takes a value, so a trailing option throws here before its name is even
        // checked.
        if (i + 1 >= arguments.size())
            throw HostError ("option " + option.toStdString() + " needs a value");

        // The value is consumed before the option is recognised, so "--in --out x.wav" takes
        // "--out" as the input and then refuses x.wav as an unknown option.
        const auto value = arguments[++i];

        // Each branch either stores the value or runs a parser that throws on a bad one, so the
        // first bad option ends parsing.
        if (option == "--plugin")              options.plugin.pathOrUri = value;
        else if (option == "--plugin-name")    options.plugin.choice = value;
        else if (option == "--in")             options.input = fileFromArgument (value);
        else if (option == "--out")            options.output = fileFromArgument (value);
        else if (option == "--state-in")       options.stateIn = fileFromArgument (value);
        else if (option == "--state-out")      options.stateOut = fileFromArgument (value);
        else if (option == "--state-at")       parseStateAt (option, value, options);
        else if (option == "--states")         options.stateFolder = fileFromArgument (value);
        else if (option == "--param")          options.parameters.add (value);
        else if (option == "--property")       options.properties.add (value);
        else if (option == "--automate")       options.automations.add (value);
        else if (option == "--mode")           options.filterMode = value;
        else if (option == "--oversampling")   options.oversampling = parseOversampling (option, value);
        else if (option == "--block")          options.blockSize = parsePositiveInt (option, value, HostOptions::maximumBlockSize);
        else if (option == "--seconds")        options.seconds = parsePositiveDouble (option, value);
        else if (option == "--rate")           options.sampleRate = parsePositiveDouble (option, value);
        else if (option == "--scale")          options.editorScale = parsePositiveDouble (option, value);
        else if (option == "--width")          options.editorWidth = parsePositiveInt (option, value, maximumEditorWidth);
        else if (option == "--frames")         options.frames = parsePositiveInt (option, value, maximumFrames);
        else if (option == "--reopen")         options.reopenCount = parsePositiveInt (option, value, maximumReopenCount);
        else if (option == "--open")           options.openTarget = parseOpenTarget (option, value);
        else if (option == "--position")       options.positionUpdates = parsePositionUpdates (option, value);
        else if (option == "--check")          options.checkHostingOnly = parseCheckScope (option, value);
        else throw HostError ("unknown option: " + option.toStdString());
    }

    if (options.command == "render")
    {
        // A default-constructed File marks an unset option, so this catches only a missing --in or
        // --out; whether the files exist is not checked here.
        if (options.input == juce::File())
            throw HostError ("render needs --in IN.wav");
        if (options.output == juce::File())
            throw HostError ("render needs --out OUT.wav");
    }

    // isDirectory is false when --states was not given, when it names a missing path, and when it
    // names a file, so all three get this message.
    if (options.command == "restore" && ! options.stateFolder.isDirectory())
        throw HostError ("restore needs --states DIR, a folder of state files");

    // Gallery takes a folder and screenshot takes a PNG, but both go in options.output, and
    // neither is checked further here.
    if (options.command == "gallery" && options.output == juce::File())
        throw HostError ("gallery needs --out DIR");

    if (options.command == "screenshot" && options.output == juce::File())
        throw HostError ("screenshot needs --out F.png");

    return options;
}
} // namespace orvelhost
