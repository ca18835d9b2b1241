# bash completion for rarizu, the command-line tool of Kordax Rarizu.
_rarizu() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi
    local commands="ping trace query key lists update fetch history watch serve help"
    if [ "$cword" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local options
    case ${words[1]} in
        ping) options="--count --size --timeout --json --help" ;;
        trace) options="--max-hops --count --size --timeout --no-resolve --skip-first --cycles --interval --json --help" ;;
        query) options="--timeout --local-port --json --file --list --help" ;;
        key)
            [ "$cword" -eq 2 ] && { COMPREPLY=($(compgen -W "encode decode" -- "$cur")); return; }
            options="--help" ;;
        lists) options="--json --filter --save-to --help" ;;
        update)
            [ "$cword" -eq 2 ] && { COMPREPLY=($(compgen -W "check verify" -- "$cur")); return; }
            options="--url --key --name --release --json --help" ;;
        history) options="--minutes --all --list --samples --json --help" ;;
        watch) options="--interval --count --json --until --help" ;;
        serve) options="--listen --lists --list --interval --icmp --allow-any-target --help" ;;
        fetch) options="-o --key --release --timeout --proxy-type --proxy --proxy-user --proxy-password --help" ;;
        help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
    esac
    case $prev in
        --file|--save-to|-o|--key|--lists)
            COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --count|--size|--timeout|--max-hops|--cycles|--minutes|--local-port|--list|--filter|--url|--name|--release|--proxy|--proxy-user|--proxy-password|--interval|--listen)
            return ;;
        --until)
            COMPREPLY=($(compgen -W "free up" -- "$cur")); return ;;
        --icmp)
            COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
        --proxy-type)
            COMPREPLY=($(compgen -W "0 1 2 3 4" -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [ "${words[1]}" = lists ] || [ "${words[1]}" = update ]; then
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _rarizu rarizu
