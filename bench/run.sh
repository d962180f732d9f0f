#!/bin/sh
# All the figures of the benchmarks, each beside its baseline.
set -eu
b=$(readlink -f "$1")/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$b/bench_startup_window" >/dev/null  # the record files of a first start
"$b/bench_run_startup" 21 "$b/bench_startup_window" "$b/bench_bare_window"
QT_QPA_PLATFORM=offscreen "$b/bench_answer"
"$b/bench_race" "${RACE_SECONDS:-60}"
