# bash completion for quarven and quarven-window: their options, and for a
# FILE the NFO files (*.nfo, *.diz in any case) and folders first, every
# file where there is none; pictures (*.png) for the PNG files to write.

# COMPREPLY: the names beginning with $1 of the files whose lower-case name
# ends in one of the suffixes after it, and the folders; every file when
# none is left.
_quarven_files() {
  local cur=$1 name lower suffix
  shift
  local IFS=$'\n'
  local -a all=($(compgen -f -- "$cur"))
  COMPREPLY=()
  for name in "${all[@]}"; do
    lower=${name,,}
    if [[ -d $name ]]; then
      COMPREPLY+=("$name")
      continue
    fi
    for suffix; do
      if [[ $lower == *"$suffix" ]]; then
        COMPREPLY+=("$name")
        break
      fi
    done
  done
  if ((${#COMPREPLY[@]} == 0)); then
    COMPREPLY=("${all[@]}")
  fi
}

_quarven() {
  local program=${1##*/} cur=${COMP_WORDS[COMP_CWORD]}
  local options="--help -h --version --dos --lf --"
  if [[ $program == quarven ]]; then
    options="$options --png --pixels --thumbnail"
  fi
  compopt -o filenames 2>/dev/null
  # What the words before this one make it: --thumbnail's SIZE, FILE or
  # OUT.png, --png's OUT.png, else an option or FILE (after --, FILE only).
  local i want=any ended=""
  for ((i = 1; i < COMP_CWORD; ++i)); do
    case $want in
      size) want=nfo; continue ;;
      nfo) want=png; continue ;;
      png) want=any; continue ;;
    esac
    if [[ -z $ended && $program == quarven ]]; then
      case ${COMP_WORDS[i]} in
        --png) want=png; continue ;;
        --thumbnail) want=size; continue ;;
      esac
    fi
    [[ ${COMP_WORDS[i]} == -- ]] && ended=yes
  done
  case $want in
    size)
      # The sizes file managers ask for: normal, large, x-large, xx-large.
      COMPREPLY=($(compgen -W "128 256 512 1024" -- "$cur"))
      compopt +o filenames 2>/dev/null
      return
      ;;
    nfo) _quarven_files "$cur" .nfo .diz; return ;;
    png) _quarven_files "$cur" .png; return ;;
  esac
  if [[ -z $ended && $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    compopt +o filenames 2>/dev/null
    return
  fi
  _quarven_files "$cur" .nfo .diz
}

complete -F _quarven quarven quarven-window
