#!/usr/bin/env bash
# Fails when a library of the program refers to a symbol that only a library it does not depend
# on defines: a call upward (or sideways) that some link order would have hidden.
# Arguments: one per library, "library.a=dependency.a,dependency.a" (direct dependencies).
set -euo pipefail
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for arg in "$@"; do
    lib="${arg%%=*}"
    printf '%s' "$(basename "$lib")" >>"$tmp/deps"
    IFS=',' read -r -a direct <<<"${arg#*=}"
    for d in "${direct[@]}"; do
        [ -n "$d" ] && printf ' %s' "$(basename "$d")" >>"$tmp/deps"
        [ -n "$d" ] && echo "$d" >>"$tmp/libs"
    done
    echo >>"$tmp/deps"
    echo "$lib" >>"$tmp/libs"
done

# Strong definitions only: inline functions and template instances are defined weakly wherever
# they are used, so they say nothing about layers.
sort -u "$tmp/libs" | while read -r lib; do
    nm -g "$lib" 2>/dev/null | awk -v lib="$(basename "$lib")" '
        NF == 3 && $2 ~ /^[TDBRS]$/ { print "D", lib, $3 }
        NF == 2 && $1 == "U" { print "U", lib, $2 }'
done >"$tmp/symbols"

awk '
FNR == NR { for (i = 2; i <= NF; i++) deps[$1] = deps[$1] " " $i; libs[$1] = 1; next }
$1 == "D" { defined[$2, $3] = 1; if (!($3 in owner)) owner[$3] = $2; next }
$1 == "U" { n[$2]++; used[$2, n[$2]] = $3 }
END {
    bad = 0
    for (lib in libs) {
        # Everything the library may use: itself and what it depends on, directly or not.
        delete seen; seen[lib] = 1; queue[1] = lib; head = 1; tail = 1
        while (head <= tail) {
            k = split(deps[queue[head++]], direct, " ")
            for (i = 1; i <= k; i++) if (!(direct[i] in seen)) { seen[direct[i]] = 1; queue[++tail] = direct[i] }
        }
        for (j = 1; j <= n[lib]; j++) {
            s = used[lib, j]
            if (!(s in owner)) continue
            ok = 0
            for (l in seen) if ((l, s) in defined) { ok = 1; break }
            if (!ok) { print lib " uses " s ", defined only in " owner[s]; bad = 1 }
        }
    }
    if (!bad) print "no library uses a symbol of a library it does not depend on"
    exit bad
}' "$tmp/deps" "$tmp/symbols" | c++filt
