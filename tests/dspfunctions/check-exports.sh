#!/usr/bin/env bash
# Checks a built plug-in bundle's export table against the DSP function library lists:
#   - every function listed in exports/*.exports is defined and exported as a function;
#   - nothing else under the libraries' own prefixes (exports/owners) is exported, in particular
#     no data object (static data, tables, vtables, typeinfo, guard variables);
#   - no dynamic relocation names one of those symbols: the bundle binds its own calls and
#     function addresses to its own code (a missing -Bsymbolic-functions shows up here as
#     JUMP_SLOT, GLOB_DAT or R_X86_64_64 entries).
# Usage: check-exports.sh <shared object> <folder of the lists>
set -euo pipefail

library=$1
lists=$2

if [ ! -f "$library" ]; then
    echo "no such library: $library" >&2
    exit 1
fi

expected=$(grep -hv '^#' "$lists"/*.exports | sed '/^$/d' | sort -u)
owners=$(grep -v '^#' "$lists/owners" | sed '/^$/d' | paste -sd '|')
# A name belongs to the libraries when it starts with an owner prefix, also after
# "vtable for ", "typeinfo for ", "guard variable for " and the like.
owned="^([a-z ]+ for )?($owners)"

# "value type name" lines; names may contain spaces.
symbols=$(nm -DC --defined-only "$library" | sed -E 's/^[0-9a-fA-F]* +//')
functions=$(printf '%s\n' "$symbols" | sed -nE 's/^[TtWi] (.*)$/\1/p' | sort -u)
ours=$(printf '%s\n' "$symbols" | sed -E 's/^. //' | grep -E "$owned" | sort -u || true)

status=0

missing=$(comm -23 <(printf '%s\n' "$expected") <(printf '%s\n' "$functions"))
if [ -n "$missing" ]; then
    echo "Listed functions not exported by $library:"
    printf '  %s\n' "$missing"
    status=1
fi

unexpected=$(comm -13 <(printf '%s\n' "$expected") <(printf '%s\n' "$ours"))
if [ -n "$unexpected" ]; then
    echo "Exported under the libraries' prefixes but not listed (data objects or stray functions):"
    printf '  %s\n' "$unexpected"
    status=1
fi

data=$(printf '%s\n' "$symbols" | grep -E "^[BbDdGgRrSsVvuC] " | sed -E 's/^. //' | grep -E "$owned" || true)
if [ -n "$data" ]; then
    echo "Data objects exported under the libraries' prefixes:"
    printf '  %s\n' "$data"
    status=1
fi

relocations=$(readelf -rW -C "$library" | grep -E "$owners" || true)
if [ -n "$relocations" ]; then
    echo "Dynamic relocations against the libraries' symbols (calls not bound to the bundle):"
    printf '%s\n' "$relocations" | head -50 | sed 's/^/  /'
    status=1
fi

if [ $status -eq 0 ]; then
    echo "$(printf '%s\n' "$expected" | wc -l) functions exported, no data objects, no relocations against them."
fi
exit $status
