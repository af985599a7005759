#!/usr/bin/env bash
# Feeds report lines, as a sanitizer prints them with symbolize=0, through
# the filter of the virtual display's runner, with frames in a program built
# with debug information: its frames are named as the sanitizer names them,
# and everything else passes unchanged and without waiting; the runner keeps
# the command's exit status and its standard output.
#
#   symbolize_sanitizer_frames_test.sh PROGRAM FUNCTION
set -uo pipefail

here=$(dirname "$0")
program=$1
function=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/symbolize-frames-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

filter() { python3 -I -S "$here/symbolize_sanitizer_frames.py"; }

# A return address inside the function, as a frame of its caller's would be.
start=$(nm -C "$program" | awk -v f="$function" 'index($0, f) { print $1; exit }')
[ -n "$start" ] || fail "$function is not in $program"
offset=$(printf '0x%x' $((0x$start + 1)))
named=$(addr2line -f -C -e "$program" "$offset" | head -1)
place=$(addr2line -e "$program" "$offset" | sed 's/ (discriminator [0-9]*)$//')
case "$named $place" in
  *"$function"*.cpp:[0-9]*) ;;
  *) fail "addr2line does not name $offset: $named $place" ;;
esac

# Input line, then the line expected out.
cases=(
  "    #1 0x55d0c1e2f256  ($program+$offset)"
  "    #1 0x55d0c1e2f256 in $named $place"
  "SUMMARY: AddressSanitizer: heap-use-after-free ($program+$offset) "
  "SUMMARY: AddressSanitizer: heap-use-after-free $place in $named"
  "    #2 0x7f00  ($work/gone.so+0x1256)"
  "    #2 0x7f00  ($work/gone.so+0x1256)"
  "    #3 0x7f00  ($program+0x0)"
  "    #3 0x7f00  ($program+0x0)"
  "[ RUN      ] Suite.Test #1 0x1 ($program+$offset)"
  "[ RUN      ] Suite.Test #1 0x1 ($program+$offset)"
  ""
  ""
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  got=$(printf '%s\n' "${cases[i]}" | filter)
  [ "$got" = "${cases[i + 1]}" ] || fail "'${cases[i]}' came out as '$got', not '${cases[i + 1]}'"
done

# Frames inlined into a frame are numbered as the sanitizer numbers them,
# shifting the frames below, until the next stack starts at #0; an
# addr2line that answers from a table stands in for a program inlined so.
mkdir "$work/bin"
cat >"$work/bin/addr2line" <<'ANSWERS'
#!/usr/bin/env bash
while read -r address; do
  echo "$address"
  case $address in
    0x10) printf 'inner\nf.cpp:3\nouter\nf.cpp:9 (discriminator 2)\n' ;;
    0x20) printf 'plain\nf.cpp:20\n' ;;
    *) printf '??\n??:0\n' ;;
  esac
done
ANSWERS
chmod +x "$work/bin/addr2line"
touch "$work/module"
got=$(printf '%s\n' "    #0 0x1  ($work/module+0x10)" "    #1 0x2  ($work/module+0x20)" "    #0 0x3  ($work/module+0x20)" |
  PATH="$work/bin:$PATH" filter)
expected=$(printf '%s\n' "    #0 0x1 in inner f.cpp:3" "    #1 0x1 in outer f.cpp:9" "    #2 0x2 in plain f.cpp:20" \
  "    #0 0x3 in plain f.cpp:20")
[ "$got" = "$expected" ] || fail "inlined frames came out as: $got"

# The last line, without its end, and bytes that are not text.
printf 'last line\xff' | filter >"$work/out"
[ "$(od -An -c "$work/out" | tr -d ' \n')" = "lastline377" ] || fail "the unended last line changed: $(od -An -c "$work/out")"

# An unfinished line goes out while its writer still waits: the writer
# ends the line only once the test has seen its start, or after a minute.
mkfifo "$work/go"
exec 7<>"$work/go"
{ printf 'Running '; read -r -t 60 _ <"$work/go"; printf 'on\n'; } | filter >"$work/unfinished" &
for _ in $(seq 600); do
  [ "$(cat "$work/unfinished")" = "Running " ] && break
  sleep 0.1
done
seen=$(cat "$work/unfinished")
echo >&7
wait
exec 7>&-
[ "$seen" = "Running " ] || fail "an unfinished line waited for its end: '$seen'"
[ "$(cat "$work/unfinished")" = "Running on" ] || fail "the finished line is '$(cat "$work/unfinished")'"

# Through the runner: the error output is filtered, the standard output is
# not, and the exit status is the command's.
if command -v Xvfb >/dev/null && command -v xauth >/dev/null; then
  bash "$here/run_in_virtual_display.sh" sh -c \
    "printf '%s\n' '    #1 0x1  ($program+$offset)' >&2; printf '%s\n' '#1 0x1  ($program+$offset)'; exit 7" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" -eq 7 ] || fail "the runner exited with $status, not 7"
  [ "$(cat "$work/stderr")" = "    #1 0x1 in $named $place" ] || fail "the runner's error output: $(cat "$work/stderr")"
  [ "$(cat "$work/stdout")" = "#1 0x1  ($program+$offset)" ] || fail "the runner's standard output: $(cat "$work/stdout")"
fi

echo "symbolize_sanitizer_frames: all cases pass"
