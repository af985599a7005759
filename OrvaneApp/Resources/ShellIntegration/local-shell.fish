# Orvane's reports from a local fish, read by the engine's fish integration
# once its own handlers are in place. At every prompt the shell announces
# itself (OSC 3008, as a local shell of Orvane's, with its directory), and
# each command line it runs, with its exit status when it ends, so that the
# terminal can name the command in its job rows and notifications.

set --global _orvane_nonce (for i in 1 2 3 4 5 6 7 8; printf '%04x' (random 0 65535); end | string join '')
set --global _orvane_sequence 0

# The report with one key=value field more; ";" and "\" are the report's
# own separators, and a value with control characters would end the
# report. Orvane ignores a whole report over 4095 bytes: a long value is
# left out.
function _orvane_field --argument-names report key value
    if test -z "$value"; or string match --quiet --regex -- '[[:cntrl:]]' $value
        or test (string length -- $value) -gt 500
        echo $report
        return
    end
    set value (string replace --all -- '\\' '\\x5c' $value | string replace --all -- ';' '\\x3b')
    echo "$report;$key=$value"
end

# The reports go to the terminal itself, never to standard output.
set --global _orvane_tty /dev/null
begin; true >>/dev/tty; end 2>/dev/null; and set _orvane_tty /dev/tty
function _orvane_report
    printf '\e]3008;%s\e\\' $argv[1] >>$_orvane_tty
end

function _orvane_prompt --on-event fish_prompt
    _orvane_report (_orvane_field "start=orvane1-l-$_orvane_nonce;type=shell" cwd $PWD)
end

function _orvane_preexec --on-event fish_preexec
    set _orvane_sequence (math $_orvane_sequence + 1)
    set --local report "start=orvane1-c-$_orvane_nonce-$_orvane_sequence;type=command"
    set report (_orvane_field $report cmdline "$argv")
    _orvane_report (_orvane_field $report cwd $PWD)
end

function _orvane_postexec --on-event fish_postexec
    _orvane_report "end=orvane1-c-$_orvane_nonce-$_orvane_sequence;status=$status"
end

function _orvane_exit --on-event fish_exit
    _orvane_report "end=orvane1-l-$_orvane_nonce"
end
