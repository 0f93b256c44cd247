# bash completion for varnsight-cli                          -*- shell-script -*-

_varnsight_cli()
{
    local cur prev words cword
    _init_completion -s || return

    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            scan | dump | help)
                command=${words[i]}
                break
                ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'scan dump help' -- "$cur"))
        fi
        return
    fi

    # After "--" every word is an operand.
    local ended=""
    for ((i = i + 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && ended=1
    done

    case $command in
        help)
            COMPREPLY=($(compgen -W 'scan dump' -- "$cur"))
            ;;
        dump)
            if [[ -z $ended && $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--help --' -- "$cur"))
            else
                _filedir
            fi
            ;;
        scan)
            if [[ -z $ended ]]; then
                case $prev in
                    -c | --config)
                        _filedir
                        return
                        ;;
                    -f | --format)
                        COMPREPLY=($(compgen -W 'text json csv' -- "$cur"))
                        return
                        ;;
                    --fail-on)
                        COMPREPLY=($(compgen -W 'yellow red' -- "$cur"))
                        return
                        ;;
                    -j | --jobs)
                        COMPREPLY=($(compgen -W "1 2 4 8 $(nproc 2>/dev/null)" -- "$cur"))
                        return
                        ;;
                esac
                if [[ $cur == -* ]]; then
                    COMPREPLY=($(compgen -W '--config --format --jobs --only-suspicious --fail-on --verbose
                        --help --' -- "$cur"))
                    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
                    return
                fi
            fi
            _filedir -d
            ;;
    esac
} &&
    complete -F _varnsight_cli varnsight-cli

# ex: filetype=sh
