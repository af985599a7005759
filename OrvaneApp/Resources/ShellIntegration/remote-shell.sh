# Orvane's shell integration for the shell of an SSH session. An SSH
# session runs this on the host as its command: it makes a private drop
# folder for uploads and starts the user's shell. Bash then reports itself
# at every prompt (OSC 3008, as a remote shell of Orvane's, with its user,
# host, directory and drop folder) and each command line it runs, so that
# the terminal at the other end knows when the shell is idle and where
# uploads, drops and links go. A user whose shell is not bash gets it
# without the reports. Its text is the command (ssh -t HOST "$(cat this)"),
# or, copied to the host, it is named by the host's RemoteCommand (with
# RequestTTY) as "sh" and its path.
case "${SHELL##*/}" in
  bash) orvane_rc=$(mktemp "${TMPDIR:-/tmp}/orvane-rc.XXXXXXXX") || exec "$SHELL" -l ;;
  *) exec "${SHELL:-/bin/sh}" -l ;;
esac
orvane_drop=$(mktemp -d "${TMPDIR:-/tmp}/orvane-drop.XXXXXXXX") || orvane_drop=
cat >"$orvane_rc" <<'ORVANE_RC'
builtin unset ENV
command rm -f -- "$ORVANE_RC"
builtin unset ORVANE_RC
# The start-up files a login shell reads, since ssh starts none here.
[[ -r /etc/profile ]] && builtin source /etc/profile
for _orvane_file in ~/.bash_profile ~/.bash_login ~/.profile; do
  if [[ -r "$_orvane_file" ]]; then builtin source "$_orvane_file"; break; fi
done
builtin unset _orvane_file

_orvane_nonce=$(command od -An -N16 -tx1 /dev/urandom | command tr -d ' \n')
_orvane_sequence=0
_orvane_state=prompt

# Appends one key=value field to REPLY; ";" and "\" are the report's own
# separators, and a value with control characters would end the report.
# Orvane ignores a whole report over 4095 bytes: a long value is left out.
_orvane_field() {
  [[ -z "$2" || "$2" == *[[:cntrl:]]* ]] && builtin return 0
  builtin local LC_ALL=C value="${2//'\'/'\x5c'}"
  value="${value//';'/'\x3b'}"
  ((${#value} > 1200)) || REPLY+=";$1=$value"
}

# The reports go to the terminal itself, never to standard output: the
# DEBUG trap runs inside a compound command after its redirections, so that
# `{ ...; } >file` would get them in the file.
_orvane_tty=/dev/null
{ : >/dev/tty; } 2>/dev/null && _orvane_tty=/dev/tty
_orvane_report() { builtin printf '\e]3008;%s\e\\' "$1" >"$_orvane_tty"; }

_orvane_shell() {
  REPLY="start=orvane1-r-$_orvane_nonce;type=shell"
  _orvane_field user "${USER:-$(command id -un)}"
  _orvane_field hostname "${HOSTNAME:-$(command hostname)}"
  _orvane_field cwd "$PWD"
  _orvane_field orvanedrop "$ORVANE_DROP"
  _orvane_report "$REPLY"
}

_orvane_prompt() {
  builtin local status=$?
  if [[ "$_orvane_state" == running ]]; then
    _orvane_report "end=orvane1-c-$_orvane_nonce-$_orvane_sequence;status=$status"
  fi
  _orvane_state=prompt
  builtin local REPLY
  _orvane_shell
  builtin return "$status"
}
_orvane_prompt_end() {
  builtin local status=$?
  _orvane_state=idle
  builtin return "$status"
}

# Runs before each command through the DEBUG trap, once per command line.
_orvane_preexec() {
  [[ "$_orvane_state" != idle || -n "${COMP_LINE-}" ]] && builtin return 0
  [[ "$BASH_COMMAND" == _orvane_* ]] && builtin return 0
  _orvane_state=running
  ((_orvane_sequence++))
  builtin local REPLY line
  line="$(HISTTIMEFORMAT= builtin history 1 2>/dev/null)"
  line="${line#*[0-9]  }"
  REPLY="start=orvane1-c-$_orvane_nonce-$_orvane_sequence;type=command"
  _orvane_field cmdline "${line:-$BASH_COMMAND}"
  _orvane_field cwd "$PWD"
  _orvane_report "$REPLY"
}

_orvane_exit() {
  _orvane_report "end=orvane1-r-$_orvane_nonce"
  [[ -n "$ORVANE_DROP" ]] && command rm -rf -- "$ORVANE_DROP"
}

if [[ "$(builtin declare -p PROMPT_COMMAND 2>/dev/null)" == "declare -a"* ]]; then
  PROMPT_COMMAND=(_orvane_prompt "${PROMPT_COMMAND[@]}" _orvane_prompt_end)
else
  # A list of the user's own may end in a separator already.
  _orvane_commands="${PROMPT_COMMAND-}"
  while [[ "$_orvane_commands" == *[\;[:space:]] ]]; do _orvane_commands="${_orvane_commands%?}"; done
  PROMPT_COMMAND="_orvane_prompt${_orvane_commands:+; $_orvane_commands}; _orvane_prompt_end"
  builtin unset _orvane_commands
fi
builtin trap '_orvane_preexec' DEBUG
builtin trap '_orvane_exit' EXIT
ORVANE_RC
ORVANE_DROP=$orvane_drop ORVANE_RC=$orvane_rc
export ORVANE_DROP ORVANE_RC
exec "$SHELL" --rcfile "$orvane_rc" -i
