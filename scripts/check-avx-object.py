#!/usr/bin/env python3
"""Checks the object file of a translation unit compiled for AVX: it may define no function of
external linkage and no data of external linkage beyond the names allowed (its entry points),
and no start-up code. An inline function or template instantiation compiled there with AVX
instructions and emitted as a weak symbol could be the copy the linker keeps for the whole
program, and a start-up constructor would run before any check of the processor: either would
stop the program on a processor without AVX.

usage: check-avx-object.py OBJECTS --file NAME --allow SYMBOL [--allow SYMBOL ...]
OBJECTS is a ;-separated list (CMake's $<TARGET_OBJECTS:...>); the object whose name contains
NAME is checked."""

import argparse
import subprocess
import sys

START_UP_SECTIONS = (".init_array", ".preinit_array", ".ctors", ".init")


def symbols(path):
    """(name, type, binding, section index) of every symbol the object defines."""
    out = subprocess.run(["readelf", "-sW", path], capture_output=True, text=True, check=True).stdout
    found = []

    for line in out.splitlines():
        fields = line.split()

        # Num: Value Size Type Bind Vis Ndx Name
        if len(fields) < 8 or not fields[0].endswith(":") or not fields[0][:-1].isdigit():
            continue

        kind, binding, index, name = fields[3], fields[4], fields[6], fields[7]

        if index != "UND":
            found.append((name, kind, binding, index))

    return found


def sections(path):
    out = subprocess.run(["readelf", "-SW", path], capture_output=True, text=True, check=True).stdout
    return [f.split()[0] for f in out.split("]")[1:] if f.split()]


def problems(path, allowed):
    found = []

    for name, kind, binding, _ in symbols(path):
        if binding == "LOCAL":
            continue

        if kind in ("FUNC", "IFUNC", "NOTYPE") or kind == "GNU_IFUNC":
            found.append(f"function of external linkage: {name} ({binding})")
        elif name not in allowed and not name.startswith("DW.ref."):
            # DW.ref.* are the exception tables' pointers to the personality routine: data, the
            # same in every object.
            found.append(f"data of external linkage: {name} ({binding})")

    for section in sections(path):
        if any(section == s or section.startswith(s + ".") for s in START_UP_SECTIONS):
            found.append(f"start-up code: section {section}")

    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objects")
    parser.add_argument("--file", required=True)
    parser.add_argument("--allow", action="append", default=[])
    args = parser.parse_args()

    matches = [o for o in args.objects.split(";") if args.file in o]

    if len(matches) != 1:
        print(f"expected one object of {args.file}, found {len(matches)}")
        return 1

    found = problems(matches[0], set(args.allow))

    for line in found:
        print(f"{matches[0]}: {line}")

    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
