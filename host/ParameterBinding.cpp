/*
 * Maps the tool's parameter keys and texts onto the parameters of a hosted plug-in instance. The
 * constructor picks one of three binding schemes. For our own plug-in it builds a local processor
 * whose parameters read texts and pairs each of them with a hosted parameter by id. For another
 * LV2 plug-in it applies the stricter rules of OtherParameterTexts, and for any other plug-in it
 * passes texts to the hosted parameter after a leading-number check. find resolves a key, apply
 * and parseAutomation turn texts into normalised values through normalisedValueOf, and readBack
 * checks that the instance kept a value set by apply.
 */
#include "host/ParameterBinding.h"
#include "host/HostError.h"
#include "host/HostOptions.h"
#include "host/OtherParameterTexts.h"
#include "host/OurParameterTexts.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterPortUnits.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <cmath>

namespace orvelhost
{
namespace
{
// This prefix is stripped from our parameter ids to give the shorter keys a user may type; an id
// without it keeps its full text as its short id.
const juce::String ourIDPrefix { "ZELOrvelFilterNode_Main_" };

bool hostedParameterMatches (const juce::AudioProcessorParameter& hosted, const juce::String& ourID, bool isVST3)
{
    // A hosted parameter without an id gets an empty text, which matches none of our ids.
    const auto hostedID = [&]
    {
        if (auto* withID = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&hosted))
            return withID->getParameterID();

        return juce::String();
    }();

    // A VST3 host sees the wrapper's numeric id, so our id is hashed the same way and compared as
    // text.
    if (isVST3)
        return hostedID == vst3HostIDForParameterID (ourID);

    // A hosted LV2 parameter's id is a URI ending in our id.
    if (! hostedID.endsWith (ourID))
        return false;

    // The boundary check stops a match inside a longer name: for our id "Cutoff", "...#Cutoff"
    // matches, but "...#LowCutoff" does not, because "Low" is left before it and it ends in 'w'.
    const auto before = hostedID.dropLastCharacters (ourID.length());
    return before.isEmpty() || before.endsWithChar (':') || before.endsWithChar ('#') || before.endsWithChar ('/');
}

/** The parameter's normalised value for a text (held to 0..1); throws HostError for a text the
    parameter cannot read. */
float normalisedValueOf (const BoundParameter& parameter, const juce::String& key, const juce::String& text)
{
    if (! parameter.acceptsText (text))
    {
        // Only bindings for other LV2 plug-ins set describeAccepted; the others give the error
        // without the hint.
        const auto accepted = parameter.describeAccepted ? parameter.describeAccepted() : juce::String();
        throw HostError ("parameter " + key.toStdString() + " cannot read \"" + text.toStdString() + "\""
                         + (accepted.isNotEmpty() ? " (it takes " + accepted.toStdString() + ")" : std::string()));
    }

    // Held to 0..1 here as well, because the conversions bound below are not all clamped
    // themselves.
    return juce::jlimit (0.0f, 1.0f, parameter.normalisedFromText (text));
}
} // namespace

juce::String vst3HostIDForParameterID (const juce::String& parameterID)
{
    // JUCE's wrapper uses the id's hash with the top bit cleared (hosts dislike negative ids).
    const auto hash = (juce::uint32) parameterID.hashCode() & 0x7fffffffu;
    // The decimal text of the 31-bit value is what hostedParameterMatches compares against the
    // hosted parameter's id.
    return juce::String (hash);
}

ParameterBinding::ParameterBinding (HostedPlugin& plugin)
{
    if (plugin.isOrvelFilter())
        bindOurParameters (plugin);
    else if (plugin.getDescription().pluginFormatName == "LV2")
        bindOtherLV2Parameters (plugin);
    else
        bindOtherParameters (plugin);
}

ParameterBinding::~ParameterBinding() = default;

bool ParameterBinding::hasLeadingNumber (const juce::String& text)
{
    auto t = text.trimStart();

    // One fixed prefix is accepted at once as numeric, before the sign and digit checks run.
    if (t.startsWith (juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e"))))
        return true;

    // One sign, then one leading point, may come before the first digit: "-.5" and "+3 dB" pass,
    // while "dB" and "-." fail.
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
        t = t.substring (1);

    if (t.startsWithChar ('.'))
        t = t.substring (1);

    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

void ParameterBinding::bindOurParameters (HostedPlugin& plugin)
{
    // mCatalogue is a fresh processor of our own. Its parameters supply the names, ids, defaults
    // and text conversion, while the hosted parameters only receive the values.
    mCatalogue = std::make_unique<OrvelFilterAudioProcessor>();

    auto hostedParameters = plugin.getInstance().getParameters();
    juce::Array<juce::AudioProcessorParameter*> matched;

    for (auto* ours : mCatalogue->getParameters())
    {
        auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (ours);

        if (withID == nullptr)
            continue;

        BoundParameter bound;
        bound.hostID = withID->paramID;
        bound.shortID = withID->paramID.startsWith (ourIDPrefix) ? withID->paramID.substring (ourIDPrefix.length())
                                                                 : withID->paramID;
        bound.name = ours->getName (1024);
        bound.defaultText = ours->getText (ours->getDefaultValue(), 1024);
        bound.normalisedFromText = [ours] (const juce::String& text) { return ours->getValueForText (text); };
        bound.acceptsText = [ours] (const juce::String& text) { return ourParameterAcceptsText (*ours, text); };

        // Every hosted parameter is checked, so if several match, the last one is bound.
        for (auto* hosted : hostedParameters)
            if (hostedParameterMatches (*hosted, withID->paramID, plugin.isVST3()))
                bound.hosted = hosted;

        if (bound.hosted == nullptr)
            throw HostError ("the loaded plug-in lacks the parameter " + withID->paramID.toStdString()
                             + "; is it an older build?");

        // The LV2's ports hold the value in the editor's units, which JUCE's LV2 hosting maps
        // linearly onto 0..1: the value reaches the hosted parameter as the port's value.
        if (auto* zel = dynamic_cast<ZELParameter*> (ours); zel != nullptr && ! plugin.isVST3())
        {
            // The hosted LV2 parameter reads the port value as text. Our text becomes our
            // normalised value, then the port value, which is formatted with six decimals and read
            // by the hosted parameter.
            bound.normalisedFromText = [zel, hosted = bound.hosted] (const juce::String& text)
            {
                const auto portValue = ZELParameterPortUnits::toPortValue (*zel, zel->getValueForText (text));
                return hosted->getValueForText (juce::String (portValue, 6));
            };
        }

        matched.add (bound.hosted);
        mParameters.push_back (std::move (bound));
    }

    // Hosted parameters that none of ours matched are still offered. They are keyed by their own
    // name, take numeric texts only, and addedByWrapper marks them.
    for (auto* hosted : hostedParameters)
    {
        if (matched.contains (hosted))
            continue;

        BoundParameter extra;
        extra.hosted = hosted;
        extra.name = hosted->getName (1024);
        extra.hostID = extra.name;
        extra.defaultText = hosted->getText (hosted->getDefaultValue(), 1024);
        extra.addedByWrapper = true;
        extra.normalisedFromText = [hosted] (const juce::String& text) { return hosted->getValueForText (text); };
        extra.acceptsText = hasLeadingNumber;
        mParameters.push_back (std::move (extra));
    }
}

void ParameterBinding::bindOtherParameters (HostedPlugin& plugin)
{
    for (auto* hosted : plugin.getInstance().getParameters())
    {
        BoundParameter bound;
        bound.hosted = hosted;
        bound.name = hosted->getName (1024);

        // Only parameters that carry a host id get one; the others can be found by name alone.
        if (auto* withID = dynamic_cast<juce::HostedAudioProcessorParameter*> (hosted))
            bound.hostID = withID->getParameterID();

        bound.defaultText = hosted->getText (hosted->getDefaultValue(), 1024);
        bound.normalisedFromText = [hosted] (const juce::String& text) { return hosted->getValueForText (text); };
        bound.acceptsText = hasLeadingNumber;
        mParameters.push_back (std::move (bound));
    }
}

void ParameterBinding::bindOtherLV2Parameters (HostedPlugin& plugin)
{
    bindOtherParameters (plugin);

    // JUCE's LV2 hosting reads a word as 0 and an unknown label as the port's default: the
    // tool's own rules refuse such texts instead.
    for (auto& bound : mParameters)
    {
        auto* hosted = bound.hosted;
        // The rules run twice for each text, once to accept it and once to convert it. Through
        // normalisedValueOf the conversion runs only after acceptance, so the 0 fallback is not
        // reached there.
        bound.acceptsText = [hosted] (const juce::String& text) { return otherLV2ParameterValueForText (*hosted, text).has_value(); };
        bound.normalisedFromText = [hosted] (const juce::String& text) { return otherLV2ParameterValueForText (*hosted, text).value_or (0.0f); };
        bound.describeAccepted = [hosted] { return describeOtherLV2ParameterTexts (*hosted); };
    }
}

const BoundParameter& ParameterBinding::find (const juce::String& key) const
{
    // Each key is tried against the name, the short id and the host id, and the first match in
    // binding order wins. Our own parameters come before the extras, so a name clash resolves to
    // ours.
    for (const auto& parameter : mParameters)
        if (key == parameter.name || (parameter.shortID.isNotEmpty() && key == parameter.shortID)
            || (parameter.hostID.isNotEmpty() && key == parameter.hostID))
            return parameter;

    throw HostError ("unknown parameter: " + key.toStdString());
}

std::pair<juce::AudioProcessorParameter*, std::vector<float>> ParameterBinding::parseAutomation (const juce::String& keyEqualsTexts) const
{
    const auto [key, texts] = splitKeyAndValue (keyEqualsTexts, "an automation must read KEY=TEXT,TEXT,...");
    const auto& parameter = find (key);
    std::vector<float> values;

    // Each comma-separated text is trimmed and checked on its own, and the first text refused
    // stops the whole automation with an error.
    for (const auto& text : juce::StringArray::fromTokens (texts, ",", ""))
        values.push_back (normalisedValueOf (parameter, key, text.trim()));

    if (values.empty())
        throw HostError ("an automation needs at least one value: " + keyEqualsTexts.toStdString());

    return { parameter.hosted, values };
}

AppliedSetting ParameterBinding::apply (const juce::String& keyEqualsText) const
{
    const auto [key, text] = splitKeyAndValue (keyEqualsText, "a parameter setting must read KEY=TEXT");
    const auto& parameter = find (key);
    const auto wanted = normalisedValueOf (parameter, key, text.trim());
    // The value is set with host notification; readBack later compares the instance's value
    // against wanted.
    parameter.hosted->setValueNotifyingHost (wanted);
    // The returned setting points into mParameters, so it must not outlive this binding.
    return { &parameter, key, text.trim(), wanted };
}

juce::String ParameterBinding::readBack (const AppliedSetting& setting)
{
    auto& hosted = *setting.parameter->hosted;
    const auto actual = hosted.getValue();
    const int steps = hosted.getNumSteps();
    // JUCE's default step count for continuous parameters, 0x7fffffff, is left out, as are counts
    // of 0 or 1; these all get the fixed tolerance.
    const bool stepped = hosted.isDiscrete() && steps > 1 && steps < 0x7fffffff;
    // A stepped parameter may snap to the nearest step, so half a step is allowed: with 5 steps,
    // 0.5 / 4 = 0.125.
    const float tolerance = stepped ? 0.5f / (float) (steps - 1) : 1.0e-4f;
    const auto shown = hosted.getText (actual, 1024);

    // The test is written as a negated <= so that a NaN read-back also fails.
    if (! (std::abs (actual - setting.wanted) <= tolerance))
        throw HostError ("parameter " + setting.key.toStdString() + " did not take \"" + setting.text.toStdString()
                         + "\": it reads back as \"" + shown.toStdString() + "\"");

    return shown;
}
} // namespace orvelhost
