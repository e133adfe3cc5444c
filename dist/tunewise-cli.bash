# bash completion for tunewise-cli                                    -*- shell-script -*-
#
# The commands and options come from the program's own help (read once per shell and
# program), so a new command or option completes without a change here. What an option's value
# or a command's argument is, when it is a file, a serial port or a word, is said in the table
# below: a new option or command whose value is one of those gets a line there.

# Values: "files", "dirs", "ports", or a list of words. A command's arguments are keyed by its name.
declare -gA _tunewise_cli_values=(
    [--serial]=ports
    [--password-file]=files
    [--log]=files
    [--file]=files
    [export]=files
    [import]=files
    [diff]="device files"
    [apply]=files
    [--targets]=files
    [--report]=files
    [--history]=dirs
    [history]="show diff"
)
declare -gA _tunewise_cli_help_cache=()

# The help of the command $2 ('' for the program's own) of the program $1.
_tunewise_cli_help() {
    local key="$1|$2"
    if [[ -z ${_tunewise_cli_help_cache[$key]+set} ]]; then
        _tunewise_cli_help_cache[$key]=$(LC_ALL=C "$1" $2 --help 2>/dev/null)
    fi
    printf '%s\n' "${_tunewise_cli_help_cache[$key]}"
}

# The options a help lists, each at the start of its line; with "values", only those that
# take a value (the option's name followed by one space and the value's name).
_tunewise_cli_options() {
    if [[ ${2:-} == values ]]; then
        sed -nE 's/^ +(-[a-zA-Z],)?(--[a-z0-9-]+) [A-Z].*/\2/p' <<<"$1"
    else
        sed -nE 's/^ +(-[a-zA-Z],)?(--[a-z0-9-]+)([ ,].*|$)/\2/p' <<<"$1"
    fi
}

# The commands the program's help lists under "Subcommands:".
_tunewise_cli_commands() {
    sed -nE '/^Subcommands:/,/^$/ s/^  ([a-z][a-z0-9-]*) .*/\1/p' <<<"$1"
}

_tunewise_cli_complete_values() {
    local kind cur=$2
    for kind in $1; do
        case $kind in
            files)
                compopt -o filenames 2>/dev/null
                COMPREPLY+=($(compgen -f -- "$cur"))
                ;;
            dirs)
                compopt -o filenames 2>/dev/null
                COMPREPLY+=($(compgen -d -- "$cur"))
                ;;
            ports)
                if [[ $cur == */* ]]; then
                    compopt -o filenames 2>/dev/null
                    COMPREPLY+=($(compgen -f -- "$cur"))
                else
                    local ports
                    ports=$(compgen -G '/dev/tty[SA]*'; compgen -G '/dev/ttyUSB*')
                    COMPREPLY+=($(compgen -W "${ports//\/dev\//}" -- "$cur"))
                fi
                ;;
            *) COMPREPLY+=($(compgen -W "$kind" -- "$cur")) ;;
        esac
    done
}

_tunewise_cli() {
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
    local main_help command_help command="" word i
    COMPREPLY=()
    main_help=$(_tunewise_cli_help "$program" "") || return
    [[ -n $main_help ]] || return

    local commands takes_value
    commands=$(_tunewise_cli_commands "$main_help")
    takes_value=" $(_tunewise_cli_options "$main_help" values | tr '\n' ' ') "

    # Find the command, stepping over option values.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* ]]; then
            [[ $takes_value == *" $word "* ]] && ((i++))
        elif [[ -z $command ]] && grep -qxF -- "$word" <<<"$commands"; then
            command=$word
            command_help=$(_tunewise_cli_help "$program" "$command")
            takes_value+="$(_tunewise_cli_options "$command_help" values | tr '\n' ' ') "
        fi
    done

    # The value of the option before the cursor.
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    if ((COMP_CWORD > 1)) && [[ $prev == -* && $takes_value == *" $prev "* ]]; then
        _tunewise_cli_complete_values "${_tunewise_cli_values[$prev]:-}" "$cur"
        return
    fi

    if [[ $cur == -* ]]; then
        local options
        options=$(_tunewise_cli_options "$main_help")
        [[ -n $command ]] && options+=$'\n'$(_tunewise_cli_options "$command_help")
        COMPREPLY=($(compgen -W "$(sort -u <<<"$options")" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    else
        _tunewise_cli_complete_values "${_tunewise_cli_values[$command]:-}" "$cur"
    fi
}

complete -F _tunewise_cli tunewise-cli
