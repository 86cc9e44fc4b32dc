#!/usr/bin/env python3
"""Fails when a source folder includes a layer above its own, or folders include each other in a
cycle.

LAYERS below is the allowed order, lowest first; README.md's "Layout" section shows it as a table
and must list the same folders in the same order. A file may include files of its own layer and of
the layers before it, never of one after it. A row is a top-level folder, or a sub-folder where a
folder's sub-folders are layers of their own (dsp/, samples/, ui/, plugin/); a folder belongs to the longest
row that is it or contains it. Inside one layer no two folders may include each other, directly
or through others (dspfunctions/ and its sub-folders, plugin/'s format folders).

Every folder inside a row's top-level folder is read, and every folder in cmake/OrvelCore.cmake's ORVEL_SOURCE_FOLDERS
(the folders orvel_core is built from) must have a row: a new folder fails until it is given a
place in the order.

    scripts/check-layers.py [ROOT]            check; print every include that breaks the order
    scripts/check-layers.py --order [ROOT]    also print the layers, lowest first, with the layers
                                              each one includes today
    scripts/check-layers.py --self-test       check the checker on small made-up trees

Exit status: 0 when the includes keep the order, 1 when they do not, 2 when the tree cannot be read.
"""

import argparse
import os
import re
import sys
import tempfile

# The layers, lowest first.
LAYERS = [
    'constants',          # names and constant tables; JUCE only
    'platform',           # the small Linux layer of system and DSP helpers
    'dspfunctions',       # the exported DSP function libraries, plain C++
    'dsp/core',           # the biquad core: pure DSP from here to dsp/oversampling
    'dsp/morph',
    'dsp/filter',
    'dsp/oversampling',
    'core',               # the processor interface and every interface and type it hands out
    'windowing',          # X11 window code for the editor, the wrappers and the tools
    'parameters',
    'graph',
    'nodes',              # what binds DSP to the graph
    'services',
    'managers',           # the parameter and modulation managers drive graph nodes
    'presets',
    'samples/resampler',
    'samples',
    'ui/toolkit',
    'ui/controls',
    'ui/views',
    'processor',
    'plugin/shared',      # what more than one format uses; no format folder below it
    'plugin',             # one folder a format: vst3/, lv2/, standalone/
    'host',
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_FOLDER_LIST = re.compile(r'set\s*\(\s*ORVEL_SOURCE_FOLDERS\s+([^)]*)\)', re.S)
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.c', '.inl')
README_FOLDER = re.compile(r'`([^`]+)/`')


def built_folders_of(root):
    """The top-level folders orvel_core is built from; none in a tree without the build's list."""
    cmake_file = os.path.join(root, 'cmake', 'OrvelCore.cmake')
    if not os.path.isfile(cmake_file):
        return []
    with open(cmake_file, encoding='utf-8') as f:
        match = SOURCE_FOLDER_LIST.search(f.read())
    if not match:
        raise ValueError(cmake_file + ' has no set(ORVEL_SOURCE_FOLDERS ...)')
    names = [line.split('#')[0].strip() for line in match.group(1).splitlines()]
    return ' '.join(names).split()


def layer_of(folder, layers):
    """The longest row that is the folder or contains it; None when no row does."""
    rows = [row for row in layers if folder == row or folder.startswith(row + '/')]
    return max(rows, key=len) if rows else None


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


def readme_layers(root):
    """The folders README.md's Layout table lists, in its order; None without a README."""
    readme = os.path.join(root, 'README.md')
    if not os.path.isfile(readme):
        return None
    with open(readme, encoding='utf-8') as f:
        section = re.search(r'^## Layout\n(.*?)(?=^## |\Z)', f.read(), re.M | re.S)
    if not section:
        return []
    rows = [line for line in section.group(1).splitlines() if line.startswith('|')]
    return [name for row in rows for name in README_FOLDER.findall(row.split('|')[1])]


def check(root, show_order=False, out=sys.stdout, layers=LAYERS):
    """Prints what breaks the order (and the order when asked); returns the number of faults."""
    faults = []

    top_folders = sorted({row.split('/')[0] for row in layers})
    for folder in built_folders_of(root):
        if layer_of(folder, layers) is None and not any(row.startswith(folder + '/') for row in layers):
            faults.append('%s/ is built into orvel_core but is in no layer: give it a row in LAYERS'
                          % folder)

    files = collect_files(root, top_folders)
    folders = sorted(set(files.values()))
    for folder in folders:
        if layer_of(folder, layers) is None:
            faults.append('%s/ is in no layer: give it a row in LAYERS (or its folder one)' % folder)

    shown = readme_layers(root)
    if shown is not None and shown != list(layers):
        row = next(i for i, (a, b) in enumerate(zip(shown + [None], list(layers) + [None])) if a != b)
        faults.append('README.md\'s Layout table does not show LAYERS: its row %d is %s, where LAYERS has %s'
                      % (row + 1, shown[row] + '/' if row < len(shown) else 'missing',
                         layers[row] + '/' if row < len(layers) else 'no more'))

    for fault in faults:
        print(fault, file=out)

    edges = folder_edges(root, files)
    rank = {row: position for position, row in enumerate(layers)}
    for (a, b), lines in sorted(edges.items()):
        low, high = layer_of(a, layers), layer_of(b, layers)
        if low is None or high is None or rank[high] <= rank[low]:
            continue
        for rel, number, text in lines:
            print('%s:%d: %s: %s includes %s, a layer above it' % (rel, number, text, low, high), file=out)
            faults.append(rel)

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
        faults.append(component)

    if show_order:
        print('layers, lowest first, with the layers each includes today:', file=out)
        for row in layers:
            included = sorted({layer_of(b, layers) for (a, b) in edges if layer_of(a, layers) == row}
                              - {row, None}, key=lambda name: rank[name])
            print('  %-18s %s' % (row, ', '.join(included)), file=out)

    if not faults:
        print('the %d source folders keep the order of the %d layers, without a cycle'
              % (len(folders), len(layers)), file=out)
    return len(faults)


def self_test():
    """Runs the checker on small trees and checks what it finds."""
    small = ['a', 'b', 'p/base', 'p']
    layout = '## Layout\n\n| Folder | Holds |\n|---|---|\n'
    # (name, layers, files, fails, lines the output must hold)
    cases = [
        ('includes down the order pass, also from a sub-folder to its parent layer', small,
         {'a/x.h': '', 'b/y.h': '#include "a/x.h"\n', 'b/sub/z.cpp': '#include "b/y.h"\n#include "a/x.h"\n',
          'p/top.h': '#include "p/base/low.h"\n', 'p/base/low.h': '#include "b/y.h"\n'},
         False, ['keep the order']),
        ('an include up the order fails, naming the file and line', small,
         {'a/x.h': '// why\n  #  include "b/y.h"\n', 'b/y.h': ''},
         True, ['a/x.h:2: #  include "b/y.h": a includes b, a layer above it']),
        ('a relative include up the order fails', small,
         {'a/x.h': '#include "../p/base/low.h"\n', 'p/base/low.h': ''},
         True, ['a/x.h:1: #include "../p/base/low.h": a includes p/base']),
        ('a sub-folder row is a layer of its own', small,
         {'p/top.h': '', 'p/base/low.cpp': '#include "p/top.h"\n'},
         True, ['p/base/low.cpp:1: #include "p/top.h": p/base includes p, a layer above it']),
        ('the product\'s order keeps DSP from the user interface', LAYERS,
         {'dsp/core/ZELMultiFilter.h': '#include "ui/toolkit/ZELComponent.h"\n', 'ui/toolkit/ZELComponent.h': ''},
         True, ['dsp/core includes ui/toolkit, a layer above it']),
        ('a cycle inside one layer fails', small,
         {'b/x.h': '#include "b/sub/y.h"\n', 'b/sub/y.h': '#include "../z/w.h"\n', 'b/z/w.h': '#include "b/x.h"\n',
          'a/v.h': '#include <juce_core/juce_core.h>\n#include "missing/file.h"\n'},
         True, ['include cycle between b, b/sub, b/z', 'shortest: b -> b/sub -> b/z -> b',
                'b/sub/y.h:1: #include "../z/w.h"']),
        ('a cycle across layers fails at its upward include', small,
         {'a/x.h': '#include "b/y.h"\n', 'b/y.h': '#include "a/x.h"\n'},
         True, ['a/x.h:1: #include "b/y.h": a includes b', 'include cycle between a, b']),
        ('a folder the build compiles fails without a row', small,
         {'a/x.h': '', 'c/y.h': '', 'cmake/OrvelCore.cmake': 'set(ORVEL_SOURCE_FOLDERS\n    a # why\n    c)\n'},
         True, ['c/ is built into orvel_core but is in no layer']),
        ('a new folder below a row\'s folder fails without a row', ['a', 'p/base'],
         {'p/base/x.h': '', 'p/other/y.h': ''},
         True, ['p/other/ is in no layer']),
        ('the README must show the layers in their order', small,
         {'a/x.h': '', 'README.md': '# T\n\n' + layout + '| `a/` | x |\n| `p/base/`, `p/` | y |\n| `b/` | z |\n'
                                    '\n## Next\n\n| `c/` | not the table |\n'},
         True, ['README.md\'s Layout table does not show LAYERS: its row 2 is p/base/, where LAYERS has b/']),
        ('a README that shows the layers passes', small,
         {'a/x.h': '', 'README.md': layout + '| `a/`, `b/` | x |\n| `p/base/` | y |\n| `p/` | z |\n'},
         False, []),
    ]
    failures = 0
    for name, layers, tree, expected_fault, expected_lines in cases:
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

            found = check(root, out=Capture(), layers=layers)
            missing = [line for line in expected_lines if line not in Capture.text]
            if bool(found) != expected_fault or missing:
                failures += 1
                print('FAIL %s: %s (expected %s), missing %s\n%s'
                      % (name, 'fails' if found else 'passes', 'a failure' if expected_fault else 'a pass',
                         missing, Capture.text))
            else:
                print('ok   ' + name)
    return failures


def main():
    parser = argparse.ArgumentParser(description='Fails on an include that breaks the order of the layers.')
    parser.add_argument('root', nargs='?', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    parser.add_argument('--order', action='store_true', help='print the layers, lowest first')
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
