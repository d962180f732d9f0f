#!/bin/sh
# Makes the progress program's icons of the hicolor theme from its drawing,
# tivirim-progress.svg; the PNGs are committed so that a build needs no
# rasteriser. make icons runs it, with librsvg2-bin installed, after a
# change to the drawing.
set -eu
here=$(dirname "$0")
for size in 16 22 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$here/icons/tivirim-progress-$size.png" "$here/tivirim-progress.svg"
done
