#!/bin/sh
# Starts Тивирим in the player's own data folder, so that each player of a
# shared computer keeps a record of their own and nothing is written beside
# the installed program.
set -eu

program_dir=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$program_dir")

# The data home must be an absolute path; anything else falls back to the
# usual place in the home folder.
case "${XDG_DATA_HOME:-}" in
    /*) data_home=$XDG_DATA_HOME ;;
    *) data_home="$HOME/.local/share" ;;
esac
data="$data_home/tivirim"

mkdir -p -- "$data"
if [ ! -f "$data/Night.ico" ]; then
    cp -- "$prefix/share/tivirim/Night.ico" "$data/Night.ico"
fi
cd -- "$data"
exec "$prefix/lib/tivirim/tivirim"
