#!/usr/bin/env bash
# The fuzz build (scripts/fuzz) compiles the engine and the fuzz targets with clang, which
# refuses some code that gcc takes. This checks every source of the engine and of tests/fuzz
# with that compiler and the fuzz build's sanitizer options (clang -fsyntax-only), taking the
# ordinary build's compile commands; a source clang refuses fails it with clang's message.
#   check_fuzz_compile.sh BUILD_DIR CLANG
set -euo pipefail
build=$1
clang=$2
db="$build/compile_commands.json"
[ -f "$db" ] || { echo "no compile commands in $db" >&2; exit 1; }
command -v "$clang" >/dev/null || { echo "no $clang: scripts/install-deps installs the fuzz build's compiler" >&2; exit 1; }
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# One command a line, for the objects of the engine and of the fuzz targets (the resource
# compiler's data files aside).
grep '"command":' "$db" | grep -E 'CMakeFiles/(tramin_engine|fuzz_targets)\.dir/' | grep -v "/qrc_" |
  sed -e 's/^ *"command": "//' -e 's/",\{0,1\}$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g' >"$list"
count=$(wc -l <"$list")
[ "$count" -gt 0 ] || { echo "no engine sources in $db" >&2; exit 1; }

check_one() {
  local line
  line=$(sed -n "${1}p" "$CHECK_LIST")
  eval "set -- $line"
  shift  # the ordinary build's compiler
  local args=()
  while [ $# -gt 0 ]; do
    case $1 in
      -o) shift ;;                      # no object is written
      -Winvalid-pch) ;;
      -include)                         # gcc's precompiled header is not clang's
        [[ $2 == *cmake_pch* ]] || args+=("$1" "$2")
        shift ;;
      *) args+=("$1") ;;
    esac
    shift
  done
  "$CHECK_CLANG" "${args[@]}" -fsyntax-only -fsanitize=fuzzer-no-link,address,undefined \
    -Wno-unknown-warning-option -w
}
export -f check_one
export CHECK_LIST=$list CHECK_CLANG=$clang
cd "$build"
if ! seq 1 "$count" | xargs -P "${TRAMIN_JOBS:-$(nproc)}" -n 1 bash -c 'check_one "$1"' _; then
  echo "clang ($clang) refuses sources of the fuzz build: scripts/fuzz builds no target" >&2
  exit 1
fi
echo "$count sources compile with $clang for the fuzz build"
