#!/usr/bin/env bash
# What one more instance of an LV2 plug-in makes the process do, in counts that do not depend on
# the machine's load: system calls (those naming a file, the threads started, all), page faults,
# context switches, CPU time, heap and resident memory. The lilv host of the instance table
# (build/bin/orvel_instance_bench --counts) makes a first instance, runs a block and lets it
# settle, then makes ADDED more (each runs one block) and lets them settle for 300 ms; the
# figures are those of that window, less those of the same window with no instance added, per
# added instance. Every figure comes from one run per plug-in and mode:
#
#   - the system calls from runs under `strace -f` (the window is marked by the main thread's
#     name), counted by name; "file" is strace's %file class (every call that takes a path);
#   - the rest from runs without strace (strace's stops would add context switches and kernel
#     time): getrusage of the process (every thread), glibc's heap count less the host's
#     buffers, /proc/self/statm.
#
# Usage: scripts/instance-counts.sh [ADDED] [NAME]...
#   ADDED  instances added (default 16); NAME  plug-ins as the program knows them
#   (default "Orvel Filter" and "Calf Filter"). ORVEL_BUILD=DIR measures another build folder;
#   ORVEL_BEFORE=DIR adds the LV2 bundle of another build folder as "Orvel Filter before" (run by
#   this build's program); ORVEL_COUNTS_KEEP=DIR keeps the strace logs. ORVEL_BENCH_CORE pins the
#   runs to one core (default the last one).
set -euo pipefail
cd "$(dirname "$0")/.."

added=${1:-16}
shift || true
names=("$@")
(( ${#names[@]} )) || names=("Orvel Filter" "Calf Filter")
build=${ORVEL_BUILD:-build}
bench=$build/bin/orvel_instance_bench
core=${ORVEL_BENCH_CORE:-$(( $(nproc) - 1 ))}

[[ -x "$bench" ]] || { echo "missing: $bench (scripts/build.sh orvel_instance_bench)" >&2; exit 1; }
command -v strace > /dev/null || { echo "missing: strace" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

uri=https://varnock.audio/plugins/orvel-filter
plugins=()
if [[ -n "${ORVEL_BEFORE:-}" ]]; then
    plugins=(--plugin "Orvel Filter before=$ORVEL_BEFORE/plugins/LV2/Orvel Filter.lv2|$uri")
    [[ " ${names[*]} " == *" Orvel Filter before "* ]] || names=("${names[0]}" "Orvel Filter before" "${names[@]:1}")
fi

for name in "${names[@]}"; do
    tag=${name// /_}
    # A plug-in given by its bundle is the only one its process knows; the others are the
    # program's own choice (this build's Orvel Filter, Calf Filter).
    chosen=()
    [[ "$name" == "Orvel Filter before" ]] && chosen=("${plugins[@]}")

    for count in 0 "$added"; do
        # A fresh folder root each run: the first instance of a process finds what a host's
        # first instance finds on a machine where the product ran before.
        export VARNOCK_ROOT="$work/root-$tag-$count"
        mkdir -p "$VARNOCK_ROOT"
        taskset -c "$core" "$bench" "${chosen[@]}" --counts "$name" --added "$count" > "$work/$tag-$count.rusage"
        taskset -c "$core" strace -f -qq -o "$work/$tag-$count.strace" "$bench" "${chosen[@]}" --counts "$name" --added "$count" > /dev/null
    done
done

[[ -n "${ORVEL_COUNTS_KEEP:-}" ]] && { mkdir -p "$ORVEL_COUNTS_KEEP"; cp "$work"/*.strace "$work"/*.rusage "$ORVEL_COUNTS_KEEP"/; }

python3 - "$work" "$added" "${names[@]}" <<'EOF'
import collections, re, sys

work, added, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

# strace's %file class: the calls that take a path.
FILE = {"access", "faccessat", "faccessat2", "open", "openat", "openat2", "creat", "stat", "lstat",
        "newfstatat", "statx", "statfs", "readlink", "readlinkat", "mkdir", "mkdirat", "rmdir",
        "unlink", "unlinkat", "rename", "renameat", "renameat2", "link", "linkat", "symlink",
        "symlinkat", "chmod", "fchmodat", "chown", "fchownat", "lchown", "utimensat", "utimes",
        "truncate", "getcwd", "chdir", "chroot", "execve", "inotify_add_watch", "getxattr",
        "lgetxattr", "setxattr", "listxattr", "mknod", "mknodat", "fanotify_mark", "name_to_handle_at"}
THREADS = {"clone", "clone3", "fork", "vfork"}

def calls(path):
    """The system calls made in the marked window, by name."""
    counts, inside = collections.Counter(), False
    for line in open(path, errors="replace"):
        if "<... " in line and "resumed>" in line:
            continue
        m = re.match(r"\s*\d+\s+(\w+)\(", line)
        if not m:
            continue
        name = m.group(1)
        if name == "prctl" and '"orvel-begin"' in line:
            inside = True
            continue
        if name == "prctl" and '"orvel-end"' in line:
            break
        if inside:
            counts[name] += 1
    return counts

def rusage(path):
    words = open(path).read().split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}

print(f"per added instance ({added} added, less the same window with none added)\n")
print("| plug-in | system calls | naming a file | threads started | page faults | context switches "
      "| kernel CPU, µs | user CPU, µs | heap, kB | resident, kB | threads held |")
print("|---|---|---|---|---|---|---|---|---|---|---|")
details = {}
for name in names:
    tag = name.replace(" ", "_")
    c0, c1 = calls(f"{work}/{tag}-0.strace"), calls(f"{work}/{tag}-{added}.strace")
    r0, r1 = rusage(f"{work}/{tag}-0.rusage"), rusage(f"{work}/{tag}-{added}.rusage")
    per = lambda k: (c1[k] - c0[k]) / added
    total = (sum(c1.values()) - sum(c0.values())) / added
    files = sum(per(k) for k in FILE)
    threads = sum(per(k) for k in THREADS)
    d = lambda k: (r1[k] - r0[k]) / added
    print(f"| {name} | {total:.1f} | {files:.1f} | {threads:.2f} | {d('minflt'):.1f} | {d('nvcsw') + d('nivcsw'):.1f} "
          f"| {d('stime_us'):.0f} | {d('utime_us'):.0f} | {d('heap_bytes') / 1024:.1f} "
          f"| {d('resident_bytes') / 1024:.0f} | {d('threads_held'):.2f} |")
    details[name] = {k: per(k) for k in set(c0) | set(c1) if abs(per(k)) >= 0.05}

for name, per in details.items():
    print(f"\n{name}, system calls per added instance: "
          + ", ".join(f"{k} {v:.1f}" for k, v in sorted(per.items(), key=lambda kv: -kv[1])))
EOF
