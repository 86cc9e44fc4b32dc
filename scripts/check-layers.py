#!/usr/bin/env python3
"""Fails when the product's source folders include each other in a cycle.

Every folder is a layer of its own, sub-folders too: dsp/filter and dsp/morph, core
and services are different layers. A file's `#include "..."` of a file in another source folder makes
its folder depend on that folder; the dependencies must form no cycle. The source folders are the
ones cmake/OrvelCore.cmake compiles into orvel_core (ORVEL_SOURCE_FOLDERS), plus dspfunctions/,
resources/ and plugin/.

    scripts/check-layers.py [ROOT]            check; print every cycle with its include lines
    scripts/check-layers.py --order [ROOT]    also print the folders, lowest layer first, with
                                              the folders each one includes
    scripts/check-layers.py --self-test       check the checker on small made-up trees

Exit status: 0 without a cycle, 1 with one, 2 when the tree cannot be read.
"""

import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_FOLDER_LIST = re.compile(r'set\s*\(\s*ORVEL_SOURCE_FOLDERS\s+([^)]*)\)', re.S)
# Source folders built outside orvel_core: the DSP function libraries (a target of their own), the
# embedded resources and the plug-in entry point.
EXTRA_FOLDERS = ['dspfunctions', 'resources', 'plugin']
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.c', '.inl')


def source_folders_of(root):
    """The top-level source folders, read from the one list the build uses."""
    cmake_file = os.path.join(root, 'cmake', 'OrvelCore.cmake')
    with open(cmake_file, encoding='utf-8') as f:
        match = SOURCE_FOLDER_LIST.search(f.read())
    if not match:
        raise ValueError(cmake_file + ' has no set(ORVEL_SOURCE_FOLDERS ...)')
    names = [line.split('#')[0].strip() for line in match.group(1).splitlines()]
    return [n for n in ' '.join(names).split() if n and n not in EXTRA_FOLDERS] + EXTRA_FOLDERS


def collect_files(root, top_folders):
    """Maps each source file (path relative to root, '/'-separated) to its folder."""
    files = {}
    for top in top_folders:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')
                    files[rel] = rel.rsplit('/', 1)[0]
    return files


def resolve(include, including_folder, files):
    """The source file an include names: beside the including file first, then from the root
    (the one include directory of our own code). None for anything else (JUCE, the system)."""
    for candidate in (including_folder + '/' + include, include):
        normal = os.path.normpath(candidate).replace(os.sep, '/')
        if normal in files:
            return normal
    return None


def folder_edges(root, files):
    """{(from_folder, to_folder): [(file, line_number, line_text), ...]} across folders."""
    edges = {}
    for rel, folder in sorted(files.items()):
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(match.group(1), folder, files)
                if target is not None and files[target] != folder:
                    edges.setdefault((folder, files[target]), []).append((rel, number, line.strip()))
    return edges


def strongly_connected(nodes, successors):
    """Tarjan's algorithm without recursion; components in reverse topological order."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(successors.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(successors.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
    return result


def one_cycle(component, successors):
    """A shortest closed walk through the component's first folder, for the summary line."""
    members = set(component)
    start = component[0]
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for child in sorted(successors.get(node, ())):
            if child not in members:
                continue
            if child == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if child not in previous:
                previous[child] = node
                queue.append(child)
    return component


def check(root, show_order=False, out=sys.stdout, top_folders=None):
    """Prints the cycles (and the order when asked); returns the number of cycles found."""
    top_folders = top_folders or source_folders_of(root)
    files = collect_files(root, top_folders)
    edges = folder_edges(root, files)
    folders = sorted(set(files.values()))
    successors = {}
    for (a, b) in edges:
        successors.setdefault(a, set()).add(b)

    components = strongly_connected(folders, successors)
    cycles = [c for c in components if len(c) > 1]

    def print_edge(a, b, indent):
        print('%s%s -> %s' % (indent, a, b), file=out)
        for rel, number, text in edges[(a, b)]:
            print('%s    %s:%d: %s' % (indent, rel, number, text), file=out)

    for component in cycles:
        print('include cycle between ' + ', '.join(component) + ':', file=out)
        path = one_cycle(component, successors)
        print('  shortest: ' + ' -> '.join(path), file=out)
        for a, b in zip(path, path[1:]):
            print_edge(a, b, '    ')
        if len(component) > 2:
            print('  every include between these folders:', file=out)
            for (a, b) in sorted(edges):
                if a in component and b in component:
                    print_edge(a, b, '    ')

    if show_order and not cycles:
        # Tarjan gives sinks first: every folder comes after all the folders it includes.
        print('layers, lowest first:', file=out)
        for (folder,) in components:
            below = sorted(successors.get(folder, ()))
            print('  %-22s %s' % (folder, ('includes ' + ', '.join(below)) if below else ''), file=out)

    if not cycles:
        print('no include cycle between the %d source folders' % len(folders), file=out)
    return len(cycles)


def self_test():
    """Runs the checker on small trees and checks what it finds."""
    cases = [
        ('layers', {'a/x.h': '', 'b/y.h': '#include "a/x.h"\n', 'b/sub/z.cpp': '#include "b/y.h"\n'}, 0, []),
        ('two folders', {'a/x.h': '#include "b/y.h"\n', 'b/y.h': '#include "a/x.h"\n'}, 1,
         ['a/x.h:1: #include "b/y.h"', 'b/y.h:1: #include "a/x.h"']),
        ('a sub-folder is a folder of its own',
         {'p/top.h': '#include "p/base/low.h"\n', 'p/base/low.h': '',
          'p/base/low.cpp': '// why\n  #  include "p/top.h"\n'}, 1,
         ['p/base/low.cpp:2:']),
        ('a cycle through three folders and a relative include',
         {'a/x.h': '#include "b/y.h"\n', 'b/y.h': '#include "../c/z.h"\n', 'c/z.h': '#include "a/x.h"\n',
          'c/w.h': '#include <juce_core/juce_core.h>\n#include "missing/file.h"\n'}, 1,
         ['b/y.h:1: #include "../c/z.h"', 'a -> b -> c -> a']),
    ]
    failures = 0
    for name, tree, expected_cycles, expected_lines in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in tree.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)

            class Capture:
                text = ''

                def write(self, s):
                    Capture.text += s

            found = check(root, out=Capture(), top_folders=sorted({rel.split('/')[0] for rel in tree}))
            missing = [line for line in expected_lines if line not in Capture.text]
            if found != expected_cycles or missing:
                failures += 1
                print('FAIL %s: %d cycles (expected %d), missing %s\n%s'
                      % (name, found, expected_cycles, missing, Capture.text))
            else:
                print('ok   ' + name)
    return failures


def main():
    parser = argparse.ArgumentParser(description='Fails on an include cycle between source folders.')
    parser.add_argument('root', nargs='?', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    parser.add_argument('--order', action='store_true', help='print the folders, lowest layer first')
    parser.add_argument('--self-test', action='store_true', help='check the checker itself')
    args = parser.parse_args()

    if args.self_test:
        return 1 if self_test() else 0

    try:
        return 1 if check(os.path.abspath(args.root), show_order=args.order) else 0
    except (OSError, ValueError) as error:
        print('check-layers: %s' % error, file=sys.stderr)
        return 2


if __name__ == '__main__':
    sys.exit(main())
