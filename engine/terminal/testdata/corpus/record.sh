#!/bin/bash
# Records the corpus fixtures: each program runs under script(1) in an
# 80x24 pseudo-terminal with a clean environment, fed scripted keystrokes,
# and its output is kept byte for byte (without script's own header and
# footer lines). Run from anywhere; writes next to this file.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Keystrokes one at a time, as a person types.
type_keys() {
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do
    printf '%s' "${text:i:1}"
    sleep 0.02
  done
}

# record NAME COMMAND: stdin is the keystrokes.
record() {
  local name="$1" command="$2"
  local log="$work/$name.log"
  script -q -E always -O "$log" -c "stty cols 80 rows 24; cd '$work/home'; exec env -i \
    TERM=xterm-256color LANG=C.UTF-8 HOME='$work/home' PATH=/usr/bin:/bin $command" >/dev/null
  # Drop the "Script started" line, the "Script done" line and the newline
  # script puts before it.
  sed '1d;$d' "$log" | head -c -1 >"$here/$name.bin"
}

mkdir -p "$work/home"/{src,docs,build}
cd "$work/home"
printf '# demo\n' >README.md
printf 'notes\n' >notes.txt
printf '#!/bin/sh\necho run\n' >run.sh && chmod +x run.sh
: >archive.tar.gz
: >photo.png
ln -s notes.txt latest
ln -s missing dangling
printf 'int main(void) {\n}\n' >src/main.c
: >src/util.c

{
  sleep 0.5
  type_keys $'echo hello world\r'
  sleep 0.3
  type_keys $'printf \'\\e[31mred\\e[0m \\e[1;4mbold underline\\e[0m\\n\'\r'
  sleep 0.3
  type_keys $'for i in 1 2 3; do echo "line $i"; done\r'
  sleep 0.3
  type_keys $'cd nowhere\r'
  sleep 0.3
  type_keys $'exit\r'
} | record shell "PS1='\\[\\e[1;32m\\]user@demo\\[\\e[0m\\]:\\[\\e[1;34m\\]~\\[\\e[0m\\]\\$ ' bash --norc --noprofile -i"

record ls "sh -c 'ls --color=auto; ls --color=auto -a src'" </dev/null

{
  sleep 0.8
  type_keys 'jO'
  type_keys $'  return 0;\e'
  sleep 0.3
  type_keys $':w\r'
  sleep 0.3
  type_keys $':q\r'
} | record vim "vim -u NONE -N -i NONE -c 'syntax on' -c 'set number ruler' src/main.c"

# Its own process namespace, so the list holds top alone.
{
  sleep 1.5
  type_keys 'q'
} | record top "unshare --pid --fork --mount-proc top -d 0.5"

wc -c "$here"/*.bin
