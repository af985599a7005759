# Plinket's nushell integration. Nushell reads this file from the vendor
# autoload folder it finds through XDG_DATA_DIRS; the engine then runs
# "use plinket *", whose environment block takes the integration directory
# out of XDG_DATA_DIRS again and turns on the terminal marks.

module plinket {
  export-env {
    if 'PLINKET_SHELL_INTEGRATION_XDG_DIR' in $env {
      let dir = $env.PLINKET_SHELL_INTEGRATION_XDG_DIR
      if 'XDG_DATA_DIRS' in $env {
        let kept = ($env.XDG_DATA_DIRS | split row ':' | where {|d| $d != $dir })
        if ($kept | is-empty) { hide-env XDG_DATA_DIRS } else { $env.XDG_DATA_DIRS = ($kept | str join ':') }
      }
      hide-env PLINKET_SHELL_INTEGRATION_XDG_DIR
    }
    let features = ($env.PLINKET_SHELL_FEATURES? | default '' | split row ',')
    $env.config = ($env.config? | default {} | upsert shell_integration {
      osc2: ('title' in $features)
      osc7: true
      osc133: true
    })
    let blink = ('cursor:blink' in $features)
    let steady = ('cursor:steady' in $features)
    if $blink or $steady {
      let shape = (if $blink { "\e[5 q" } else { "\e[6 q" })
      $env.config = ($env.config | upsert hooks.pre_prompt (
        ($env.config.hooks?.pre_prompt? | default []) | append {|| print -n $shape }))
      $env.config = ($env.config | upsert hooks.pre_execution (
        ($env.config.hooks?.pre_execution? | default []) | append {|| print -n "\e[0 q" }))
    }
    if ('path' in $features) and ('PLINKET_BIN_DIR' in $env) and not ($env.PLINKET_BIN_DIR in $env.PATH) {
      $env.PATH = ($env.PATH | append $env.PLINKET_BIN_DIR)
    }
  }
}
