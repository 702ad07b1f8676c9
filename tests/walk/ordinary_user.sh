#!/usr/bin/env bash
# Walks the built program in a new installation of its own, as a site would: ADMIN chooses
# his password, makes the user BUH from "Список пользователей" and gives him a password,
# BUH logs on by "Смена пользователя", is asked for a password of his own, and in
# "Конфигурация2" changes his own setting while the common ones stay as they are.
#
#   tests/walk/ordinary_user.sh [program]      (build/tramin by default)
#
# Needs xvfb-run, xdotool, sqlite3 and ImageMagick's import (for the pictures). It runs under
# a display of its own; the installation and the pictures stay in the folder it prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "${1:-$root/build/tramin}")

if [ -z "${TRAMIN_WALK_DISPLAY:-}" ]; then
  export TRAMIN_WALK_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$program"
fi

work=$(mktemp -d /tmp/tramin-walk.XXXXXX)
install="$work/install"
mkdir -p "$install"
echo "installation and pictures: $work"

fail() {
  echo "FAILED: $*" >&2
  picture failed || true
  exit 1
}
picture() { import -window root "$work/$1.png" 2>/dev/null || true; }
# Waits for a visible window with exactly this title and prints its id.
window() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  fail "no window \"$1\""
}
gone() {
  for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "the window \"$1\" stays"
}
# Keys go to the window under the pointer: there is no window manager.
point() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
}
# The main window takes the keys once clicked (its empty middle).
focus_main() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  sleep 0.5
}
# A click at a place of the window, counted from its top left corner.
click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.5
}
keys() { xdotool type --delay 40 "$1"; }
# "Регистрация пользователя" opens on the password when it remembers a name: the name field
# (the first row) is clicked, emptied and typed, then the password.
logon() {
  click "$1" 270 20
  xdotool key ctrl+a; keys "$2"; xdotool key Tab; keys "$3"; xdotool key Return
}
sql() { sqlite3 "$install/tramin.db" "$1"; }

cd "$install"
TRAMIN_SAMPLE_DATA=1 "$program" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

# ADMIN's first logon: his own password, then the logon with it.
w=$(window "Пароль пользователя")
point "$w"
keys 'Adm-2026!'; xdotool key Tab; keys 'Adm-2026!'; xdotool key Return
w=$(window "Регистрация пользователя")
logon "$w" 'ADMIN' 'Adm-2026!'
gone "Регистрация пользователя"
main=$(window "Трамин\\+SQL — .*")
sleep 2
focus_main

# "Администрирование" / "Список пользователей" (the ninth item): "Добавить", BUH.
xdotool key alt+Cyrillic_de; sleep 0.5
xdotool key --delay 80 Down Down Down Down Down Down Down Down Return
list=$(window "Список пользователей")
point "$list"
picture 1-user-list
card=""
for _ in 1 2; do
  # "Добавить" is the first button of "Функции администратора".
  click "$list" 457 85
  card=$(xdotool search --onlyvisible --name "^Ввод нового пользователя\$" 2>/dev/null | tail -n 1 || true)
  [ -n "$card" ] && break
done
[ -n "$card" ] || fail "no card for a new user"
point "$card"
keys 'BUH'; xdotool key Tab; keys 'Иванова Мария'
xdotool key Return
w=$(window "Администрирование модуля")
point "$w"; xdotool key Return
gone "Администрирование модуля"
gone "Ввод нового пользователя"
point "$list"
picture 2-new-user
[ "$(sql "SELECT COALESCE(ROLELIST, '') || '|' || COALESCE(MAINROLE, '') FROM CFG_USERACCS WHERE LOGIN = 'BUH'")" = "|" ] ||
  fail "the new user was given roles"

# "Пароль", its term left blank; "Выход".
click "$list" 588 113
w=$(window "Пароль пользователя")
point "$w"
keys 'Buh-2026!'; xdotool key Tab; keys 'Buh-2026!'; xdotool key Return
gone "Пароль пользователя"
eval "$(xdotool getwindowgeometry --shell "$list")"
click "$list" $((WIDTH - 52)) $((HEIGHT - 23))
gone "Список пользователей"

# "Смена пользователя": BUH is told that the password is the administrator's and chooses his own.
focus_main
xdotool key alt+Cyrillic_de; sleep 0.5
xdotool key --delay 80 Up Up Return
w=$(window "Регистрация пользователя")
logon "$w" 'BUH' 'Buh-2026!'
w=$(window "Смена пароля")
point "$w"
picture 3-first-logon
xdotool key Return
w=$(window "Пароль пользователя")
point "$w"
keys 'Buh-Own-7'; xdotool key Tab; keys 'Buh-Own-7'; xdotool key Return
gone "Пароль пользователя"
sleep 2
[ "$(sql "SELECT D_EXPIRE > '2000' FROM CFG_USERACCS WHERE LOGIN = 'BUH'")" = "1" ] || fail "BUH's own password is not stored"

# His menus: the administrators' items are grey.
focus_main
xdotool key alt+Cyrillic_de; sleep 0.8
picture 4-administration-menu
xdotool key Escape; sleep 0.3
xdotool key alt+Cyrillic_en; sleep 0.8
picture 5-settings-menu

# "Конфигурация2" (the second item of "Настройка"): the common settings are grey and say why;
# his own check box is written for him alone.
before=$(sql "SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_pred'")
xdotool key --delay 80 Down Return
dialog=$(window "Конфигурация")
xdotool windowmove "$dialog" 0 0
sleep 0.5
point "$dialog"
click "$dialog" 90 23
picture 6-configuration
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# "- проводить проверку за предыдущий год", the last box of "Начальная установка".
click "$dialog" 29 686
picture 7-own-setting
# OK.
click "$dialog" $((WIDTH - 310)) $((HEIGHT - 23))
gone "Конфигурация"
[ "$(sql "SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_CheckOldPer' AND COD_OPER = 'BUH'")" = "True" ] ||
  fail "BUH's own setting is not stored"
[ "$(sql "SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_pred'")" = "$before" ] || fail "the enterprise's name changed"
[ "$(sql "SELECT COUNT(*) FROM X_VALUE WHERE COD_OPER = 'BUH' AND XAR_OBOZ LIKE 'kfg%'")" = "0" ] ||
  fail "a common setting was written for BUH"
echo "passed"
