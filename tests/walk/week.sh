#!/usr/bin/env bash
# The weekly list walk end to end: app/road/week.script under the test edition against the
# emulator program on loopback, in a fresh sandbox. It passes when every line of the walk is
# done, every picture was drawn and the server log shows the first week's seven day reads
# followed by the seven of the week before (read by the carry-over pass on "Thread-1"), the step
# forward without a read of the week before, and the step back with one.
#
#   week.sh <quorvane> <quorvane-server> <source folder> [picture folder]
set -euo pipefail
app="$1" server="$2" source="$3"
source "$source/scripts/demo-server.sh"
start_demo_server_in_temporary_folder "$server" --control
pictures="${4:-$work/walk}"

QUORVANE_HOME="$work/home" QUORVANE_RESOURCES="$source/resources" "$app" --server "$server_url" --edition test \
  --script "$source/app/road/week.script" --output "$pictures" | tee "$work/walk.out"

for picture in week-list week-next week-own; do
  [ -s "$pictures/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
grep -q 'do week-pass-done 30 .*on Thread-1' "$work/walk.out" ||
  { echo "the walk does not show a pass on Thread-1" >&2; exit 1; }
# The day reads of the weekly list, from the first one after the two stored events: each load
# reads its share folders and seven days; the pass reads the week before the same way.
days="$(grep -E '^(GET /SHAREFOLDER|GET /SCHEDULE/[0-9]{4}/[0-9]{2}/[0-9]{2}) ' "$work/server.log" |
  sed -E 's/ [0-9]{3} .*//;s/^GET \/SCHEDULE\///;s/^GET \/SHAREFOLDER$/|/' | tr '\n' ' ')"
week="$(python3 - "$days" <<'PY'
import datetime, sys
groups = [g.split() for g in sys.argv[1].split('|') if g.split()]
weeks = [g for g in groups if len(g) == 7]
def monday(group):
    return datetime.date(*map(int, group[0].split('/')))
def consecutive(group):
    first = monday(group)
    return all(datetime.date(*map(int, d.split('/'))) == first + datetime.timedelta(days=i) for i, d in enumerate(group))
if len(weeks) < 5 or not all(consecutive(g) and monday(g).weekday() == 0 for g in weeks):
    print("bad " + repr(groups)); sys.exit()
a, b, c, d, e = [monday(g) for g in weeks[-5:]]
week = datetime.timedelta(days=7)
# shown, week before (pass); next (no read of the week before); back: shown, week before
ok = b == a - week and c == a + week and d == a and e == a - week
print("ok" if ok else "bad order " + " ".join(str(x) for x in (a, b, c, d, e)))
PY
)"
[ "$week" = ok ] || { echo "the weekly list's day reads are not as expected: $week" >&2; exit 1; }
