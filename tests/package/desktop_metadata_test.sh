#!/usr/bin/env bash
# Validates the desktop entries (desktop-file-validate) and the AppStream
# metadata (appstreamcli validate, without network), and checks that the
# metadata names what the desktop folder really has: its launchable desktop
# entry, and a handler and a MIME definition for every media type it claims.
#   desktop_metadata_test.sh METAINFO_XML DESKTOP_DIR
# Exits 77 (skipped) when a validator is missing.
set -euo pipefail

metainfo=${1:?usage: desktop_metadata_test.sh METAINFO_XML DESKTOP_DIR}
desktop_dir=${2:?usage: desktop_metadata_test.sh METAINFO_XML DESKTOP_DIR}
for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "desktop_metadata_test.sh: $tool missing; skipping" >&2; exit 77; }
done

failed=0
fail() { echo "desktop_metadata_test.sh: FAIL: $*" >&2; failed=1; }

# A clean desktop entry gives no output at all (errors, warnings or hints).
for entry in "$desktop_dir"/*.desktop; do
  report=$(desktop-file-validate "$entry" 2>&1) || true
  [ -z "$report" ] || fail "desktop-file-validate $(basename "$entry"):"$'\n'"$report"
done

# Errors and warnings fail; notes of the info and pedantic levels do not.
status=0
report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || status=$?
if ((status)) || grep -Eq '^(E|W):' <<<"$report"; then fail "appstreamcli validate:"$'\n'"$report"; fi

launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -n "$launchable" ] || fail "the metadata has no launchable desktop entry"
[ -z "$launchable" ] || [ -f "$desktop_dir/$launchable" ] || fail "the launchable $launchable is not in $desktop_dir"

mediatypes=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$metainfo")
[ -n "$mediatypes" ] || fail "the metadata names no media type"
for type in $mediatypes; do
  grep -qs "^MimeType=.*$type;" "$desktop_dir"/*.desktop || fail "no desktop entry opens $type"
  grep -qs "<mime-type type=\"$type\">" "$desktop_dir"/*.xml || fail "no MIME definition for $type"
done

((failed == 0)) || exit 1
echo "desktop_metadata_test.sh: PASS"
