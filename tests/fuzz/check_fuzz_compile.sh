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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One command a line, for the objects of the engine (every folder's engine library, its
# widgets libraries and the tests' aside) and of the fuzz targets (the resource compiler's
# data files aside).
grep '"command":' "$db" | grep -E 'CMakeFiles/(tramin_[a-z_]+|fuzz_targets)\.dir/' |
  grep -vE 'CMakeFiles/tramin_([a-z_]+_forms|platform_ui|test_[a-z_]+)\.dir/' | grep -v "/qrc_" |
  sed -e 's/^ *"command": "//' -e 's/",\{0,1\}$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g' >"$work/commands"
count=$(wc -l <"$work/commands")
[ "$count" -gt 0 ] || { echo "no engine sources in $db" >&2; exit 1; }

# The options of command number $1 for clang: no object, no gcc precompiled header, the
# fuzz build's sanitizers; the source last.
clang_args() {
  local line
  line=$(sed -n "${1}p" "$CHECK_WORK/commands")
  eval "set -- $line"
  shift  # the ordinary build's compiler
  ARGS=()
  SOURCE=
  while [ $# -gt 0 ]; do
    case $1 in
      -o) shift ;;
      -c) SOURCE=$2; shift ;;
      -Winvalid-pch) ;;
      -include)
        [[ $2 == *cmake_pch* ]] || ARGS+=("$1" "$2")
        shift ;;
      *) ARGS+=("$1") ;;
    esac
    shift
  done
  ARGS+=(-fsanitize=fuzzer-no-link,address,undefined -w)
}

check_one() {
  clang_args "$1"
  local pch=()
  # The engine's sources share their options, and so the precompiled header.
  if [ -f "$CHECK_WORK/engine.pch" ] && [[ $(sed -n "${1}p" "$CHECK_WORK/commands") == *CMakeFiles/tramin_* ]]; then
    pch=(-include-pch "$CHECK_WORK/engine.pch")
  fi
  "$CHECK_CLANG" "${ARGS[@]}" "${pch[@]}" -fsyntax-only "$SOURCE"
}
export -f clang_args check_one
export CHECK_WORK=$work CHECK_CLANG=$clang
cd "$build"

# The Qt and standard headers every engine source reads, parsed once.
first=$(grep -n -m 1 'CMakeFiles/tramin_' "$work/commands" | cut -d: -f1)
printf '#include <%s>\n' QtCore/QString QtCore/QStringList QtCore/QVariant QtCore/QDateTime QtSql/QSqlQuery \
  vector memory functional string map >"$work/engine.h"
clang_args "$first"
"$clang" "${ARGS[@]}" -x c++-header "$work/engine.h" -o "$work/engine.pch" ||
  { echo "no precompiled header: every source parses its own headers" >&2; rm -f "$work/engine.pch"; }

if ! seq 1 "$count" | xargs -P "${TRAMIN_JOBS:-$(nproc)}" -n 1 bash -c 'check_one "$1"' _; then
  echo "clang ($clang) refuses sources of the fuzz build: scripts/fuzz builds no target" >&2
  exit 1
fi
echo "$count sources compile with $clang for the fuzz build"
