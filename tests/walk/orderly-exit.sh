#!/usr/bin/env bash
# The application's end under load: the application launched LAUNCHES times (200 unless told),
# each time in a fresh sandbox and driven by a one-line script against the emulator program,
# six launches at a time sharing one core, and every launch must exit with status 0. Work
# still running while exit() takes OpenSSL, libcurl or the keychain down crashes a launch now
# and then; crowding the launches onto one core widens that window.
#
#   orderly-exit.sh <quorvane> <quorvane-server> <source folder> [LAUNCHES]
set -euo pipefail
app="$1" server="$2" source="$3" launches="${4:-200}"
source "$source/scripts/demo-server.sh"
start_demo_server_in_temporary_folder "$server"
printf 'wait 10 button_user_login\n' >"$work/login.script"
# The first core this test may run on.
core="$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')"

# One launch, numbered $1: prints its status and the end of its output when it is not 0. A
# launch that has not ended after 120 s hangs (a launch takes well under a second of CPU): it is
# killed and counts as failed (status 124), so that a hang at exit is told from a slow machine.
launch() {
  local home="$work/launch-$1" status=0
  mkdir "$home"
  QUORVANE_HOME="$home/home" QUORVANE_RESOURCES="$source/resources" timeout --kill-after=5 120 "$app" \
    --server "$server_url" --script "$work/login.script" --output "$home/walk" >"$home/out" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    echo "launch $1 ended with status $status:"
    tail -n 5 "$home/out"
  fi
  rm -rf "$home"
  return "$status"
}
export -f launch
export work app source server_url

failed=0
seq "$launches" | taskset -c "$core" xargs -P 6 -I{} bash -c 'launch {}' || failed=1
if [ "$failed" != 0 ]; then
  echo "not every one of $launches launches exited with status 0" >&2
  exit 1
fi
echo "$launches launches, six at a time on core $core: every one exited with status 0"
