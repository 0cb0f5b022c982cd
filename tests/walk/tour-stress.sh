#!/usr/bin/env bash
# The tour of scripts/run (quorvane --server URL, no script) RUNS times (12 unless told), four
# at a time, each against a demo server of its own and in a fresh sandbox. Every one must end
# with status 0, and none may hang: a tour still running after LIMIT seconds (120 unless told;
# one takes well under 10 s of CPU) is stopped, the stacks of its threads are printed (gdb, else
# each thread's kernel wait), and the test fails. A tour that ends otherwise prints its last
# lines, which name the step that failed and why. Nothing is retried: a hang is a deadlock to
# find in those stacks, a failed step a race to find in those lines.
#
#   tour-stress.sh <quorvane> <quorvane-server> <source folder> [RUNS] [LIMIT]
set -euo pipefail
app="$1" server="$2" source="$3" runs="${4:-12}" limit="${5:-120}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export app server source work limit

# The threads of process $1: gdb's backtraces, or, where gdb cannot attach, each thread's name,
# state and kernel wait.
print_stacks() {
  local pid="$1" task stacks=""
  if command -v gdb >/dev/null; then
    stacks="$(gdb -batch -nx -p "$pid" -ex 'thread apply all bt' 2>&1 || true)"
    if grep -q '^Thread [0-9]' <<<"$stacks"; then
      grep -v '^\[New LWP\|^\[Thread debugging\|^Using host libthread_db' <<<"$stacks"
      return 0
    fi
  fi
  echo "(gdb could not attach${stacks:+: $(tail -n 1 <<<"$stacks")}; the threads' kernel waits)"
  for task in /proc/"$pid"/task/*; do
    echo "$(cat "$task/comm" 2>/dev/null) state $(awk '{print $3}' "$task/stat" 2>/dev/null) wchan $(cat "$task/wchan" 2>/dev/null)"
  done
}

# One tour, numbered $1, on a server of its own; prints its end and, when it hangs, its stacks.
# Answers 1 when it hangs or ends with a status other than 0.
tour() {
  local run="$1" dir="$work/tour-$1" pid tenths=0 waited=0 status=0
  mkdir "$dir"
  source "$source/scripts/demo-server.sh"
  start_demo_server "$server" "$dir" --control || { echo "tour $run: the server did not start"; return 1; }
  QUORVANE_HOME="$dir/home" QUORVANE_RESOURCES="$source/resources" "$app" --server "$server_url" \
    --output "$dir/pictures" >"$dir/tour.out" 2>&1 &
  pid=$!
  # Looked at ten times a second: a tour's end is seen at once, not up to a second later.
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$((limit * 10))" ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  waited=$((tenths / 10))
  if kill -0 "$pid" 2>/dev/null; then
    echo "tour $run HANGS: still running after $limit s; its last lines:"
    tail -n 15 "$dir/tour.out"
    echo "tour $run: the stacks of its threads:"
    print_stacks "$pid"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    stop_demo_server
    return 1
  fi
  wait "$pid" || status=$?
  stop_demo_server
  echo "tour $run ended with status $status after ${waited}s"
  if [ "$status" != 0 ]; then
    tail -n 15 "$dir/tour.out"
    return 1
  fi
  rm -rf "$dir"
  return 0
}
export -f tour print_stacks

failed=0
seq "$runs" | xargs -P 4 -I{} bash -c 'tour {}' || failed=1
if [ "$failed" != 0 ]; then
  echo "a tour hung or failed (its stacks or last lines are above)" >&2
  exit 1
fi
echo "$runs tours, four at a time: none hung and every one ended with status 0"
