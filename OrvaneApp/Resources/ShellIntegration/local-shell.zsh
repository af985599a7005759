# Orvane's reports from a local zsh, read by the engine's zsh integration
# once its own hooks are in place. At every prompt the shell announces
# itself (OSC 3008, as a local shell of Orvane's, with its directory), and
# each command line it runs, with its exit status when it ends, so that the
# terminal can name the command in its job rows and notifications.

typeset -g _orvane_nonce="" _orvane_state=""
typeset -gi _orvane_sequence=0
() {
  local part i
  for i in 1 2 3 4 5 6 7 8; do
    builtin printf -v part '%04x' $RANDOM
    _orvane_nonce+="$part"
  done
}

# Appends one key=value field to REPLY; ";" and "\" are the report's own
# separators, and a value with control characters would end the report.
# Orvane ignores a whole report over 4095 bytes: a long value is left out.
_orvane_field() {
  emulate -L zsh
  [[ -z "$2" || "$2" == *[[:cntrl:]]* ]] && return 0
  local LC_ALL=C value="${2//\\/\\x5c}"
  value="${value//;/\\x3b}"
  (( ${#value} > 1200 )) || REPLY+=";$1=$value"
}

# The reports go to the terminal itself, never to standard output.
typeset -g _orvane_tty=/dev/null
{ : >>/dev/tty } 2>/dev/null && _orvane_tty=/dev/tty
_orvane_report() { builtin printf '\e]3008;%s\e\\' "$1" >>"$_orvane_tty"; }

_orvane_precmd() {
  local ret=$? REPLY
  if [[ "$_orvane_state" == running ]]; then
    _orvane_report "end=orvane1-c-$_orvane_nonce-$_orvane_sequence;status=$ret"
  fi
  _orvane_state=""
  REPLY="start=orvane1-l-$_orvane_nonce;type=shell"
  _orvane_field cwd "$PWD"
  _orvane_report "$REPLY"
  return ret
}

_orvane_preexec() {
  local REPLY
  _orvane_state=running
  (( _orvane_sequence++ ))
  REPLY="start=orvane1-c-$_orvane_nonce-$_orvane_sequence;type=command"
  _orvane_field cmdline "$1"
  _orvane_field cwd "$PWD"
  _orvane_report "$REPLY"
}

_orvane_exit() { _orvane_report "end=orvane1-l-$_orvane_nonce"; }

precmd_functions+=(_orvane_precmd)
preexec_functions+=(_orvane_preexec)
zshexit_functions+=(_orvane_exit)
