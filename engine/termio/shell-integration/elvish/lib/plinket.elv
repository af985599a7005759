# Plinket's elvish integration, found through XDG_DATA_DIRS by "use plinket"
# in rc.elv. It takes the integration directory out of XDG_DATA_DIRS again
# and marks prompts, commands and the working directory for the terminal.

use platform
use re
use str

if (has-env PLINKET_SHELL_INTEGRATION_XDG_DIR) {
  var dir = (get-env PLINKET_SHELL_INTEGRATION_XDG_DIR)
  if (has-env XDG_DATA_DIRS) {
    var kept = [(str:split : (get-env XDG_DATA_DIRS) | each {|d| if (!=s $d $dir) { put $d } })]
    if (> (count $kept) 0) {
      set-env XDG_DATA_DIRS (str:join : $kept)
    } else {
      unset-env XDG_DATA_DIRS
    }
  }
  unset-env PLINKET_SHELL_INTEGRATION_XDG_DIR
}

var features = []
if (has-env PLINKET_SHELL_FEATURES) {
  set features = [(str:split , (get-env PLINKET_SHELL_FEATURES))]
}
fn has {|name| has-value $features $name }

fn tty {|text| print $text > /dev/tty }

fn url-encode {|text|
  var out = ''
  for b [(str:to-utf8-bytes $text)] {
    if (or (and (>= $b 48) (<= $b 57)) (and (>= $b 65) (<= $b 90)) (and (>= $b 97) (<= $b 122)) ^
        (== $b 45) (== $b 46) (== $b 47) (== $b 95) (== $b 126)) {
      set out = $out(str:from-utf8-bytes $b)
    } else {
      set out = $out'%'(str:to-upper (printf '%02x' $b))
    }
  }
  put $out
}

fn title {|text| tty "\e]2;"(re:replace '[[:cntrl:]]' '' $text)"\a" }

var ran = $false
var last-status = 0
# The bin directory goes on the path at the first prompt, after the rest of
# rc.elv, which may set the path anew.
var path-checked = (not (and (has path) (has-env PLINKET_BIN_DIR)))

set edit:before-readline = [$@edit:before-readline {
  if (not $path-checked) {
    set path-checked = $true
    var bin = (get-env PLINKET_BIN_DIR)
    if (not (has-value $paths $bin)) { set paths = [$@paths $bin] }
  }
  if $ran { tty "\e]133;D;"$last-status"\a" }
  set ran = $false
  tty "\e]7;file://"(platform:hostname)(url-encode $pwd)"\a"
  if (has title) { title (tilde-abbr $pwd) }
  if (has cursor:blink) { tty "\e[5 q" }
  if (has cursor:steady) { tty "\e[6 q" }
  tty "\e]133;A\a\e]133;B\a"
}]

set edit:after-readline = [$@edit:after-readline {|line|
  set ran = $true
  if (or (has cursor:blink) (has cursor:steady)) { tty "\e[0 q" }
  if (has title) { title $line }
  tty "\e]133;C\a"
}]

set edit:after-command = [$@edit:after-command {|m|
  set last-status = 0
  if (not-eq $m[error] $nil) {
    set last-status = 1
    try { set last-status = $m[error][reason][exit-status] } catch { }
  }
}]

if (has sudo) {
  edit:add-var sudo~ {|@args|
    if (has-env TERMINFO) { e:sudo --preserve-env=TERMINFO $@args } else { e:sudo $@args }
  }
}

# +ssh finds where the arguments lead and keeps the user's remote command
# out of the installation, which a wrapper of its own could not.
if (or (has ssh-env) (has ssh-terminfo)) {
  edit:add-var ssh~ {|@args|
    var terminfo = false
    var env = false
    if (and (has ssh-terminfo) (==s $E:TERM xterm-plinket)) { set terminfo = true }
    if (has ssh-env) { set env = true }
    var bin = $E:PLINKET_BIN_DIR/plinket
    if (and (!=s $E:PLINKET_BIN_DIR '') ?(e:test -x $bin)) {
      (external $bin) +ssh --terminfo=$terminfo --forward-env=$env -- $@args
    } else {
      tmp E:TERM = xterm-256color
      e:ssh $@args
    }
  }
}
