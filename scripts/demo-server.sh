# Sourced by scripts/run and tests/walk/main-job.sh: quorvane-server with demo data on loopback.
#
#   start_demo_server SERVER WORK [more server arguments]
#       starts SERVER on an ephemeral port with its data in WORK/server and waits, with a
#       blocking read of its first line, until it names its address; then sets server_url and
#       server_pid. Its request log goes to WORK/server.log, the rest of its output to
#       WORK/server.out. Answers non-zero, with the log on stderr, when it does not start.
#   stop_demo_server
#       stops it and waits for it; nothing to do when none runs.
#   start_demo_server_in_temporary_folder SERVER [ARGUMENTS...]
#       start_demo_server with WORK a new temporary folder, kept in `work`; when the calling
#       script exits, the server is stopped and the folder removed.

server_pid=""
server_url=""
demo_server_reader=""

start_demo_server() {
  local server="$1" work="$2"
  shift 2
  local fifo="$work/server.fifo" line="" reader
  mkfifo "$fifo"
  "$server" --demo --port 0 --data "$work/server" "$@" >"$fifo" 2>"$work/server.log" &
  server_pid=$!
  # The open waits for the server's end; a server that dies before its first line closes it.
  exec {reader}<"$fifo"
  rm -f "$fifo"
  read -t 30 -r line <&"$reader" || true
  [ -z "$line" ] || printf '%s\n' "$line" >"$work/server.out"
  cat <&"$reader" >>"$work/server.out" &
  demo_server_reader=$!
  exec {reader}<&-
  server_url="$(grep -o 'https\?://127\.0\.0\.1:[0-9]*' <<<"$line" || true)"
  if [ -z "$server_url" ]; then
    cat "$work/server.log" >&2
    echo "$0: the server did not start" >&2
    return 1
  fi
}

start_demo_server_in_temporary_folder() {
  work="$(mktemp -d)"
  trap 'stop_demo_server; rm -rf "$work"' EXIT
  start_demo_server "$1" "$work" "${@:2}"
}

stop_demo_server() {
  # Never fails: it runs in the callers' exit traps, under set -e.
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  fi
  if [ -n "$demo_server_reader" ]; then
    wait "$demo_server_reader" 2>/dev/null || true
  fi
  server_pid="" demo_server_reader=""
}
