#!/usr/bin/env bash
# What a person meets on the command line: each case runs `quorvane` or `scripts/run` in an
# empty folder of its own and checks the exit status, the message on standard error and that
# nothing was written where it should not be.
#
#   command-line.sh CASE <quorvane> <quorvane-server> <source folder> <build folder> <build type>
set -euo pipefail
case_name="$1" app="$2" server="$3" source="$4" build="$5" build_type="$6"
source "$source/scripts/demo-server.sh"
work="$(mktemp -d)"
cleanup() {
  stop_demo_server
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/here" "$work/logs"
cd "$work/here"
export QUORVANE_HOME="$work/home" QUORVANE_RESOURCES="$source/resources"

fail() {
  echo "FAILED: $*" >&2
  for stream in out err; do
    echo "--- standard ${stream/out/output}${stream/err/ error}" >&2
    cat "$work/logs/$stream" >&2 || true
  done
  exit 1
}
# run COMMAND…: its output in logs/out and logs/err, its exit status in $status.
run() {
  status=0
  "$@" >"$work/logs/out" 2>"$work/logs/err" || status=$?
}
expect_status() { [ "$status" = "$1" ] || fail "exit status $status, expected $1"; }
expect_error() { grep -qF -- "$1" "$work/logs/err" || fail "standard error does not say: $1"; }
expect_empty_folder() { [ -z "$(ls -A "$1")" ] || fail "$1 holds $(ls -A "$1" | tr '\n' ' ')"; }

login_script() {
  printf '%s\n' 'wait 10 button_user_login' 'tap label_corporate_code' 'type ${companyCode}' \
    'tap label_userid' 'type ${userName}' 'tap label_password2' 'type ${userPass}' \
    'tap button_user_login' "wait $1 menu" >"$work/$2"
}

case "$case_name" in
  no-arguments)
    run "$app"
    expect_status 2
    expect_error "usage: quorvane --server URL"
    [ ! -s "$work/logs/out" ] || fail "standard output is not empty"
    expect_empty_folder .
    [ ! -e "$QUORVANE_HOME" ] || fail "the sandbox was written"
    ;;
  script-without-server)
    echo "png menu" >"$work/menu.script"
    run "$app" --script "$work/menu.script"
    expect_status 2
    expect_error "no --server URL"
    expect_error "usage: quorvane"
    ;;
  server-not-a-url)
    echo "png menu" >"$work/menu.script"
    run "$app" --server foo --script "$work/menu.script"
    expect_status 2
    expect_error "--server foo is not a server address"
    [ ! -e "$QUORVANE_HOME" ] || fail "the application was launched"
    ;;
  missing-script)
    run "$app" --server http://127.0.0.1:9 --script missing.script
    expect_status 1
    [ "$(grep -o 'cannot read missing.script' "$work/logs/err" | wc -l)" = 1 ] ||
      fail "standard error does not say \"cannot read missing.script\" once"
    ;;
  alert-behind-a-failed-wait)
    # A port nobody listens on: the demo server's, once it has stopped.
    start_demo_server "$server" "$work"
    dead="$server_url"
    stop_demo_server
    login_script 3 login.script
    run "$app" --server "$dead" --script "$work/login.script"
    expect_status 1
    expect_error "stopped at line 9: \"menu\" did not show within 3 s; the alert \"Storage server unreachable\" shows:"
    ;;
  pictures-only-where-named)
    start_demo_server "$server" "$work"
    printf '%s\n' 'wait 10 button_user_login' 'png login' >"$work/draw.script"
    run "$app" --server "$server_url" --script "$work/draw.script"
    expect_status 0
    grep -qF "drawn, not kept" "$work/logs/out" || fail "the picture line does not say it was not kept"
    expect_empty_folder .
    run "$app" --server "$server_url" --script "$work/draw.script" --output "$work/pictures"
    expect_status 0
    [ -s "$work/pictures/login.png" ] || fail "no login.png in the named folder"
    expect_empty_folder .
    ;;
  edition)
    # Only the test edition can be chosen; it is said before the walk.
    run "$app" --server http://127.0.0.1:9 --edition gold
    expect_status 2
    expect_error "--edition gold is not an edition: the one to choose is test"
    [ ! -e "$QUORVANE_HOME" ] || fail "the application was launched"
    start_demo_server "$server" "$work"
    printf '%s\n' 'wait 10 button_user_login' >"$work/login.script"
    run "$app" --server "$server_url" --script "$work/login.script" --edition test
    expect_status 0
    grep -qF "edition test: the build's edition with the annotation editor and the companion feature on" "$work/logs/out" ||
      fail "the run does not say it runs the test edition"
    ;;
  run-missing-script)
    # Checked before anything is built, started or deleted.
    mkdir -p "$work/pictures/walk"
    touch "$work/pictures/walk/earlier.png"
    run env QV_BUILD_DIR="$work/never-built" QV_RUN_OUTPUT="$work/pictures" "$source/scripts/run" menu.script
    expect_status 2
    expect_error "scripts/run: cannot read menu.script (looked in $work/here and in $source)"
    [ ! -e "$work/never-built" ] || fail "scripts/run configured a build"
    [ -e "$work/pictures/walk/earlier.png" ] || fail "scripts/run deleted the earlier pictures"
    ;;
  run-relative-script)
    # From a folder of the person's own, a script named relative to it; the build is this one.
    printf '%s\n' 'wait 10 button_user_login' 'png login' >menu.script
    run env QV_BUILD_DIR="$build" CMAKE_BUILD_TYPE="${build_type:-None}" QV_RUN_OUTPUT=pictures "$source/scripts/run" menu.script
    expect_status 0
    [ -s pictures/walk/login.png ] || fail "no pictures/walk/login.png"
    [ "$(tail -n 1 "$work/logs/out")" = "--- pictures of this run: $work/here/pictures" ] ||
      fail "the last line does not name the folder of pictures"
    ;;
  *)
    echo "no case $case_name" >&2
    exit 2
    ;;
esac
echo "$case_name: passed"
