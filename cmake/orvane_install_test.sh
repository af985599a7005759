#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and checks it as a desktop
# and a terminal read it: the tree is the stage's, the desktop entries and
# the AppStream data validate, the terminfo entry reads, the programs find
# their resources from where they are installed, and the window carries the
# application's identity.
#
#   orvane_install_test.sh BUILD_DIR STAGE_DIR [SESSION_BUS_COMMAND...]
set -uo pipefail

build=$1
stage=$2
shift 2
bus=("$@")
[ ${#bus[@]} -gt 0 ] || bus=(dbus-run-session)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "FAIL: $1 is missing; scripts/setup installs it"; exit 1; }
}
need desktop-file-validate
need appstreamcli
need infocmp

prefix="$work/prefix with space"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Every path of the stage and nothing else, with the same kind (file, link,
# folder) and, for links, the same target.
listing() {
  (cd "$1" && find . -mindepth 1 -printf '%y %p %l\n' | LC_ALL=C sort)
}
if ! diff <(listing "$stage") <(listing "$prefix") >"$work/tree.diff"; then
  fail "the installed tree differs from the stage:"
  cat "$work/tree.diff"
fi

# Desktop entries: valid, and starting the installed programs.
app_entry="$prefix/share/applications/dev.orvane.Orvane.desktop"
tile_entry="$prefix/etc/xdg/autostart/dev.orvane.Orvane.DockTile.desktop"
for entry in "$app_entry" "$tile_entry"; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
  [ -z "$out" ] || fail "desktop-file-validate $entry warns: $out"
done
grep -qxF "Exec=\"$prefix/bin/orvane\" %U" "$app_entry" || fail "the application's entry does not start $prefix/bin/orvane"
grep -qxF "Exec=\"$prefix/bin/orvane\" --working-directory=home" "$app_entry" || fail "the New Window action does not start the installed application"
grep -qxF "Exec=\"$prefix/libexec/orvane/orvane-dock-tile\"" "$tile_entry" || fail "the autostart entry does not start the installed helper"
grep -qxF "StartupWMClass=dev.orvane.Orvane" "$app_entry" || fail "the entry names no window class"
[ -x "$prefix/bin/orvane" ] && [ -x "$prefix/bin/plinket" ] && [ -x "$prefix/bin/plinket-bench" ] && [ -x "$prefix/libexec/orvane/orvane-dock-tile" ] ||
  fail "a program is missing or not executable"
[ -f "$prefix/lib/orvane/orvane-webkit.so" ] || fail "the web views' module is missing"

out=$(appstreamcli validate --no-net "$prefix/share/metainfo/dev.orvane.Orvane.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"

# The icon at every size, each a PNG of that size.
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/dev.orvane.Orvane.png"
  header=$(od -An -tx1 -j0 -N24 "$icon" 2>/dev/null | tr -d ' \n')
  expected=$(printf '%08x%08x' "$size" "$size")
  [ "${header:0:16}" = 89504e470d0a1a0a ] && [ "${header:32:16}" = "$expected" ] ||
    fail "the ${size}x${size} icon is missing or not a ${size}x${size} PNG"
done

# The entry as terminfo readers find it: in share/terminfo, and through the
# TERMINFO the engine gives its programs.
infocmp -A "$prefix/share/terminfo" xterm-plinket >/dev/null 2>&1 || fail "infocmp -A share/terminfo xterm-plinket"
# Read whole before matching: with pipefail, grep -q leaving early can kill
# infocmp with SIGPIPE and fail the pipeline.
entry=$(TERMINFO="$prefix/share/orvane/terminfo" infocmp -x plinket 2>/dev/null)
grep -q 'Tc,' <<<"$entry" ||
  fail "the engine's TERMINFO folder does not give the entry with its extended capabilities"

# The manual pages where the engine's MANPATH leads, read by man without a
# complaint.
for page in man1/plinket.1 man5/plinket.5; do
  [ -f "$prefix/share/orvane/man/$page" ] || fail "the manual page $page is missing"
  if command -v groff >/dev/null; then
    out=$(groff -man -ww -z -Tutf8 "$prefix/share/orvane/man/$page" 2>&1)
    [ -z "$out" ] || fail "groff warns about $page: $out"
  fi
done

# The installed programs find their resources from where they are installed.
clean_env=(env -i "HOME=$work/home" "XDG_CONFIG_HOME=$work/home/config" "PATH=/usr/bin:/bin"
  "ASAN_OPTIONS=detect_leaks=0")
themes=$("${clean_env[@]}" "$prefix/bin/plinket" +list-themes --plain 2>&1)
count=$(grep -c ' (resources)$' <<<"$themes")
[ "$count" -eq 24 ] || fail "+list-themes --plain lists $count shipped themes: $themes"
grep -qx 'System Dark (resources)' <<<"$themes" || fail "the default dark theme is not shipped"
version=$("${clean_env[@]}" "$prefix/bin/orvane" +version 2>&1 </dev/null)
[[ $version == "Plinket "* ]] || fail "orvane +version does not answer: $version"

# DESTDIR puts the tree below it and keeps the prefix in the entries.
if DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >"$work/destdir.log" 2>&1; then
  grep -qxF 'Exec="/usr/bin/orvane" %U' "$work/dest/usr/share/applications/dev.orvane.Orvane.desktop" ||
    fail "with DESTDIR the entry does not start /usr/bin/orvane"
  [ -x "$work/dest/usr/bin/orvane" ] || fail "with DESTDIR the application is not below it"
else
  cat "$work/destdir.log"
  fail "cmake --install with DESTDIR"
fi

# The window, as the desktop sees it: its class and icon.
if command -v Xvfb >/dev/null && command -v xauth >/dev/null && command -v dbus-run-session >/dev/null && command -v xprop >/dev/null; then
  cat >"$work/window.sh" <<'EOF'
app=$1
out=$2
HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data" GDK_BACKEND=x11 \
  GSK_RENDERER=cairo ASAN_OPTIONS=detect_leaks=0 "$app" >"$out/app.log" 2>&1 &
pid=$!
for _ in $(seq 1 150); do
  for id in $(xwininfo -root -children 2>/dev/null | grep -o '^ *0x[0-9a-f]*'); do
    # GDK keeps an unmapped leader window of the same class beside it.
    [[ $(xwininfo -id "$id" 2>/dev/null) == *IsViewable* ]] || continue
    class=$(xprop -id "$id" WM_CLASS 2>/dev/null)
    if [[ $class == *dev.orvane.Orvane* ]]; then
      echo "$class" >"$out/class"
      # The icon comes when the window is realized, a moment after its class.
      for _ in $(seq 1 50); do
        xprop -id "$id" -notype _NET_WM_ICON 2>/dev/null | head -c 200 >"$out/icon"
        grep -q '_NET_WM_ICON = ' "$out/icon" && break
        sleep 0.1
      done
      kill "$pid"
      wait "$pid"
      exit 0
    fi
  done
  sleep 0.2
done
kill "$pid"
exit 1
EOF
  mkdir -p "$work/home"
  if bash "$(dirname "$0")/run_in_virtual_display.sh" "${bus[@]}" -- bash "$work/window.sh" "$prefix/bin/orvane" "$work"; then
    grep -qF 'WM_CLASS(STRING) = "Orvane", "dev.orvane.Orvane"' "$work/class" ||
      fail "the window's class is $(cat "$work/class")"
    grep -q '_NET_WM_ICON = ' "$work/icon" || fail "the window has no icon: $(cat "$work/icon")"
  else
    fail "no window of class dev.orvane.Orvane showed; the application said: $(cat "$work/app.log")"
  fi
else
  echo "The window check is skipped: Xvfb, xauth, dbus-run-session and xprop are needed."
fi

[ "$failures" -eq 0 ] || exit 1
echo "The installed tree is complete."
