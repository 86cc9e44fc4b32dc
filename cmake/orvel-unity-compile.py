#!/usr/bin/env python3
"""Compiler launcher for unity batches: compiles a batch as one translation unit and, when that
fails, compiles the batch's files one by one into the same object (ld -r), so that two files
whose helpers share a name slow the build down instead of breaking it. The files it had to
compile apart are named in the build's output; the README's "A unity-batch clash" tells how to
mend such a clash.

    orvel-unity-compile.py [launcher...] compiler [arguments...]

Any command that does not compile a CMake unity source runs unchanged.
"""
import os
import re
import subprocess
import sys
import tempfile


def option_value(arguments, name):
    index = arguments.index(name)
    return index, arguments[index + 1]


def main(command):
    sources = [a for a in command if re.search(r"/Unity/unity_[^/]*\.(cxx|c)$", a)]

    if not sources or "-o" not in command:
        return subprocess.call(command)

    first = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    if first.returncode == 0:
        sys.stdout.buffer.write(first.stdout)
        return 0

    batch = sources[0]
    with open(batch) as text:
        members = re.findall(r'^#include "([^"]+)"', text.read(), re.MULTILINE)

    output_index, output = option_value(command, "-o")
    depfile_index, depfile = option_value(command, "-MF") if "-MF" in command else (None, None)
    target_index = command.index("-MT") + 1 if "-MT" in command else None
    source_index = command.index(batch)

    print(f"note: unity batch {os.path.basename(batch)} does not compile as one unit; "
          f"compiling its {len(members)} files apart", flush=True)

    with tempfile.TemporaryDirectory(dir=os.path.dirname(output) or ".") as parts_dir:
        objects, dependencies = [], []

        for number, member in enumerate(members):
            part = list(command)
            part[source_index] = member
            part[output_index + 1] = os.path.join(parts_dir, f"{number}.o")

            if depfile_index is not None:
                part[depfile_index + 1] = os.path.join(parts_dir, f"{number}.d")
            if target_index is not None:
                part[target_index] = part[output_index + 1]

            result = subprocess.run(part, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            sys.stdout.buffer.write(result.stdout)

            if result.returncode != 0:
                return result.returncode

            objects.append(part[output_index + 1])

            if depfile_index is not None:
                with open(part[depfile_index + 1]) as d:
                    text = d.read().replace("\\\n", " ")
                    dependencies += text.split(":", 1)[1].split()

        link = subprocess.run(["ld", "-r", "-o", output] + objects)

        if link.returncode != 0:
            return link.returncode

    if depfile is not None:
        unique = list(dict.fromkeys(dependencies + [batch]))
        with open(depfile, "w") as d:
            d.write(output + ": " + " \\\n  ".join(unique) + "\n")

    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
