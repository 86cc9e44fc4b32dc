#!/usr/bin/env bash
# Checks that a built plug-in bundle holds none of JUCE's audio device code: a plug-in never opens
# a sound card or a JACK server (the host owns the audio), and with the code absent nothing in it
# can, whatever calls it. JUCE's devices live in one object of the shared JUCE library, which the
# stand-alone links whole: its ALSA devices call snd_pcm_open, its JACK devices load libjack by
# name (so no import shows them). Finding either in a bundle means something in the plug-in now
# reaches JUCE's audio devices (an AudioDeviceManager, a device selector).
# Usage: check-no-audio-devices.sh <shared object>
set -euo pipefail

library=$1

if [ ! -f "$library" ]; then
    echo "no such library: $library" >&2
    exit 1
fi

status=0
imports=$(nm -D --undefined-only "$library")

if grep -qw 'snd_pcm_open' <<<"$imports"; then
    echo "$library imports snd_pcm_open: it holds JUCE's ALSA devices"
    status=1
fi

if grep -qa 'libjack\.so' "$library"; then
    echo "$library names libjack: it holds JUCE's JACK devices"
    status=1
fi

exit $status
