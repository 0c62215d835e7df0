#!/usr/bin/env bash
# What the large benchmarks make, compared byte for byte between two builds: the text files
# and books they make, the documents they import and those they load and recheck, the account
# card of the benchmark book's busiest account, its transactions after an extraction and after
# its undo with the document then, its transactions sorted by amount, the sort undone and done
# again with the document then, and the messages collected on the way, in their order.
#
#   bench/byteidentity.sh [--sanitize] OLD NEW [rows]
#
# OLD and NEW are each a folder holding bench_import, bench_recheck, bench_card, bench_extract
# and bench_sortrows (such as build/bench/bench), or a git revision, which is built here in Release
# from its own sources with the benchmarks of this checkout, so that both run the same ones
# (with --sanitize: under AddressSanitizer and UndefinedBehaviorSanitizer). rows is the
# number of lines imported and of transactions in the saved books (default 1,000,000).
# Exits non-zero when anything differs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=ON
    shift
fi
if [ $# -lt 2 ]; then
    sed -n '2,15p' "$0" >&2
    exit 2
fi
old="$1" new="$2" rows="${3:-1000000}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The folder of the benchmark programs of a folder or a revision.
programs() { # name, folder-or-revision
    local name="$1" what="$2"
    if [ -d "$what" ]; then
        (cd "$what" && pwd)
        return
    fi
    local src="$work/src-$name"
    mkdir -p "$src"
    git -C "$here" archive "$what" | tar -x -C "$src"
    rm -rf "$src/bench"
    cp -R "$here/bench" "$src/bench"
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_BENCH=ON -DKEL_TESTS=OFF \
        -DKEL_SANITIZE="$sanitize" "${launcher[@]}" >/dev/null
    # Paths relative to the sources, so the compiler cache serves one checkout from another.
    CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=1 cmake --build "$src/build" -j 4 --target bench_import bench_recheck bench_card bench_extract bench_sortrows \
        >/dev/null
    echo "$src/build/bench"
}

# Both builds work in the same folder, since the imported documents name their text file.
run() { # name, programs folder
    local out="$work/run" bin="$2"
    mkdir -p "$out"
    export KEL_BENCH_DIR="$out" KEL_BENCH_RUNS=1 KEL_IMPORT_LINES="$rows" KEL_RECHECK_ROWS="$rows" \
        KEL_BOOK_ROWS="$rows"
    KEL_IMPORT_SAVE="$out/imported" "$bin/bench_import" >"$work/$1-import.log" 2>&1 ||
        { cat "$work/$1-import.log"; return 1; }
    KEL_RECHECK_SAVE="$out/rechecked" "$bin/bench_recheck" --benchmark_filter=LoadAndRecheck \
        >"$work/$1-recheck.log" 2>&1 || { cat "$work/$1-recheck.log"; return 1; }
    KEL_CARD_SAVE="$out/card" "$bin/bench_card" --benchmark_filter=BusiestAccountCard \
        >"$work/$1-card.log" 2>&1 || { cat "$work/$1-card.log"; return 1; }
    KEL_EXTRACT_SAVE="$out/extract" "$bin/bench_extract" >"$work/$1-extract.log" 2>&1 ||
        { cat "$work/$1-extract.log"; return 1; }
    KEL_SORT_SAVE="$out/sort" "$bin/bench_sortrows" >"$work/$1-sort.log" 2>&1 ||
        { cat "$work/$1-sort.log"; return 1; }
    local logs=("$work/$1-import.log" "$work/$1-recheck.log" "$work/$1-card.log" "$work/$1-extract.log"
        "$work/$1-sort.log")
    if grep -q "ERROR OCCURRED" "${logs[@]}"; then
        grep -h "ERROR OCCURRED" "${logs[@]}"
        return 1
    fi
    mv "$out" "$work/out-$1"
}

echo "byteidentity: building or finding the programs"
old_bin="$(programs old "$old")"
new_bin="$(programs new "$new")"
echo "byteidentity: $rows rows through $old_bin"
run old "$old_bin"
echo "byteidentity: $rows rows through $new_bin"
run new "$new_bin"

status=0
old_files="$(cd "$work/out-old" && ls)"
new_files="$(cd "$work/out-new" && ls)"
if [ "$old_files" != "$new_files" ]; then
    echo "byteidentity: the two builds made different files:"
    diff <(echo "$old_files") <(echo "$new_files") || true
    status=1
fi
for f in $old_files; do
    [ -f "$work/out-new/$f" ] || continue
    size="$(stat -c %s "$work/out-old/$f")"
    if cmp -s "$work/out-old/$f" "$work/out-new/$f"; then
        echo "same      $f ($size bytes)"
    else
        echo "DIFFERENT $f: $(cmp "$work/out-old/$f" "$work/out-new/$f" 2>&1 | head -1)"
        status=1
    fi
done
[ $status -eq 0 ] && echo "byteidentity: identical"
exit $status
