# Orvane's reports from a local bash, read by the engine's bash integration
# once its own marks are in place. At every prompt the shell announces
# itself (OSC 3008, as a local shell of Orvane's, with its directory), and
# each command line it runs, with its exit status when it ends, so that the
# terminal can name the command in its job rows and notifications.

_orvane_nonce=""
for _orvane_part in 1 2 3 4; do
  builtin printf -v _orvane_part '%08x' "${SRANDOM:-$RANDOM$RANDOM}"
  _orvane_nonce+="${_orvane_part:0:8}"
done
builtin unset _orvane_part
_orvane_sequence=0
_orvane_state=""

# Appends one key=value field to REPLY; ";" and "\" are the report's own
# separators, and a value with control characters would end the report.
# Orvane ignores a whole report over 4095 bytes: a long value is left out.
_orvane_field() {
  [[ -z "$2" || "$2" == *[[:cntrl:]]* ]] && builtin return 0
  builtin local LC_ALL=C value="${2//'\'/'\x5c'}"
  value="${value//';'/'\x3b'}"
  ((${#value} > 1200)) || REPLY+=";$1=$value"
}

# The reports go to the terminal itself, never to standard output.
_orvane_tty=/dev/null
{ : >/dev/tty; } 2>/dev/null && _orvane_tty=/dev/tty
_orvane_report() { builtin printf '\e]3008;%s\e\\' "$1" >"$_orvane_tty"; }

_orvane_prompt() {
  builtin local status=$?
  if [[ "$_orvane_state" == running ]] || ((_orvane_ps0)); then
    _orvane_report "end=orvane1-c-$_orvane_nonce-$_orvane_sequence;status=$status"
  fi
  _orvane_state=""
  _orvane_ps0=0
  builtin local REPLY="start=orvane1-l-$_orvane_nonce;type=shell"
  _orvane_field cwd "$PWD"
  _orvane_report "$REPLY"
  # After the engine's part, so that the line's report follows its mark.
  if [[ "${PS0-}" != *_orvane_ps0_report* ]]; then PS0="${PS0-}$_orvane_ps0_part"; fi
  builtin return "$status"
}

# The command line just read, as the history keeps it; empty when the
# history left it out (after a blank, or a repeat).
_orvane_line() {
  builtin local line number
  line="$(HISTTIMEFORMAT='' builtin history 1 2>/dev/null)"
  number="${line#"${line%%[0-9]*}"}"
  number="${number%%[!0-9]*}"
  line="${line#*[0-9]  }"
  [[ "$number" != "${_plinket_histcmd-}" ]] && line=""
  REPLY="$line"
}

# The report of the current command line's start, in REPLY.
_orvane_command_start() {
  REPLY="start=orvane1-c-$_orvane_nonce-$_orvane_sequence;type=command"
  _orvane_field cmdline "$1"
  _orvane_field cwd "$PWD"
}

# Bash prints PS0 once it has read a command line and before it runs it,
# also a line the DEBUG trap never sees, such as a subshell
# "(cd src && make)". A line the history holds is reported from there: the
# subscript takes into this shell whether it is, the report is PS0's text.
_orvane_ps0=0
_orvane_ps0_ready() {
  builtin local REPLY
  _orvane_line
  if [[ -n "$REPLY" ]]; then builtin printf 1; else builtin printf 0; fi
}
_orvane_ps0_report() {
  ((_orvane_ps0)) || builtin return 0
  builtin local REPLY
  _orvane_line
  _orvane_command_start "$REPLY"
  builtin printf '\e]3008;%s\e\\' "$REPLY"
}
_orvane_ps0_part='${_orvane_none[(_orvane_ps0=$(_orvane_ps0_ready)) && (_orvane_sequence+=1)]-}$(_orvane_ps0_report)'

# Runs after the engine's own hook in the DEBUG trap: a command line starts
# when that hook has just marked one, whatever hooks the user adds.
_orvane_preexec() {
  [[ -z "$_orvane_before" && "$_plinket_ran" == 1 ]] || builtin return 0
  _orvane_state=running
  # PS0 has reported the line already.
  if ((_orvane_ps0)); then
    _orvane_ps0=0
    builtin return 0
  fi
  ((_orvane_sequence++))
  builtin local REPLY
  _orvane_line
  _orvane_command_start "${REPLY:-$BASH_COMMAND}"
  _orvane_report "$REPLY"
}

_orvane_exit() { _orvane_report "end=orvane1-l-$_orvane_nonce"; }

# After the engine's prompt hook, which leaves the exit status as it was
# and has already set its own state when the trap sees this one.
if [[ "$(builtin declare -p PROMPT_COMMAND 2>/dev/null)" == "declare -a"* ]]; then
  PROMPT_COMMAND=("${PROMPT_COMMAND[0]}" _orvane_prompt "${PROMPT_COMMAND[@]:1}")
else
  PROMPT_COMMAND="${PROMPT_COMMAND/#_plinket_prompt/_plinket_prompt; _orvane_prompt}"
fi
builtin trap '_orvane_before=$_plinket_ran; _plinket_preexec; _orvane_preexec' DEBUG
# A trap of the user's own is left alone.
[[ -z "$(builtin trap -p EXIT)" ]] && builtin trap '_orvane_exit' EXIT
