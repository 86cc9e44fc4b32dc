#!/usr/bin/env python3
"""Prints a parameter (or another element's attribute) of Orvel Filter's own state as a host
saved it.

    plugin-state.py FILE PARAMETER_ID [ATTRIBUTE]
    plugin-state.py FILE ZELOrvelFilterNode_Main FilterMode      (the filter mode)

FILE is a state.ttl of jalv (the LV2 state: one string property, JUCE's base-64 text of the
binary chunk), an Ardour session (the VST3 state: standard base 64 in its <chunk>) or a
.vstpreset (the VST3 state as it is). Each holds the chunk "VC2!", the XML's size, the XML.
Prints the parameter's ATTRIBUTE from the XML (mapped_value, or unmapped_value: the normalised
value a VST3 host holds).
"""
import base64
import re
import sys
import xml.etree.ElementTree as ElementTree

# JUCE's MemoryBlock::toBase64Encoding: "<size>.<text>", six bits a character, least significant first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode_juce(text):
    size, _, body = text.partition(".")
    data = bytearray(int(size))
    bit = 0
    for character in body:
        value = ALPHABET.index(character)
        for i in range(6):
            if value >> i & 1 and (bit + i) // 8 < len(data):
                data[(bit + i) // 8] |= 1 << ((bit + i) % 8)
        bit += 6
    return bytes(data)


def state_bytes(path):
    data = open(path, "rb").read()
    jalv = re.search(rb':StateString> "([^"]*)"', data)
    if jalv:
        return decode_juce(jalv.group(1).decode("ascii"))
    ardour = re.search(rb"<chunk>([^<]*)</chunk>", data)
    if ardour:
        return base64.b64decode(ardour.group(1))
    return data


def main():
    path, parameter = sys.argv[1], sys.argv[2]
    attribute = sys.argv[3] if len(sys.argv) > 3 else "mapped_value"
    data = state_bytes(path)
    start = data.find(b"VC2!")
    if start < 0:
        sys.exit(path + ": no plug-in state chunk")
    size = int.from_bytes(data[start + 4:start + 8], "little")
    root = ElementTree.fromstring(data[start + 8:start + 8 + size].rstrip(b"\0").decode("utf-8"))
    for element in root.iter(parameter):
        print(element.get(attribute))
        return
    sys.exit(path + ": no " + parameter)


main()
