# Plinket's fish integration, found through XDG_DATA_DIRS. It takes the
# integration directory out of XDG_DATA_DIRS again and marks prompts,
# commands and the working directory for the terminal.

status is-interactive; or exit 0

if set -q PLINKET_SHELL_INTEGRATION_XDG_DIR
    if set -q XDG_DATA_DIRS
        set --local dirs (string split -- : $XDG_DATA_DIRS)
        set --local kept (string match --invert --entire -- $PLINKET_SHELL_INTEGRATION_XDG_DIR $dirs)
        if test (count $kept) -gt 0
            set --global --export XDG_DATA_DIRS (string join -- : $kept)
        else
            set --erase XDG_DATA_DIRS
        end
    end
    set --erase PLINKET_SHELL_INTEGRATION_XDG_DIR
end

set --global _plinket_features (string split -- , $PLINKET_SHELL_FEATURES)

function _plinket_has --argument-names feature
    contains -- $feature $_plinket_features
end

function _plinket_title
    printf '\e]2;%s\a' (string join -- ' ' $argv | string replace --all --regex -- '[[:cntrl:]]' '')
end

# fish writes its own title at each prompt; ours replaces it.
if _plinket_has title
    function fish_title
    end
end

function _plinket_prompt --on-event fish_prompt
    if set -q _plinket_status
        printf '\e]133;D;%s\a' $_plinket_status
        set --erase _plinket_status
    end
    printf '\e]7;file://%s%s\a' $hostname (string escape --style=url -- $PWD)
    _plinket_has title; and _plinket_title (prompt_pwd)
    _plinket_has cursor:blink; and printf '\e[5 q'
    _plinket_has cursor:steady; and printf '\e[6 q'
    # Once, after the user's files: the prompt itself is marked, so that a
    # prompt fish draws again (after a resize) is marked again.
    if not functions --query _plinket_user_prompt
        functions --copy fish_prompt _plinket_user_prompt
        function fish_prompt
            printf '\e]133;A\a'
            _plinket_user_prompt
            printf '\e]133;B\a'
        end
    end
end

function _plinket_preexec --on-event fish_preexec
    _plinket_has cursor:blink; or _plinket_has cursor:steady; and printf '\e[0 q'
    _plinket_has title; and _plinket_title $argv
    printf '\e]133;C\a'
end

function _plinket_postexec --on-event fish_postexec
    set --global _plinket_status $status
end

if _plinket_has path; and set -q PLINKET_BIN_DIR
    function _plinket_path_check --on-event fish_prompt
        contains -- $PLINKET_BIN_DIR $PATH; or set --global --export --append PATH $PLINKET_BIN_DIR
        functions --erase _plinket_path_check
    end
end

if _plinket_has sudo
    function sudo --wraps sudo
        if set -q TERMINFO
            command sudo --preserve-env=TERMINFO $argv
        else
            command sudo $argv
        end
    end
end

if _plinket_has ssh-env; or _plinket_has ssh-terminfo
    # +ssh finds where the arguments lead and keeps the user's remote command
    # out of the installation, which a wrapper of its own could not.
    function ssh --wraps ssh
        set --local terminfo false
        set --local env false
        _plinket_has ssh-terminfo; and test "$TERM" = xterm-plinket; and set terminfo true
        _plinket_has ssh-env; and set env true
        if test -n "$PLINKET_BIN_DIR"; and test -x "$PLINKET_BIN_DIR/plinket"
            "$PLINKET_BIN_DIR/plinket" +ssh --terminfo=$terminfo --forward-env=$env -- $argv
        else
            TERM=xterm-256color command ssh $argv
        end
    end
end

# A host with reports of its own names a fish file of them here; it is read
# last, and nested shells do not read it again.
if set -q PLINKET_FISH_HOST_FILE
    set --local file $PLINKET_FISH_HOST_FILE
    set --erase PLINKET_FISH_HOST_FILE
    test -r "$file"; and source $file
end
