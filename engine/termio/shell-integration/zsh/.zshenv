# Plinket's zsh integration. The engine points ZDOTDIR here, so zsh reads this
# file first: it puts the user's ZDOTDIR back (zsh then reads the user's own
# start-up files from it), reads the user's .zshenv, and for an interactive
# shell installs the hooks that mark prompts, commands and the directory.

if [[ -n "${PLINKET_ZSH_ZDOTDIR+X}" ]]; then
  builtin export ZDOTDIR="$PLINKET_ZSH_ZDOTDIR"
  builtin unset PLINKET_ZSH_ZDOTDIR
else
  builtin unset ZDOTDIR
fi

{
  builtin typeset _plinket_file="${ZDOTDIR-$HOME}/.zshenv"
  [[ ! -r "$_plinket_file" ]] || builtin source -- "$_plinket_file"
} always {
  if [[ -o interactive ]]; then
    _plinket_file="${${(%):-%x}:A:h}/plinket-integration.zsh"
    [[ ! -r "$_plinket_file" ]] || builtin source -- "$_plinket_file"
  fi
  builtin unset _plinket_file
}
