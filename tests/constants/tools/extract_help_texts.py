#!/usr/bin/env python3
"""Writes the reference help texts that the constants' tests compare the code with.

Run once, offline, whenever the reference document of the help texts changes:

    python3 tests/constants/tools/extract_help_texts.py <reference document> \
        tests/constants/data/reference_help_texts.json

It reads only the reference document, never the code: the symbols come from the document's table of
special characters, the texts from its quoted literals and composite piece lists. Inside a quoted
literal "\\n" is one line break and "\\\"" one double quote; every other character stands for
itself, spaces included. The output escapes every character outside 7-bit ASCII and every line
break, so a reviewer sees trailing spaces ("useful \\n") and symbols (\\u2022) at a glance.

The script checks what the document says about its own texts (group sizes, listed lengths, the
bare-label examples) and stops with an error when anything does not fit, rather than writing a
half-right file.
"""

import json
import re
import sys

SYMBOL_SECTION = "Special characters and text-case words"
EDITOR_SECTIONS = ("Help-text form and the filter and effect texts",
                   "Help texts of the preset bar, envelope follower and modulation controls")
MODULE_SECTION = "Help-text groups of other modules"

NUMBER_WORDS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7,
                "eight": 8, "nine": 9, "ten": 10, "fifteen": 15}


class ExtractionError (Exception):
    pass


def fail (message):
    raise ExtractionError (message)


def sections (lines):
    """Maps each top-level heading's title (the words after its colon) to its body lines."""
    result = {}
    title, body = None, []
    for line in lines:
        if line.startswith ("# "):
            if title is not None:
                result[title] = body
            title = line[2:].split (": ", 1)[-1].strip()
            body = []
        else:
            body.append (line)
    if title is not None:
        result[title] = body
    return result


def read_quoted (text, start):
    """Reads the quoted literal whose opening quote is at text[start]; returns (value, end)."""
    if text[start] != '"':
        fail ("expected a quote at: " + text[start:start + 40])
    out = []
    i = start + 1
    while i < len (text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1]
            if nxt == "n":
                out.append ("\n")
            elif nxt == '"':
                out.append ('"')
            else:
                fail ("unknown escape \\" + nxt + " in: " + text[start:i + 2])
            i += 2
        elif c == '"':
            return "".join (out), i + 1
        else:
            out.append (c)
            i += 1
    fail ("unterminated literal: " + text[start:start + 40])


def read_symbols (body):
    symbols = {}
    row = re.compile (r"^\| `ZELSpecialCharacters::(\w+)` \|[^|]*\| ((?:U\+[0-9A-F]{4,5} ?)+) \|")
    for line in body:
        m = row.match (line)
        if m:
            symbols[m.group (1)] = "".join (chr (int (cp[2:], 16)) for cp in m.group (2).split())
    if len (symbols) != 25:
        fail ("expected 25 special characters, found %d" % len (symbols))
    return symbols


def read_piece (line, symbols):
    """One item of a composite's piece list: a quoted literal or a special character."""
    line = line.strip()
    m = re.match (r"^\d+\. (.*)$", line)
    if not m:
        fail ("not a piece: " + line)
    piece = m.group (1)
    sm = re.match (r"^`ZELSpecialCharacters::(\w+)`$", piece)
    if sm:
        if sm.group (1) not in symbols:
            fail ("unknown symbol " + sm.group (1))
        return symbols[sm.group (1)], True
    value, end = read_quoted (piece, 0)
    if end != len (piece):
        fail ("trailing words after a piece: " + line)
    return value, False


def read_editor_groups (body, symbols):
    """The numbered entries under each "Group `...`, in order of definition" line."""
    groups = []
    current = None
    pieces = None
    entry = re.compile (r"^(\d+)\. `(\w+)`\. ")
    for line in body:
        if line.startswith ("How the readers attach"):
            break
        gm = re.match (r"^Group `(ZEL\w+Tooltips)`, in order of definition", line)
        if gm:
            current = {"name": gm.group (1), "texts": []}
            groups.append (current)
            pieces = None
            continue
        if current is None:
            continue
        em = entry.match (line)
        if em:
            if int (em.group (1)) != len (current["texts"]) + 1:
                fail ("entry out of order: " + line)
            key = em.group (2)
            if line.rstrip().endswith ("Composite, pieces in order:"):
                pieces = []
                current["texts"].append ([key, pieces])
                continue
            pieces = None
            at = line.find (' Text: "')
            if at < 0:
                fail ("entry without a text: " + line)
            value, end = read_quoted (line, at + len (" Text: "))
            if line[end:].strip():
                fail ("trailing words after a text: " + line)
            current["texts"].append ([key, value])
            continue
        if pieces is not None and re.match (r"^\s+\d+\. ", line):
            value, is_symbol = read_piece (line, symbols)
            if int (line.strip().split (".")[0]) != len (pieces) + 1:
                fail ("piece out of order: " + line)
            # A composite alternates literal and symbol, starting and ending with a literal.
            if is_symbol != (len (pieces) % 2 == 1):
                fail ("literals and symbols do not alternate: " + line)
            pieces.append (value)
            continue
        if line.strip():
            pieces = None

    for group in groups:
        for item in group["texts"]:
            if isinstance (item[1], list):
                if len (item[1]) % 2 == 0:
                    fail (item[0] + " does not end with a literal")
                item[1] = "".join (item[1])
    return groups


def check_editor_groups (groups, body_text):
    """Group sizes as the sections' introductions give them, and the lengths their edge cases list;
    returns how many lengths it checked."""
    for m in re.finditer (r"`(ZEL\w+Tooltips)`[^()`]*\((\d+) texts\)", body_text):
        found = [g for g in groups if g["name"] == m.group (1)]
        if not found or len (found[0]["texts"]) != int (m.group (2)):
            fail ("group %s should hold %s texts" % (m.group (1), m.group (2)))
    lengths = re.search (r"The single-literal texts have these lengths[^:]*: (.*)$", body_text, re.M)
    if not lengths:
        return 0
    texts = {key: text for g in groups for key, text in g["texts"]}
    checked = 0
    for key, length in re.findall (r"`(\w+)` (\d+)", lengths.group (1)):
        if len (texts[key]) != int (length):
            fail ("%s has %d characters, not %s" % (key, len (texts[key]), length))
        checked += 1
    return checked


def split_key_words (key):
    return " ".join (re.findall (r"[A-Z][a-z]*", key))


def clauses (paragraph):
    """The paragraph cut at sentence and clause ends outside quoted literals."""
    result, start, i = [], 0, 0
    while i < len (paragraph):
        c = paragraph[i]
        if c == '"':
            _, i = read_quoted (paragraph, i)
            continue
        if c in ".;" and (i + 1 == len (paragraph) or paragraph[i + 1] == " "):
            result.append (paragraph[start:i].strip())
            start = i + 1
        i += 1
    if paragraph[start:].strip():
        result.append (paragraph[start:].strip())
    return result


def read_module_groups (body, symbols):
    groups = []
    header = re.compile (r"^`(ZEL\w+Tooltips)`, (\d+) texts: ([\w, ]+)\. (.*)$")
    for line in body:
        m = header.match (line)
        if not m:
            continue
        keys = m.group (3).split (", ")
        if len (keys) != int (m.group (2)):
            fail ("%s lists %d keys, not %s" % (m.group (1), len (keys), m.group (2)))
        group = {"name": m.group (1), "keys": keys, "exact": {}, "prefixes": {}, "titles": {},
                 "bulleted": []}
        rest = m.group (4)

        def key_of (name):
            if name not in keys:
                fail ("%s is not a key of %s" % (name, group["name"]))
            return name

        for kind, field in (("reads", "exact"), ("begins", "prefixes"), ("is the bare label", "exact")):
            for km in re.finditer (r"`(\w+)` " + kind + ' (?=")', rest):
                value, _ = read_quoted (rest, km.end())
                group[field][key_of (km.group (1))] = value

        for km in re.finditer (r'`(\w+)` is titled (?=")', rest):
            title, end = read_quoted (rest, km.end())
            group["titles"][key_of (km.group (1))] = title
            second = re.match (r' and `(\w+)` (?=")', rest[end:])
            if second:
                title2, _ = read_quoted (rest, end + second.end())
                group["titles"][key_of (second.group (1))] = title2

        # A text given as a first literal followed by symbol-led literals.
        for km in re.finditer (r'`(\w+)` is (?=")', rest):
            first, end = read_quoted (rest, km.end())
            sm = re.match (r", then (\w+) bulleted options, each after `ZELSpecialCharacters::(\w+)`: ",
                           rest[end:])
            if not sm:
                continue
            pos = end + sm.end()
            items = []
            while True:
                value, pos = read_quoted (rest, pos)
                items.append (value)
                sep = re.match (r"(, | and )", rest[pos:])
                if not sep:
                    break
                pos += sep.end()
            if len (items) != NUMBER_WORDS[sm.group (1)]:
                fail ("expected %s options for %s" % (sm.group (1), km.group (1)))
            group["exact"][key_of (km.group (1))] = first + "".join (symbols[sm.group (2)] + v for v in items)

        rm = re.search (r"The (\w+) keys from `(\w+)` to `(\w+)` are bare labels \((.*?)\)", rest)
        if rm:
            span = keys[keys.index (rm.group (2)):keys.index (rm.group (3)) + 1]
            if len (span) != NUMBER_WORDS[rm.group (1)]:
                fail ("bare-label span of %s has %d keys" % (group["name"], len (span)))
            labels = {k: split_key_words (k) for k in span}
            pos = 0
            while True:
                q = rm.group (4).find ('"', pos)
                if q < 0:
                    break
                example, pos = read_quoted (rm.group (4), q)
                if example not in labels.values():
                    fail ("bare-label example %r is not made by the key rule" % example)
            group["exact"].update (labels)

        for clause in clauses (rest):
            head = re.split (r" (?:has|have) bulleted", clause)
            if len (head) == 2:
                group["bulleted"] += [key_of (k) for k in re.findall (r"`(\w+)`", head[0])]
        groups.append (group)

    # The one text made from another text of its group.
    text = "\n".join (body)
    mm = re.search (r"`(ZEL\w+Tooltips)::(\w+)` is the text of `\1::(\w+)` with (?=\")", text)
    if not mm:
        fail ("no text made from another")
    appended, _ = read_quoted (text, mm.end())
    group = [g for g in groups if g["name"] == mm.group (1)][0]
    group["exact"][mm.group (2)] = group["exact"][mm.group (3)] + appended

    total = re.search (r"The (\d+) texts are built once", text)
    if not total or sum (len (g["keys"]) for g in groups) != int (total.group (1)):
        fail ("the groups do not add up to the stated total")
    if len (groups) != 15:
        fail ("expected fifteen groups, found %d" % len (groups))
    return groups


def main (argv):
    if len (argv) != 3:
        print ("usage: extract_help_texts.py <reference document> <output json>", file=sys.stderr)
        return 2
    with open (argv[1], encoding="utf-8") as f:
        parts = sections (f.read().split ("\n"))
    try:
        symbols = read_symbols (parts[SYMBOL_SECTION])
        editor, lengths_checked = [], 0
        for title in EDITOR_SECTIONS:
            found = read_editor_groups (parts[title], symbols)
            lengths_checked += check_editor_groups (found, "\n".join (parts[title]))
            editor += found
        if lengths_checked != 18:
            fail ("expected 18 listed lengths, found %d" % lengths_checked)
        if sum (len (g["texts"]) for g in editor) != 52:
            fail ("expected 52 editor texts")
        modules = read_module_groups (parts[MODULE_SECTION], symbols)
    except ExtractionError as e:
        print ("extract_help_texts: " + str (e), file=sys.stderr)
        return 1
    # The tests' JSON reader takes \uXXXX escapes but not surrogate pairs.
    every_text = [t for g in editor for _, t in g["texts"]]
    every_text += [t for g in modules for field in ("exact", "prefixes", "titles") for t in g[field].values()]
    if any (ord (c) > 0xFFFF for t in every_text for c in t):
        print ("extract_help_texts: a character outside the basic plane", file=sys.stderr)
        return 1
    with open (argv[2], "w", encoding="ascii") as f:
        json.dump ({"editorGroups": editor, "moduleGroups": modules}, f, indent=1, ensure_ascii=True)
        f.write ("\n")
    return 0


if __name__ == "__main__":
    sys.exit (main (sys.argv))
