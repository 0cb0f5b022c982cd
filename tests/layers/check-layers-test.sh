#!/usr/bin/env bash
# The floor check itself: the checkout passes; a scratch include from a lower room into a
# higher one, or sideways between two rooms of one floor, or between the emulator and the
# client, or upward or sideways between two sub-floors (storage's families), fails with that
# file and line; a permitted pair, of rooms or of one file and a room, passes.
set -euo pipefail
repo="$1"
check="$repo/scripts/check-layers"

"$check" "$repo" >/dev/null || { echo "FAIL: the checkout does not pass the floor check"; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/cmake"

# expect pass|fail <file> <line> <include> [<extra line of the floor table>]
expect() {
  local want="$1" file="$2" line="$3" target="$4" allow="${5:-}"
  rm -rf "$scratch"/{platform,common,config,storage,browser,offline,app,server}
  mkdir -p "$scratch/$(dirname "$file")"
  cp "$repo/cmake/floors.txt" "$scratch/cmake/floors.txt"
  [ -n "$allow" ] && echo "$allow" >> "$scratch/cmake/floors.txt"
  { for ((i = 1; i < line; i++)); do echo "// line $i"; done; echo "#include \"$target\""; } > "$scratch/$file"
  local output status=0
  output="$("$check" "$scratch" 2>&1)" || status=$?
  if [ "$want" = fail ]; then
    [ "$status" -eq 1 ] || { echo "FAIL: $file including $target passed (status $status)"; exit 1; }
    grep -q "^$file:$line: " <<<"$output" || { echo "FAIL: no '$file:$line' in: $output"; exit 1; }
  else
    [ "$status" -eq 0 ] || { echo "FAIL: $file including $target failed: $output"; exit 1; }
  fi
}

expect fail config/Scratch.cpp 7 "app/QuorvaneAppDelegate.h"           # upward
expect fail storage/facade/Scratch.h 3 "browser/DirectoryBaseViewController.h"   # upward
expect fail storage/schedule/Scratch.cpp 2 "storage/opening/ViewerOpeners.h"  # up a sub-floor
expect fail storage/files/Scratch.cpp 5 "storage/offline/JobObject.h"         # a room's pair is not every file's
expect fail browser/Scratch.cpp 2 "offline/OffLineLog.h"                  # sideways
expect fail server/Scratch.cpp 1 "platform/foundation/Value.h"            # the emulator stands apart
expect fail common/Scratch.cpp 1 "server/HttpListener.h"                  # and the client from it
expect pass offline/Scratch.cpp 4 "storage/facade/StorageServiceLogic.h"  # downward
expect pass storage/opening/Scratch.cpp 1 "storage/files/FileDownloads.h"     # down a sub-floor
expect pass app/shell/Scratch.cpp 1 "app/QuorvaneAppDelegate.h"           # inside one room
expect pass browser/Scratch.cpp 2 "offline/OffLineLog.h" "allow browser offline a reason given here"
expect pass storage/files/Scratch.cpp 5 "storage/offline/JobObject.h" "allow storage/files/Scratch.cpp storage/offline one file's reason"
echo "check-layers: all cases as expected"
