#!/usr/bin/env bash
# The annotations walk end to end: app/road/annotations.script under the test edition against
# the emulator program on loopback, in a fresh sandbox. It passes when every line of the walk is
# done, every picture was drawn, the server log shows the notes posted beside the guide and the
# new document is among the files of Docs.
#
#   annotations.sh <quorvane> <quorvane-server> <source folder> [picture folder]
set -euo pipefail
app="$1" server="$2" source="$3"
source "$source/scripts/demo-server.sh"
start_demo_server_in_temporary_folder "$server" --control
pictures="${4:-$work/walk}"

QUORVANE_HOME="$work/home" QUORVANE_RESOURCES="$source/resources" "$app" --server "$server_url" --edition test \
  --script "$source/app/road/annotations.script" --output "$pictures" | tee "$work/walk.out"

for picture in $(grep -oE '^png notes-[a-z0-9-]+' "$source/app/road/annotations.script" | cut -c5-); do
  [ -s "$pictures/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
grep -qE '^POST /PDF/Docs/Product%20guide%20notes\.pdf 200 ' "$work/server.log" ||
  { echo "the server log shows no POST /PDF/… of the notes" >&2; cat "$work/server.log" >&2; exit 1; }
