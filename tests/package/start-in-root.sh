#!/usr/bin/env bash
# Given a Debian root that has the package installed, starts the program the
# way the menu entry says, on a real X server of this machine (Xvfb's socket
# in the abstract namespace reaches into the root), waits for its frame and
# ends it through "&Datei" / "&Beenden" as a user's keyboard would.
set -euo pipefail
root=$1
entry=$root/usr/share/applications/de.zelm.ZelmDaten.desktop

fail() { echo "package check: $*" >&2; exit 1; }

[[ -f $entry ]] || fail "no menu entry $entry"
command=$(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $root/usr/share/icons/hicolor/48x48/apps/$icon.png ]] || fail "no icon $icon in the root"
chroot "$root" zelmdaten-passwort --version | grep -q '^zelmdaten-passwort ' || fail "zelmdaten-passwort --version"
chroot "$root" zelmdaten-passwort --help | grep -q -- '--version' || fail "zelmdaten-passwort --help"

work=$(mktemp -d)
program=
trap '[[ -n $program ]] && kill "$program" 2>/dev/null; kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")

# A clean login's environment: the demo database is made in root's home.
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" $command &
program=$!
frame=
for _ in $(seq 300); do
  frame=$(xdotool search --onlyvisible --name '^Zelm - Daten$' 2>/dev/null | head -1) && [[ -n $frame ]] && break
  kill -0 "$program" 2>/dev/null || fail "the program ended before its frame showed"
  sleep 0.2
done
[[ -n $frame ]] || fail "no frame within a minute"
! xdotool search --onlyvisible --name '^Zelmdaten$' >/dev/null 2>&1 || fail "an error box at start-up"
[[ -f "$root/root/.local/share/ZelmDaten/QRN Reports.sqlite" ]] || fail "no demo database made"

xdotool windowfocus --sync "$frame"
xdotool key --delay 100 alt+d b
for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program" 2>/dev/null && fail "still running after Alt+D, B"
status=0
wait "$program" || status=$?
program=
[[ $status -eq 0 ]] || fail "the program ended with exit code $status"
echo "package check: installed, started from the menu entry's command and ended with exit code 0"
