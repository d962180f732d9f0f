#!/bin/sh
# Makes the program's icons and the window's sharper pictures from their
# sources, committed so that a build needs no rasteriser: the PNGs of the
# hicolor theme from the dog's drawing; the dog and the shark at twice the
# size the window shows them (47 x 47), for screens of a higher pixel ratio;
# then, by make_pictures.py, the banana, the knight's larger images and the
# background from the files of Debian's packages they come from. make icons
# runs it, with the tools and packages installed, after a change to a source.
set -eu
here=$(dirname "$0")
for size in 16 22 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$here/icons/tivirim-$size.png" "$here/src/dog.svg"
done
for name in dog shark; do
    rsvg-convert --width 94 --height 94 --keep-aspect-ratio \
        --output "$here/$name@2x.png" "$here/src/$name.svg"
done
"$here/make_pictures.py" "$here"
