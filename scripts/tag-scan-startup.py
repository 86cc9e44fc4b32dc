#!/usr/bin/env python3
"""What the preset tag scan adds to an instance's start: orvel-host renders a short file through
the built VST3 with a content root holding no presets, and again with COUNT presets of each
kind below, in interleaved rounds; prints the medians of the wall time, of the CPU time (user
and system: steadier than the wall time on a shared machine) and of the peak memory of each
(from the kernel's account of the process), and their ratios to the empty root.

Kinds (every file in one pack folder):
  ordinary   small presets with a few tags
  tags-4MiB  valid 4 MiB presets whose TAGS is "a;" two million times (each instance once
             kept every one of them)
  tags-8KiB the same at the tag scan's size limit: read, their tags cut
  names-8KiB at the scan's size limit, Meta full of distinct 40-character attribute names

    scripts/tag-scan-startup.py [COUNT] [ROUNDS]      (defaults 300 and 5)

ORVEL_BUILD names the build folder (default build). Everything is made in a temporary folder
and removed at the end.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get('ORVEL_BUILD', os.path.join(ROOT, 'build'))
HOST = os.path.join(BUILD, 'bin', 'orvel-host')
SCAN_LIMIT = 8 * 1024


def preset(meta_attributes):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<OrvelFilter>\n  <Meta VERSION="1.4.0" '
            + meta_attributes + '/>\n  <App_State>\n    <Parameters/>\n  </App_State>\n</OrvelFilter>\n')


def full_of_tags(size):
    frame = preset('TAGS=""')
    return preset('TAGS="' + 'a;' * ((size - len(frame)) // 2) + '"')


def full_of_names(index, size):
    frame = len(preset('TAGS="bass"'))
    names = []
    while frame + sum(len(n) for n in names) + 60 < size:
        names.append(' n%s%04d%08x="1"' % ('n' * 27, index, len(names)))
    return preset('TAGS="bass"' + ''.join(names))


KINDS = {
    'none': None,
    'ordinary': lambda i: preset('TAGS="bass;lead;pad %d" UUID="%08d"' % (i, i)),
    'tags-4MiB': lambda i: full_of_tags(4 * 1024 * 1024 - 64),
    'tags-8KiB': lambda i: full_of_tags(SCAN_LIMIT),
    'names-8KiB': lambda i: full_of_names(i, SCAN_LIMIT),
}


def make_root(work, kind, count):
    root = os.path.join(work, kind)
    pack = os.path.join(root, 'Orvel Filter', 'Presets', 'Theirs')
    os.makedirs(pack)
    make = KINDS[kind]
    if make is not None:
        for i in range(count):
            with open(os.path.join(pack, 'Preset %04d.xml' % i), 'w', encoding='utf-8') as f:
                f.write(make(i))
    return root


def run(root, work):
    """Wall time, CPU time (user and system) and peak memory of one render."""
    env = dict(os.environ, VARNOCK_ROOT=root, HOME=os.path.join(work, 'home'))
    for name in ('VARNOCK_API_URL', 'VARNOCK_STAGING_API_URL', 'VARNOCK_EVENTS_URL', 'VARNOCK_STAGING_EVENTS_URL'):
        env.pop(name, None)
    start = time.perf_counter()
    process = subprocess.Popen([HOST, 'render', '--in', os.path.join(work, 'in.wav'), '--out', os.path.join(work, 'out.wav')],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit('orvel-host render failed with ' + root)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    work = tempfile.mkdtemp(prefix='orvel-tag-scan-')
    try:
        os.makedirs(os.path.join(work, 'home'))
        subprocess.run(['sox', '-n', '-r', '48000', '-c', '2', '-b', '24', os.path.join(work, 'in.wav'),
                        'synth', '0.5', 'sine', '440'], check=True)
        roots = {kind: make_root(work, kind, count) for kind in KINDS}
        figures = {kind: ([], [], []) for kind in KINDS}
        for _ in range(rounds):
            for kind, root in roots.items():
                for column, value in zip(figures[kind], run(root, work)):
                    column.append(value)
        medians = {kind: [statistics.median(column) for column in figures[kind]] for kind in KINDS}
        base = medians['none']
        print('%d presets a kind, %d rounds, medians' % (count, rounds))
        print('%-12s %14s %14s %18s' % ('kind', 'wall', 'CPU', 'peak memory'))
        for kind in KINDS:
            wall, cpu, memory = medians[kind]
            print('%-12s %6.3f s %5.2fx %6.3f s %5.2fx %7.0f MiB %5.2fx'
                  % (kind, wall, wall / base[0], cpu, cpu / base[1], memory, memory / base[2]))
    finally:
        shutil.rmtree(work)


if __name__ == '__main__':
    main()
