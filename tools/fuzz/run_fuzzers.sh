#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang 14, ASan, UBSan) and
# runs each for SECONDS (default 3600: the long run by hand), all at once.
# ./test runs it for a short fixed time. Prints one line per target and a
# total: executions and findings. A finding (a crash, a leak, a fuzz check,
# a timeout) is kept under build/fuzz/findings/<target>/; copy it into
# tests/fuzz/regressions/<target>/ with the fix, and the test suite replays
# it from then on. Exit status 1 when anything was found.
#
#   tools/fuzz/run_fuzzers.sh [SECONDS] [TARGET...]
#
# CLUTCH_FUZZ_SEED fixes libFuzzer's random seed (./test sets it, so its
# short runs take the same paths each time); unset, each run differs.
# CLUTCH_FUZZ_PRESET picks the build (default fuzz; ./test passes asan, whose
# one build serves the sanitizer suite and the fuzzers).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

seconds="${1:-3600}"
shift || true
preset="${CLUTCH_FUZZ_PRESET:-fuzz}"
dir="$CLUTCH_ROOT/build/$preset"

clutch_install "${CLUTCH_FUZZ_PACKAGES[@]}" || exit 1
if [ ! -f "$dir/build.ninja" ]; then
    cmake --preset "$preset" -S "$CLUTCH_ROOT" >/dev/null || exit 1
fi
cmake --build "$dir" --target clutch_fuzzers >&2 || { echo "the fuzz targets did not build" >&2; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in "$CLUTCH_ROOT"/tests/fuzz/*_fuzz.cpp; do
        name=$(basename "$src" _fuzz.cpp)
        targets+=("$name")
    done
fi

# Findings of an earlier run stay, under the time they were moved away.
if [ -d "$dir/findings" ] && [ -n "$(find "$dir/findings" -type f | head -n 1)" ]; then
    mv "$dir/findings" "$dir/findings-before-$(date +%Y%m%dT%H%M%S)"
fi
rm -rf "$dir/findings"

pids=()
for name in "${targets[@]}"; do
    work="$dir/corpus-work/$name"
    findings="$dir/findings/$name"
    mkdir -p "$work" "$findings"
    # New inputs go to the work copy; the seeds in the repository stay as they are.
    "$dir/tests/fuzz/fuzz_$name" "$work" "$CLUTCH_ROOT/tests/fuzz/corpus/$name" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" ${CLUTCH_FUZZ_SEED:+-seed="$CLUTCH_FUZZ_SEED"} >"$dir/$name.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

total_runs=0
total_found=0
for name in "${targets[@]}"; do
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$dir/$name.log" | grep -oE '[0-9]+$' | tail -n 1)
    found=$(find "$dir/findings/$name" -type f | wc -l)
    runs=${runs:-0}
    [ "$runs" -gt 0 ] || found=$((found + 1))  # a target that ran nothing is a finding too
    printf 'fuzz %-14s %10d executions in %ss, %d findings\n' "$name" "$runs" "$seconds" "$found"
    if [ "$found" -gt 0 ]; then
        grep -m 5 -E 'ERROR|fuzz check failed|SUMMARY|deadly signal|timeout' "$dir/$name.log" | sed 's/^/    /'
    fi
    total_runs=$((total_runs + runs))
    total_found=$((total_found + found))
done
echo "fuzz: ${#targets[@]} targets, $total_runs executions, $total_found findings"
[ "$total_found" -eq 0 ]
