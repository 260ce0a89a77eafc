#!/bin/sh
# Builds the fuzz targets with clang (in build-fuzz/) and runs each for
# SECONDS (default 60) on a copy of its seed corpus fuzz/corpus/NAME/, one
# after the other. Prints, per target, the executions, the inputs in the
# grown corpus and the findings: inputs that failed a check or tripped a
# sanitizer, kept in build-fuzz/findings/NAME/ (a run stops at its first).
# Exits 1 when there was a finding.
#
# Usage: fuzz/run.sh [SECONDS] [NAME...]     (needs clang and libclang-rt-14-dev)
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
build=build-fuzz

log="$build/build.log"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCLIPFORGE_FUZZ=ON -DCLIPFORGE_TESTS=OFF >"$log" 2>&1 ||
    { cat "$log"; exit 2; }
cmake --build "$build" -j2 --target fuzz_all >>"$log" 2>&1 || { tail -40 "$log"; exit 2; }

names=${*:-$(ls fuzz/corpus)}
# Leaks of Qt's and FFmpeg's own one-time allocations are no findings.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

status=0
printf '%-16s %8s %14s %12s %9s\n' target seconds executions corpus findings
for name in $names; do
    work="$build/runs/$name"
    findings="$build/findings/$name"
    rm -rf "$work" "$findings"
    mkdir -p "$work/corpus" "$findings"
    cp fuzz/corpus/"$name"/* "$work/corpus/"
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work/corpus" >"$work/log" 2>&1 || true
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    if [ -z "$executions" ]; then # a crash ends the run before its statistics
        executions=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$work/log" | tail -1)
    fi
    count=$(find "$findings" -type f | wc -l)
    printf '%-16s %8s %14s %12s %9s\n' "$name" "$seconds" "${executions:-?}" \
        "$(find "$work/corpus" -type f | wc -l)" "$count"
    if [ "$count" -gt 0 ]; then
        status=1
        echo "  log: $work/log"
        find "$findings" -type f | sed 's/^/  finding: /'
    fi
done
exit $status
