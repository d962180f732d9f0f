#!/bin/sh
# Makes the program's icons from the dog's drawing: the PNGs of the hicolor
# theme beside the SVG, committed so that a build needs no rasteriser.
# make icons runs it, with rsvg-convert installed, after a change to
# assets/src/dog.svg.
set -eu
here=$(dirname "$0")
for size in 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$here/icons/tivirim-$size.png" "$here/src/dog.svg"
done
