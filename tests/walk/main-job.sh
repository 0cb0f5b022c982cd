#!/usr/bin/env bash
# The main job end to end: the demo walk of scripts/run (app/road/main-job.script) against the
# emulator program on loopback, in a fresh sandbox. It passes when every line of the walk is
# done and today's photo folder on the server holds the two pictures and the movie it imported
# and the photo and the movie the album's camera took, under distinct time-form names.
#
#   main-job.sh <quorvane> <quorvane-server> <source folder>
set -euo pipefail
app="$1" server="$2" source="$3"
source "$source/scripts/demo-server.sh"
start_demo_server_in_temporary_folder "$server" --control

QUORVANE_HOME="$work/home" QUORVANE_RESOURCES="$source/resources" "$app" --server "$server_url" \
  --script "$source/app/road/main-job.script" --output "$work/walk" | tee "$work/walk.out"

listing="$(grep 'do uploads-done' "$work/walk.out")"
names="$(grep -oE '[0-9]{14}_[0-9]{3}\.(jpg|mov)' <<<"$listing" | sort -u)"
pictures="$(grep -c '\.jpg$' <<<"$names" || true)"
movies="$(grep -c '\.mov$' <<<"$names" || true)"
if [ "$pictures" != 3 ] || [ "$movies" != 2 ]; then
  echo "expected 3 pictures and 2 movies under distinct time-form names, the server holds: $listing" >&2
  exit 1
fi
# The album's photo and movie: each asked about (GET) before it was sent (POST) into the dated folder.
for kind in jpg mov; do
  grep -qE "^POST /FILE/Photos/[0-9]{4}/[0-9]{2}/[0-9]{2}/[0-9]{14}_[0-9]{3}\.$kind(\?[^ ]*)? 200 " "$work/server.log" ||
    { echo "the server log shows no POST of a dated .$kind" >&2; exit 1; }
done
for expected in 'drag 187 150 187 213 .*face in front tex_title_share.png' 'pinch 3 .*zoomRate -3.16'; do
  grep -q "$expected" "$work/walk.out" || { echo "the cube stretch did not print: $expected" >&2; exit 1; }
done
for picture in 01-login settings callmethods-dialog callmethods-off password-dialog password-mismatch 05-menu-list account 07-menu-tiles \
    phonebook-list phonebook-tab-ya phonebook-search phonebook-sheet phonebook-view phonebook-new phonebook-after-save \
    07a-cube-menu 07b-cube-turned 07c-cube-file-areas 07e-cube-near 07g-cube-calendar picker-albums 08-picker 09-picker-chosen \
    11-menu-after-import signed-out open-memo viewer-page-1 viewer-bars-hidden viewer-double-tap viewer-picker \
    viewer-page-7 viewer-thumbnail-3 viewer-bars-pinned 12-file-areas 13-my-folder \
    14-pictures-page-1 15-pictures-page-2 16-folder-menu 17-sort-picker 18-pictures-by-size 19-search-results \
    20-new-folder-dialog 21-my-folder-with-road 22-file-menu 23-archive-with-copy 24-rename-dialog \
    25-move-or-delete 26-trash-file-menu 27-docs-restored 28-favourites-with-shortcut 29-read-only-question 30-upload-folder-dialog \
    slide-panel slide-panel-list-chosen web-link-form web-link-days web-link-result net-print-list net-print-pages \
    net-print-preview net-print-list-empty offline-settings-before offline-settings-done offline-root \
    offline-my-folder offline-docs offline-settings-after slides-page-5 slides-page-5-marked slides-three-marked slides-saved \
    slides-q1-review slides-q1-page-3 slides-q1-move-dialog slides-q1-moved slides-q1-saved \
    album-folder album-camera album-save-bar album-menu album-comment-dialog album-size-dialog album-movie-question; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
# the demo form filled in by taps and typing in the page and saved by its own script; opened
# again, it reads what was saved
for picture in form-visit-report form-filled form-visit-report-again product-sheet web-help; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
grep -q 'do form-saved .*<customer>Harbour Trading, Kobe</customer>' "$work/walk.out" ||
  { echo "the form's Save did not write its data" >&2; exit 1; }
# The photo viewer: its pictures, and the album's photo fetched (its 512 thumbnail, then the whole
# file; the log names the path alone) before it was sent back in place with its new title.
for picture in photo-thumbnail photo-zoomed photo-bars-hidden photo-full-image photo-comment-dialog; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
photo="$(grep -oE 'do album-photo +done: /FILE/[^ ]+\.jpg' "$work/walk.out" | sed -E 's/.*done: //')"
[ -n "$photo" ] || { echo "the walk opened no album photo" >&2; exit 1; }
sent="$(grep -nE "^PUT $photo 200 " "$work/server.log" | cut -d: -f1 | head -1 || true)"
gets="$(grep -nE "^GET $photo 20[06] " "$work/server.log" | cut -d: -f1 | awk -v sent="${sent:-0}" '$1 < sent' | wc -l)"
if [ -z "$sent" ] || [ "$gets" -lt 2 ]; then
  echo "the server log shows no PUT of $photo after its thumbnail's and full image's GET; it shows:" >&2
  grep -F "$photo" "$work/server.log" >&2
  exit 1
fi
# The binders and memos: their pictures; the binder made, the note posted under this month with
# its title in its name, moved under its new name and written there, and the folder memo posted.
for picture in binder-list binder-new-dialog binder-memos binder-memo-editor binder-memo-saved binder-memo-edited \
    binder-years memo-folder-new-dialog memo-folder-saved; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
grep -q '^POST /MEMOCAT/.MEMO./Trips 200 ' "$work/server.log" || { echo "the server log shows no new binder Trips" >&2; exit 1; }
note="$(grep -oE '^POST /MEMOFILE/.MEMO./Trips/[0-9]{4}/[0-9]{2}/mem[0-9A-F]{32}Packing%2520list%0Asocks 200 ' "$work/server.log" | head -1)"
[ -n "$note" ] || { echo "the server log shows no POST of the note Packing list" >&2; grep MEMO "$work/server.log" >&2; exit 1; }
marker="$(grep -oE 'mem[0-9A-F]{32}' <<<"$note")"
edits="$(grep -cE "^PUT /MEMOFILE/.MEMO./Trips/[0-9]{4}/[0-9]{2}/${marker}Packing%2520list%2520for%2520Rome%0Asocks 200 " "$work/server.log" || true)"
[ "$edits" -ge 2 ] || { echo "the server log shows $edits PUTs of the edited note (the move, then the content)" >&2; grep MEMO "$work/server.log" >&2; exit 1; }
grep -qE '^POST /FILE/Memo/[0-9]{4}/[0-9]{2}/[0-9]{2}/[0-9]{14}_[0-9]{3}\.txt 200 ' "$work/server.log" ||
  { echo "the server log shows no POST of the folder memo" >&2; exit 1; }
# The recorder and the players: their pictures; the recording sent into today's recorder folder
# under a time-form name, the demo recording and movie fetched (whole or in pieces, by the keys
# their folders list: "/FILE/<folder id>/<name>").
for picture in recorder-folder recorder-ready recorder-recording recorder-stopped recorder-save-question \
    player-ready player-playing player-paused movie-player; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
for expected in '^POST /FILE/Recorder/[0-9]{4}/[0-9]{2}/[0-9]{2}/[0-9]{14}_[0-9]{3}\.caf(\?[^ ]*)? 200 ' \
    '^GET /FILE/[^ ]*/Welcome\.caf 20[06] ' '^GET /FILE/[^ ]*/Waves\.mov 20[06] '; do
  grep -qE "$expected" "$work/server.log" ||
    { echo "the server log shows no $expected; it shows:" >&2; grep -E 'Recorder|Waves' "$work/server.log" >&2; exit 1; }
done
# The calendar: its pictures, and the day, month and log loads in the server log.
for picture in calendar-month calendar-day calendar-next-month calendar-picker calendar-picked calendar-today \
    event-new event-check-alert event-date-picker event-filled calendar-after-save \
    daypage-events daypage-delete-confirm daypage-log daypage-after-call calendar-album-jump; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
# (answers are read in pieces: a whole answer may come as 206; the log names the path alone)
for expected in '^GET /SCHEDULE/[0-9]{4}/[0-9]{2}/[0-9]{2} 20[06] ' '^GET /SCHEDULE/[0-9]{4}/[0-9]{2} 20[06] ' \
    '^GET /LOG/[0-9]{4}/[0-9]{2}/[0-9]{2} 20[06] '; do
  grep -qE "$expected" "$work/server.log" ||
    { echo "the server log shows no $expected; it shows:" >&2; grep -E 'SCHEDULE|/LOG/' "$work/server.log" >&2; exit 1; }
done
# The calendar's jump to the day's photo folder.
grep -qE '^GET /FOLDER/Photos/[0-9]{4}/[0-9]{2}/[0-9]{2} 20[06] ' "$work/server.log" ||
  { echo "the server log shows no GET /FOLDER/Photos/<yyyy>/<MM>/<dd>" >&2; grep -E 'FOLDER/Photos' "$work/server.log" >&2; exit 1; }
# The new event: posted to its morning, then the calendar's reload (share folders, the day, the
# three months) after it.
posted="$(grep -nE '^POST /SCHEDULE/[0-9]{4}/[0-9]{2}/[0-9]{2}/AM 200 ' "$work/server.log" | cut -d: -f1 | head -1 || true)"
[ -n "$posted" ] || { echo "the server log shows no POST of the new event" >&2; grep SCHEDULE "$work/server.log" >&2; exit 1; }
reload="$(tail -n +"$posted" "$work/server.log" | grep -E '^GET /(SHAREFOLDER|SCHEDULE/)' | head -5 | sed -E 's/ [0-9]{3} .*//;s/[0-9]{4}\/[0-9]{2}\/[0-9]{2}$/day/;s/[0-9]{4}\/[0-9]{2}$/month/' | tr '\n' ' ')"
[ "$reload" = "GET /SHAREFOLDER GET /SCHEDULE/day GET /SCHEDULE/month GET /SCHEDULE/month GET /SCHEDULE/month " ] ||
  { echo "after the new event the server log shows: $reload" >&2; exit 1; }
# The day pages: "Planning" deleted by its key below its half-day, the day's log read after it,
# and the call returned from the log (its URL opened, the call posted, the log read again).
deleted="$(grep -nE '^DELETE /SCHEDULE/[0-9]{4}/[0-9]{2}/[0-9]{2}/(AM|PM)/E[^ /]* 200 ' "$work/server.log" | cut -d: -f1 | head -1 || true)"
[ -n "$deleted" ] || { echo "the server log shows no DELETE of the event" >&2; grep SCHEDULE "$work/server.log" >&2; exit 1; }
tail -n +"$deleted" "$work/server.log" | grep -qE '^GET /LOG/[0-9]{4}/[0-9]{2}/[0-9]{2} 20[06] ' ||
  { echo "the server log shows no read of the day's log after the delete" >&2; exit 1; }
grep -qx 'opened tel://0322223333' "$work/walk.out" || { echo "the call back to Tanaka did not open tel://0322223333" >&2; exit 1; }
called="$(grep -nE '^POST /CALLOUT 200 ' "$work/server.log" | cut -d: -f1 | tail -1 || true)"
tail -n +"${called:-1}" "$work/server.log" | grep -qE '^GET /LOG/[0-9]{4}/[0-9]{2}/[0-9]{2} 20[06] ' ||
  { echo "the server log shows no read of the day's log after the call back" >&2; exit 1; }
# The calls: the demo book's number dialled stripped, both calls logged on the server, the
# number nobody has as the unknown party.
grep -qx 'opened tel://0311112222' "$work/walk.out" || { echo "the call to 山田 did not open tel://0311112222" >&2; exit 1; }
grep -q 'do call Nobody 09-9999-0000 .*logged Unknown 0999990000' "$work/walk.out" ||
  { echo "the call to nobody was not logged as the unknown party" >&2; exit 1; }
# (the look-up reads its answer in pieces: a whole answer may come as 206)
for expected in '^GET /PHONEBOOK?num=0311112222 20[06] ' '^GET /PHONEBOOK?num=0999990000 404 '; do
  grep -q "$expected" "$work/server.log" || { echo "the server log shows no $expected" >&2; exit 1; }
done
# The phone book: reloaded, Tanaka's card read, 伊藤 created and deleted (a whole answer may come as 206).
for expected in '^GET /SHAREFOLDER 20[06] ' '^GET /PHONEBOOKGROUP 20[06] ' '^GET /PHONEBOOK 20[06] ' '^GET /PHONEBOOK/P[^ ]* 20[06] ' \
    '^POST /PHONEBOOK/ 200 ' '^DELETE /PHONEBOOK/P[^ ]* 200 '; do
  grep -q "$expected" "$work/server.log" || { echo "the server log shows no $expected" >&2; exit 1; }
done
callouts="$(grep -c '^POST /CALLOUT 200 ' "$work/server.log" || true)"
[ "$callouts" = 4 ] || { echo "the server log shows $callouts POST /CALLOUT, not 4 (two calls, two calls back)" >&2; exit 1; }
# The groups, the call histories and the department users: a group made, read, deleted; the
# history read; Team's users read with the department-list credential; Alice handed back.
for picture in phonegroups-list phonegroups-team phonegroups-editor phonegroups-search phonegroups-chosen calls-out calls-in \
    departments department-users; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
for expected in '^POST /PHONEBOOKGROUP/ 200 ' '^GET /PHONEBOOKGROUP 20[06] ' '^DELETE /PHONEBOOKGROUP/G[^ ]* 200 ' \
    '^GET /LOG/CALL 20[06] ' '^GET /Quorvane/MoxServlet/Manager/Organize/K000001/[^ ]* 20[06] '; do
  grep -qE "$expected" "$work/server.log" || { echo "the server log shows no $expected" >&2; exit 1; }
done
grep -qx 'picked: Alice Adams' "$work/walk.out" || { echo "the department users did not hand back Alice Adams" >&2; exit 1; }
# The file read from the offline folder with the network down reached the server's read log
# once the network was back.
grep -qF '"FP":"Offline Folder/My Folder/Docs/Welcome.txt"' "$work/walk.out" ||
  { echo "the server holds no read-log entry of Welcome.txt" >&2; exit 1; }
grep -q '^POST /OFFLINE_LOG 200 ' "$work/server.log" || { echo "the server log shows no POST /OFFLINE_LOG" >&2; exit 1; }
# The page viewer fetched the guide's twelve pages from the server, the first by the opener.
road_list='<?xml version="1.0" encoding="utf-8"?><SlideListInfo><Picture><FullPath><![CDATA[/FILE/Photos/Harbour.png]]></FullPath><SlideNum>1</SlideNum><RegistUsr>alice</RegistUsr></Picture></SlideListInfo>'
grep -qF "done: $road_list" "$work/walk.out" || { echo "Road.slist is not the one-slide list of the picture" >&2; exit 1; }
grep -qF '<SlideNum>6</SlideNum><RegistUsr>alice</RegistUsr></Picture></SlideListInfo>' "$work/walk.out" ||
  { echo "the picture was not appended to Sales kickoff.slist as its sixth slide (after its five)" >&2; exit 1; }
# The slide viewer saved Q1 review.slist over itself, its last page (the report's third) first.
grep -q '^PUT /FILE/.*/Q1%20review.slist 200 ' "$work/server.log" ||
  { echo "the server log shows no PUT of Q1 review.slist" >&2; exit 1; }
grep -qF 'Quarterly report.pdf]]></FullPath><Slide><SlideNum>1</SlideNum><PDFPageNo>3</PDFPageNo>' "$work/walk.out" ||
  { echo "Q1 review.slist does not begin with the report's third page moved to number 1" >&2; exit 1; }
pages="$(grep -c 'GET /PDF/FILE/.*/Product%20guide.pdf 200 ' "$work/server.log" || true)"
if [ "$pages" -lt 12 ]; then
  echo "the server log shows $pages page requests of the product guide, not 12" >&2
  exit 1
fi
# The page viewer in slide mode 1 posted the new list of pages 5, 2 and 9 of the guide.
grep -q '^POST /FILE/.MySlide./Guide%20pages.slist 200 ' "$work/server.log" ||
  { echo "the server log shows no POST of Guide pages.slist" >&2; exit 1; }
guide_slides='<Slide><SlideNum>1</SlideNum><PDFPageNo>5</PDFPageNo><RegistUsr>alice</RegistUsr></Slide><Slide><SlideNum>2</SlideNum><PDFPageNo>2</PDFPageNo><RegistUsr>alice</RegistUsr></Slide><Slide><SlideNum>3</SlideNum><PDFPageNo>9</PDFPageNo><RegistUsr>alice</RegistUsr></Slide></PDF></SlideListInfo>'
grep -qF "$guide_slides" "$work/walk.out" || { echo "Guide pages.slist does not hold pages 5, 2 and 9" >&2; exit 1; }
# Chat posts: the editor's and the viewer's pictures; the post with its status query first, the
# album photo uploaded into the room's attachment folder, the viewer's download of the post and
# the attached folder listed.
for picture in chat-editor-empty chat-editor-typed chat-editor-attached chat-editor-photo chat-viewer chat-attachment-open; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
post='/CHATPLAIN/Team/\.CHAT\./[0-9]{4}/[0-9]{2}/chat[0-9A-F]{32}Lunch%2520at%2520noon%253F%0ASee'
for expected in "^GET $post" "^POST $post[^ ]* 200 " '^POST /SHAREFILE/Team/Attachment_Folder/[0-9]{14}_[0-9]{3}\.jpg[^ ]* 200 ' \
    "^GET $post[^ ]* 20[06] " '^GET /SHAREFOLDER/Team/Plans 20[06] '; do
  grep -qE "$expected" "$work/server.log" ||
    { echo "the server log shows no $expected; it shows:" >&2; grep -E 'CHAT|Attachment_Folder|Plans' "$work/server.log" >&2; exit 1; }
done
# Chat rooms: the room list, Team's month, bob's long post read in full, Team's members and its
# former years and months; the server was asked for each.
for picture in chat-rooms chat-room-team chat-read-more chat-members chat-former-years chat-former-months; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
for expected in '^GET /CHATROOMLIST 20[06] ' '^GET /CHATROOM/Team/\.CHAT\./[0-9]{4}/[0-9]{2} 20[06] ' \
    '^GET /ACL/Team 20[06] ' '^GET /CHATROOM/Team/\.CHAT\. 20[06] ' '^GET /CHATROOM/Team/\.CHAT\./[0-9]{4} 20[06] '; do
  grep -qE "$expected" "$work/server.log" ||
    { echo "the server log shows no $expected; it shows:" >&2; grep -E 'CHATROOM|ACL' "$work/server.log" >&2; exit 1; }
done
# The live room: bob's post on top after the pause (no tap), the month listed again by the
# refresh between the peer's post and the search, and the search as it was sent.
for picture in chat-room-refreshed chat-search; do
  [ -s "$work/walk/$picture.png" ] || { echo "no picture $picture.png" >&2; exit 1; }
done
grep -qE 'do chat-row-listed Meeting moved to 3pm +done: row 0' "$work/walk.out" ||
  { echo "bob's new post was not on top of Team's month after the pause" >&2; exit 1; }
peer="$(grep -nE '^POST /__control/chat-posts 200 ' "$work/server.log" | head -1 | cut -d: -f1)"
search="$(grep -nE '^GET /CHATSEARCH/Team/\.CHAT\.\?filename=plan 20[06] ' "$work/server.log" | head -1 | cut -d: -f1)"
# Before the read more's download of bob's long post (whose viewer reloads the month on its way back).
download="$(grep -nE '^GET /CHATPLAIN/' "$work/server.log" | cut -d: -f1 | awk -v after="${peer:-0}" '$1 > after' | head -1)"
refresh="$(grep -nE '^GET /CHATROOM/Team/\.CHAT\./[0-9]{4}/[0-9]{2} 20[06] ' "$work/server.log" | cut -d: -f1 |
  awk -v after="${peer:-0}" -v before="${download:-${search:-0}}" '$1 > after && $1 < before' | head -1)"
if [ -z "$peer" ] || [ -z "$search" ] || [ -z "$refresh" ]; then
  echo "the server log shows no refresh of Team's month after the peer's post (before the read more), or no search for plan; it shows:" >&2
  grep -E 'CHATROOM|CHATSEARCH|__control/chat' "$work/server.log" >&2
  exit 1
fi
grep -q 'do chat-row-menu Notes from the planning day .*done' "$work/walk.out" ||
  { echo "bob's long post was not found in Team's month" >&2; exit 1; }
