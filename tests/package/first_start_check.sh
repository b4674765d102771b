#!/usr/bin/env bash
# Run by deb_test.sh on a private desktop with a tray (with-desktop.sh --tray),
# as a user with fresh XDG folders: the installed Quorvane's first start sets
# up the data folder with the sample glossary and records its tray window;
# the installed importer then closes it, installs a glossary and starts it again.
set -uo pipefail
glossary=${1:?usage: first_start_check.sh GLOSSARY}
data="$XDG_DATA_HOME/Quorvane"
fail() { echo "first_start_check.sh: FAIL: $*" >&2; exit 1; }

/usr/bin/quorvane >"$XDG_RUNTIME_DIR/quorvane.log" 2>&1 &
first=$!
for _ in $(seq 100); do
  grep -qs '^LastHwnd=[0-9]' "$data/Config.ini" && break
  sleep 0.1
done
[ -f "$data/data/english-german.glossary" ] || fail "the first start did not install the sample glossary"
grep -qs '^LastHwnd=[0-9]' "$data/Config.ini" || { cat "$XDG_RUNTIME_DIR/quorvane.log" >&2; fail "no LastHwnd recorded"; }

QUORVANE_IMPORT_MESSAGES=stderr /usr/bin/quorvane-import "\"$glossary\"" 2>"$XDG_RUNTIME_DIR/import.err" \
  || { cat "$XDG_RUNTIME_DIR/import.err" >&2; fail "the import failed"; }
cat "$XDG_RUNTIME_DIR/import.err"
# The first Quorvane ended through its tray window.
for _ in $(seq 50); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && { kill "$first"; fail "the running Quorvane was not closed"; }
[ "$(cat "$data/dbMap.mp")" = "data\\english-german.glossary|data\\$(basename "$glossary")|" ] || fail "map: $(cat "$data/dbMap.mp")"
# The importer started it again: a new process holds the one-instance lock.
restarted=""
for _ in $(seq 50); do
  restarted=$(fuser "$XDG_RUNTIME_DIR/quorvane.lock" 2>/dev/null | tr -d ' ')
  [ -n "$restarted" ] && break
  sleep 0.1
done
[ -n "$restarted" ] || fail "Quorvane was not started again"
kill "$restarted"
echo "first_start_check.sh: PASS"
