# Plinket's bash integration. The engine starts bash in POSIX mode with ENV
# naming this file, so that an interactive shell reads it first; it leaves
# POSIX mode, reads the start-up files bash would have read, and then marks
# prompts, commands and the working directory for the terminal.

if [[ "$-" != *i* ]]; then builtin return; fi
builtin set +o posix

if [[ -n "${PLINKET_BASH_ENV+x}" ]]; then
  builtin export ENV="$PLINKET_BASH_ENV"
else
  builtin unset ENV
fi
_plinket_inject="${PLINKET_BASH_INJECT-}"
_plinket_rcfile="${PLINKET_BASH_RCFILE-}"
builtin unset PLINKET_BASH_ENV PLINKET_BASH_INJECT PLINKET_BASH_RCFILE
if [[ -n "${PLINKET_BASH_UNEXPORT_HISTFILE-}" ]]; then
  builtin export -n HISTFILE
  builtin unset PLINKET_BASH_UNEXPORT_HISTFILE
fi

if builtin shopt -q login_shell; then
  if [[ " $_plinket_inject " != *" --noprofile "* ]]; then
    [[ -r /etc/profile ]] && builtin source /etc/profile
    for _plinket_file in ~/.bash_profile ~/.bash_login ~/.profile; do
      if [[ -r "$_plinket_file" ]]; then builtin source "$_plinket_file"; break; fi
    done
  fi
elif [[ " $_plinket_inject " != *" --norc "* ]]; then
  if [[ -n "$_plinket_rcfile" ]]; then
    [[ "$_plinket_rcfile" == "~/"* ]] && _plinket_rcfile="$HOME/${_plinket_rcfile#\~/}"
    [[ -r "$_plinket_rcfile" ]] && builtin source "$_plinket_rcfile"
  else
    [[ -r /etc/bash.bashrc ]] && builtin source /etc/bash.bashrc
    [[ -r ~/.bashrc ]] && builtin source ~/.bashrc
  fi
fi
builtin unset _plinket_inject _plinket_rcfile _plinket_file

_plinket_features=",${PLINKET_SHELL_FEATURES-},"

if [[ "$_plinket_features" == *,path,* && -n "${PLINKET_BIN_DIR-}" && ":$PATH:" != *":$PLINKET_BIN_DIR:"* ]]; then
  builtin export PATH="${PATH:+$PATH:}$PLINKET_BIN_DIR"
fi

# Percent-encodes $1 into REPLY, byte by byte.
_plinket_urlencode() {
  builtin local LC_ALL=C text="$1" out="" c n i
  for ((i = 0; i < ${#text}; i++)); do
    c="${text:i:1}"
    case "$c" in
      [a-zA-Z0-9/._~-]) out+="$c" ;;
      *) builtin printf -v n '%d' "'$c"; ((n < 0)) && ((n += 256)); builtin printf -v c '%%%02X' "$n"; out+="$c" ;;
    esac
  done
  REPLY="$out"
}

# The marks and titles go to the terminal itself, never to standard output:
# the DEBUG trap runs inside a compound command after its redirections, so
# that `{ ...; } >file` would get them in the file. A shell without a
# controlling terminal has no terminal to mark.
_plinket_tty=/dev/null
{ : >/dev/tty; } 2>/dev/null && _plinket_tty=/dev/tty

_plinket_title() {
  builtin local text="${1//[[:cntrl:]]/}"
  builtin printf '\e]2;%s\a' "$text"
}

# "prompt" while the prompt hooks run, so that the DEBUG trap ignores the
# user's hooks; cleared by the last hook.
_plinket_ran=prompt
# Set once the command line has been marked as running.
_plinket_started=""
# Bash prints PS0 before it runs any command line, also one that the DEBUG
# trap never sees, such as a subshell "(cd src && make)". The subscript
# sets the flag in this shell and expands to nothing.
_plinket_ps0='\e]133;C\a${_plinket_none[_plinket_started=1]-}'
_plinket_prompt() {
  builtin local status=$?
  builtin local started="$_plinket_started" REPLY
  _plinket_ran=prompt
  _plinket_started=""
  _plinket_urlencode "$PWD"
  {
    if [[ -n "$started" ]]; then builtin printf '\e]133;D;%s\a' "$status"; fi
    builtin printf '\e]7;file://%s%s\a' "$HOSTNAME" "$REPLY"
    if [[ "$_plinket_features" == *,title,* ]]; then _plinket_title "${PWD/#$HOME/\~}"; fi
    if [[ "$_plinket_features" == *,cursor:blink,* ]]; then builtin printf '\e[5 q'; fi
    if [[ "$_plinket_features" == *,cursor:steady,* ]]; then builtin printf '\e[6 q'; fi
  } >"$_plinket_tty"
  if [[ "${PS0-}" != *'133;C'* ]]; then PS0="${PS0-}$_plinket_ps0"; fi
  return "$status"
}
# Marks the prompt after the user's hooks, which may set PS1 anew. After a
# resize bash draws again only the last line of a prompt of several lines:
# the terminal is told to clear only that line, keeping the lines above.
_plinket_mark_prompt() {
  [[ "$PS1" == *'133;A'* ]] && return
  builtin local redraw=1
  if [[ "$PS1" == *$'\n'* || "$PS1" == *'\n'* ]]; then redraw=last; fi
  PS1='\[\e]133;A;redraw='"$redraw"'\a\]'"$PS1"'\[\e]133;B\a\]'
}
_plinket_prompt_end() {
  builtin local status=$?
  _plinket_mark_prompt
  _plinket_ran=""
  # The number the history gives the next line it keeps.
  _plinket_histcmd=$HISTCMD
  return "$status"
}

# Runs before each command through the DEBUG trap, once per command line.
_plinket_preexec() {
  [[ -n "$_plinket_ran" || -n "${COMP_LINE-}" ]] && return
  [[ "$BASH_COMMAND" == _plinket_* ]] && return
  _plinket_ran=1
  {
    if [[ "$_plinket_features" == *,cursor:* ]]; then builtin printf '\e[0 q'; fi
    if [[ "$_plinket_features" == *,title,* ]]; then
      builtin local line number
      line="$(HISTTIMEFORMAT='' builtin history 1 2>/dev/null)"
      number="${line#"${line%%[0-9]*}"}"
      number="${number%%[!0-9]*}"
      line="${line#*[0-9]  }"
      # A line the history left out (after a blank, or a repeat) is not its
      # last entry; the command itself names it then.
      if [[ "$number" != "${_plinket_histcmd-}" ]]; then line=""; fi
      _plinket_title "${line:-$BASH_COMMAND}"
    fi
    # A bash without PS0 (before 4.4) has only this hook to mark the line.
    if [[ -z "$_plinket_started" ]]; then builtin printf '\e]133;C\a'; fi
  } >"$_plinket_tty"
  _plinket_started=1
}

if [[ "$(builtin declare -p PROMPT_COMMAND 2>/dev/null)" == "declare -a"* ]]; then
  PROMPT_COMMAND=(_plinket_prompt "${PROMPT_COMMAND[@]}" _plinket_prompt_end)
else
  # A user's list may end in a separator already, and "; ;" is a syntax error.
  _plinket_commands="${PROMPT_COMMAND-}"
  while [[ "$_plinket_commands" == *[\;[:space:]] ]]; do _plinket_commands="${_plinket_commands%?}"; done
  PROMPT_COMMAND="_plinket_prompt${_plinket_commands:+; $_plinket_commands}; _plinket_prompt_end"
  builtin unset _plinket_commands
fi
builtin trap '_plinket_preexec' DEBUG

if [[ "$_plinket_features" == *,sudo,* ]]; then
  sudo() {
    if [[ -n "${TERMINFO-}" ]]; then
      builtin command sudo --preserve-env=TERMINFO "$@"
    else
      builtin command sudo "$@"
    fi
  }
fi

if [[ "$_plinket_features" == *,ssh-env,* || "$_plinket_features" == *,ssh-terminfo,* ]]; then
  # +ssh finds where the arguments lead and keeps the user's remote command
  # out of the installation, which a wrapper of its own could not.
  ssh() {
    builtin local terminfo=false env=false
    [[ "$_plinket_features" == *,ssh-terminfo,* && "$TERM" == xterm-plinket ]] && terminfo=true
    [[ "$_plinket_features" == *,ssh-env,* ]] && env=true
    if [[ -x "${PLINKET_BIN_DIR-}/plinket" ]]; then
      "$PLINKET_BIN_DIR/plinket" +ssh --terminfo="$terminfo" --forward-env="$env" -- "$@"
    else
      TERM=xterm-256color builtin command ssh "$@"
    fi
  }
fi

# A host with reports of its own names a bash file of them here; it is read
# last, once the marks are in place, and nested shells do not read it again.
if [[ -n "${PLINKET_BASH_HOST_FILE-}" ]]; then
  _plinket_file="$PLINKET_BASH_HOST_FILE"
  builtin unset PLINKET_BASH_HOST_FILE
  [[ -r "$_plinket_file" ]] && builtin source "$_plinket_file"
  builtin unset _plinket_file
fi
