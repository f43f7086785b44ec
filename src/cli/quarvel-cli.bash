# Bash completion for quarvel-cli: its commands and options, project names, labels, and the
# files of the current project. Load it with
#   source /path/to/quarvel-cli.bash
# (or copy it into ~/.local/share/bash-completion/completions/quarvel-cli).

_quarvel_cli_query()
{
    # The program as typed, with the --home it was given.
    "${_qv_cli[@]}" "$@" 2>/dev/null
}

# Adds the lines of standard input that begin with $cur (fed by a process substitution, so
# that COMPREPLY is changed in this shell).
_quarvel_cli_add_lines()
{
    local line
    while IFS= read -r line; do
        [[ -n $line && $line == "$cur"* ]] && COMPREPLY+=("$line")
    done
}

# The files of the current project: absolute, and relative to the current folder when they
# lie below it.
_quarvel_cli_files()
{
    local path
    _quarvel_cli_add_lines < <(_quarvel_cli_query status | cut -f4 | while IFS= read -r path; do
        printf '%s\n' "$path"
        [[ $path == "$PWD/"* ]] && printf '%s\n' "${path#"$PWD/"}"
    done)
}

_quarvel_cli()
{
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
    local -a _qv_cli=("${COMP_WORDS[0]}")
    local i cmd="" commands="projects new open delete add mkdir status checkout checkin undo remove
        log show cat diff annotate restore label labels export export-git verify relocate"
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${COMP_WORDS[i]}" in
        --home) _qv_cli+=(--home "${COMP_WORDS[i+1]}"); ((i++)) ;;
        -*) ;;
        *) cmd="${COMP_WORDS[i]}"; break ;;
        esac
    done
    if [[ -z $cmd ]]; then
        if [[ $prev == --home ]]; then
            COMPREPLY=($(compgen -d -- "$cur"))
        else
            COMPREPLY=($(compgen -W "--home --yes --no --help --version $commands" -- "$cur"))
        fi
        return
    fi

    # Options that take a value.
    case "$prev" in
    --folder | --grep | -m | -U | --at | --date | -r) return ;;
    --label) _quarvel_cli_add_lines < <(_quarvel_cli_query labels | cut -f1); return ;;
    -o) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac

    local options=""
    case "$cmd" in
    open | delete | export-git)
        [[ $cmd == export-git ]] && options="--working-paths"
        _quarvel_cli_add_lines < <(_quarvel_cli_query projects | cut -f2) ;;
    add) options="--folder -r"; COMPREPLY=($(compgen -f -- "$cur")) ;;
    checkout | undo) options="--all"; _quarvel_cli_files ;;
    checkin) options="-m --keep --all"; _quarvel_cli_files ;;
    remove | annotate | restore) [[ $cmd == restore ]] && options="--new"; _quarvel_cli_files ;;
    log) options="--grep -v"; _quarvel_cli_files ;;
    cat) options="--before --after -o"; _quarvel_cli_files ;;
    diff) options="-r -U --color=auto --color=always --color=never --report"; _quarvel_cli_files ;;
    label)
        options="--delete"
        [[ $prev == --delete ]] && _quarvel_cli_add_lines < <(_quarvel_cli_query labels | cut -f1) ;;
    export) options="--at --label --date --working-paths"; COMPREPLY=($(compgen -d -- "$cur")) ;;
    relocate) COMPREPLY=($(compgen -d -- "$cur")) ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY+=($(compgen -W "$options" -- "$cur"))
    fi
}

complete -o filenames -F _quarvel_cli quarvel-cli
