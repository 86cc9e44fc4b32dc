#!/usr/bin/env python3
"""Prints a parameter of Orvel Filter's own state as an LV2 host saved it (a state.ttl of jalv).

    plugin-state.py STATE_TTL PARAMETER_ID

The plug-in stores its state as one string property: JUCE's base-64 text of the binary chunk
("VC2!", the XML's size, the XML). Prints the parameter's mapped_value from the XML.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

# JUCE's MemoryBlock::toBase64Encoding: "<size>.<text>", six bits a character, least significant first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode(text):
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


def main():
    ttl, parameter = sys.argv[1], sys.argv[2]
    found = re.search(r':StateString> "([^"]*)"', open(ttl, encoding="utf-8").read())
    if not found:
        sys.exit(ttl + ": no plug-in state")
    chunk = decode(found.group(1))
    if chunk[:4] != b"VC2!":
        sys.exit(ttl + ": not a plug-in state chunk")
    size = int.from_bytes(chunk[4:8], "little")
    root = ElementTree.fromstring(chunk[8:8 + size].rstrip(b"\0").decode("utf-8"))
    for element in root.iter(parameter):
        print(element.get("mapped_value"))
        return
    sys.exit(ttl + ": no " + parameter)


main()
