# The hooks of Plinket's zsh integration, read by the .zshenv beside it.

typeset -g _plinket_features=",${PLINKET_SHELL_FEATURES-},"
typeset -g _plinket_ran=""
# The marks and titles go to the terminal itself, never to standard output,
# which the user may have sent elsewhere (exec >file). A shell without a
# controlling terminal has no terminal to mark.
typeset -g _plinket_tty=/dev/null
{ : >>/dev/tty } 2>/dev/null && _plinket_tty=/dev/tty

_plinket_urlencode() {
  emulate -L zsh
  local LC_ALL=C text="$1" out="" c n i
  for (( i = 1; i <= ${#text}; i++ )); do
    c="${text[i]}"
    if [[ "$c" == [a-zA-Z0-9/._~-] ]]; then
      out+="$c"
    else
      printf -v n '%d' "'$c"; (( n < 0 )) && (( n += 256 ))
      printf -v c '%%%02X' "$n"; out+="$c"
    fi
  done
  REPLY="$out"
}

_plinket_title() {
  builtin print -rn -- $'\e]2;'"${1//[[:cntrl:]]/}"$'\a'
}

_plinket_precmd() {
  local ret=$? ran="$_plinket_ran" REPLY
  _plinket_ran=""
  _plinket_urlencode "$PWD"
  # In the prompt itself, so that a prompt zle draws again (after a
  # resize) is marked again.
  [[ "$PS1" == *'133;A'* ]] || PS1=$'%{\e]133;A\a%}'"$PS1"
  [[ "$PS1" == *'133;B'* ]] || PS1="$PS1"$'%{\e]133;B\a%}'
  {
    [[ -n "$ran" ]] && builtin printf '\e]133;D;%s\a' "$ret"
    builtin printf '\e]7;file://%s%s\a' "$HOST" "$REPLY"
    [[ "$_plinket_features" == *,title,* ]] && _plinket_title "${(%):-%~}"
    [[ "$_plinket_features" == *,cursor:blink,* ]] && builtin printf '\e[5 q'
    [[ "$_plinket_features" == *,cursor:steady,* ]] && builtin printf '\e[6 q'
  } >>"$_plinket_tty"
  return ret
}

_plinket_preexec() {
  _plinket_ran=1
  {
    [[ "$_plinket_features" == *,cursor:* ]] && builtin printf '\e[0 q'
    [[ "$_plinket_features" == *,title,* ]] && _plinket_title "$1"
    builtin printf '\e]133;C\a'
  } >>"$_plinket_tty"
}

# At the first prompt, after the user's files have set their own hooks, ours
# go last so that they see the prompt the user's hooks made.
_plinket_bootstrap() {
  precmd_functions=(${precmd_functions:#_plinket_bootstrap} _plinket_precmd)
  preexec_functions+=(_plinket_preexec)
  unfunction _plinket_bootstrap
  _plinket_precmd
}
precmd_functions+=(_plinket_bootstrap)

if [[ "$_plinket_features" == *,path,* && -n "${PLINKET_BIN_DIR-}" ]]; then
  _plinket_path_check() {
    [[ ":$PATH:" == *":$PLINKET_BIN_DIR:"* ]] || builtin export PATH="${PATH:+$PATH:}$PLINKET_BIN_DIR"
    precmd_functions=(${precmd_functions:#_plinket_path_check})
    unfunction _plinket_path_check
  }
  precmd_functions=(_plinket_path_check $precmd_functions)
fi

if [[ "$_plinket_features" == *,sudo,* ]]; then
  sudo() {
    if [[ -n "${TERMINFO-}" ]]; then
      command sudo --preserve-env=TERMINFO "$@"
    else
      command sudo "$@"
    fi
  }
fi

if [[ "$_plinket_features" == *,ssh-env,* || "$_plinket_features" == *,ssh-terminfo,* ]]; then
  # +ssh finds where the arguments lead and keeps the user's remote command
  # out of the installation, which a wrapper of its own could not.
  ssh() {
    emulate -L zsh
    local terminfo=false env=false
    [[ "$_plinket_features" == *,ssh-terminfo,* && "$TERM" == xterm-plinket ]] && terminfo=true
    [[ "$_plinket_features" == *,ssh-env,* ]] && env=true
    if [[ -x "${PLINKET_BIN_DIR-}/plinket" ]]; then
      "$PLINKET_BIN_DIR/plinket" +ssh --terminfo="$terminfo" --forward-env="$env" -- "$@"
    else
      TERM=xterm-256color command ssh "$@"
    fi
  }
fi

# A host with reports of its own names a zsh file of them here; it is read
# last, and nested shells do not read it again.
if [[ -n "${PLINKET_ZSH_HOST_FILE-}" ]]; then
  builtin typeset _plinket_file="$PLINKET_ZSH_HOST_FILE"
  builtin unset PLINKET_ZSH_HOST_FILE
  [[ ! -r "$_plinket_file" ]] || builtin source -- "$_plinket_file"
  builtin unset _plinket_file
fi
