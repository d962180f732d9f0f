#!/bin/sh
# All the figures of the benchmarks, each beside its baseline.
set -eu
build=$(readlink -f "$1")
b=$build/bench
source=$(dirname "$(readlink -f "$0")")/..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The floor paints the game's idle window as this machine draws it; the
# window is compared with the README's picture of it, pixel for pixel.
"$build/tivirim_screenshot" "$work/idle.png"
"$b/bench_same_picture" "$work/idle.png" "$source/package/screenshot.png"
"$b/bench_run_startup" "${STARTUP_ROUNDS:-21}" "$work/idle.png" "$b/bench_startup_window" \
    "$b/bench_floor_window" "$b/bench_bare_window"
QT_QPA_PLATFORM=offscreen "$b/bench_answer"
"$b/bench_race" "${RACE_SECONDS:-60}"
QT_QPA_PLATFORM=offscreen "$b/bench_long_play" "${LONG_PLAY_GAMES:-10000}" 2>&1 | grep -v propagateSizeHints
QT_QPA_PLATFORM=offscreen "$b/bench_progress_window" "${PROGRESS_WINDOW_MEGABYTES:-200}" 2>&1 | grep -v propagateSizeHints
