#!/usr/bin/env bash
# Builds the Debian package in a (Release) build folder, installs it with
# apt-get, checks that the installed programs work, and removes it again:
#   deb_test.sh BUILD_DIR
# Needs root (it installs into the system); exits 77 (skipped) without it.
# Refuses to run when a quorvane package is installed already, so it never
# removes one it did not install.
set -euo pipefail

build=${1:?usage: deb_test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "deb_test.sh: needs root to install the package; skipping" >&2
  exit 77
fi
if [ "$(dpkg-query -W -f='${Status}' quorvane 2>/dev/null)" = "install ok installed" ]; then
  echo "deb_test.sh: a quorvane package is installed already; remove it first" >&2
  exit 1
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$build_type" = Release ] || echo "deb_test.sh: note: $build is a '$build_type' build, not Release" >&2

fail() { echo "deb_test.sh: FAIL: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/quorvane-deb-XXXXXX)
installed=0
cleanup() {
  if ((installed)); then
    apt-get remove -y quorvane >"$work/remove.log" 2>&1 || cat "$work/remove.log" >&2
    dpkg --purge quorvane >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== building and packing"
cmake --build "$build" -j2 >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; fail "build"; }
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$build"/quorvane_*.deb)
echo "$deb"
dpkg-deb -f "$deb" Depends

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/quorvane ./usr/bin/quorvane-import ./usr/bin/quorvane-glossary \
            ./usr/lib/quorvane/libkestrune.so ./usr/lib/quorvane/libquorvane-component.so \
            ./usr/share/quorvane/glossaries/english-german.glossary \
            ./usr/share/quorvane/sample-data/dbMap.mp ./usr/share/quorvane/sample-data/data/english-german.glossary \
            ./usr/share/quorvane/Languages/English.lpk ./usr/share/quorvane/help/index.html \
            ./usr/share/applications/quorvane.desktop ./usr/share/applications/quorvane-import.desktop \
            ./usr/share/mime/packages/quorvane-glossary.xml \
            ./usr/share/icons/hicolor/scalable/apps/quorvane.svg ./usr/share/icons/hicolor/48x48/apps/quorvane.png \
            ./usr/share/doc/quorvane/copyright ./usr/share/doc/quorvane/changelog.Debian.gz \
            ./usr/share/man/man1/quorvane.1.gz ./usr/share/man/man1/quorvane-import.1.gz \
            ./usr/share/man/man1/quorvane-glossary.1.gz ./usr/share/metainfo/example.quorvane.Quorvane.metainfo.xml; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done

echo "== lintian"
# No error and no warning; lintian's overrides, if any, ship in the package
# (usr/share/lintian/overrides/quorvane), each with its reason.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --display-level ">=warning" "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
  cat "$work/lintian.log"
else
  fail "lintian is missing (scripts/install-deps.sh installs it)"
fi

echo "== installing"
apt-get install -y "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install"; }
installed=1

# Each program finds the private libraries through its RPATH.
for program in quorvane quorvane-import quorvane-glossary; do
  if ldd "/usr/bin/$program" | grep -q "not found"; then ldd "/usr/bin/$program" >&2; fail "$program misses libraries"; fi
done
readelf -d /usr/bin/quorvane | grep -q 'R.*PATH.*\$ORIGIN/../lib/quorvane' || fail "quorvane has no RPATH to lib/quorvane"

# A user of their own: the cipher component gets registered from the
# installed library on first use, as at Quorvane's first start.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== command lines and manual pages"
for program in quorvane quorvane-import quorvane-glossary; do
  DISPLAY= "$program" --help | grep -q "^usage: $program" || fail "$program --help"
  [ "$(DISPLAY= "$program" --version | head -1)" = "$program $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" ] \
    || fail "$program --version does not say the package's version"
  if [ -f "/usr/share/man/man1/$program.1.gz" ]; then
    MANWIDTH=80 man -P cat "$program" 2>"$work/man.err" | grep -q "^NAME" || { cat "$work/man.err" >&2; fail "man $program"; }
    [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man $program warns"; }
  elif grep -qs 'path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    echo "(man $program skipped: dpkg leaves out manual pages on this system)"
  else
    fail "the manual page of $program was not installed"
  fi
done

echo "== looking up in the sample glossary"
answer=$(quorvane-glossary lookup --data-dir /usr/share/quorvane/sample-data house) || fail "lookup failed"
echo "$answer"
grep -q "das Haus" <<<"$answer" || fail "lookup of 'house' did not answer 'das Haus'"
grep -rq "/usr/lib/quorvane/libkestrune.so" "$XDG_CONFIG_HOME" || fail "the installed libkestrune.so was not registered"

echo "== importing a glossary with the installed importer"
mkdir -p "$XDG_DATA_HOME/Quorvane/data"
cp /usr/share/quorvane/sample-data/dbMap.mp "$XDG_DATA_HOME/Quorvane/"
cp /usr/share/quorvane/sample-data/data/english-german.glossary "$XDG_DATA_HOME/Quorvane/data/"
printf 'Tiny-Test\nENGLISH\nquorvanish\tglossary word\t\t\n' >"$work/tiny.txt"
quorvane-glossary build "$work/tiny.txt" "$work/tiny.glossary" >/dev/null
QUORVANE_IMPORT_MESSAGES=stderr QUORVANE_MAIN_PROGRAM=/bin/true DISPLAY= \
  quorvane-import "\"$work/tiny.glossary\"" 2>"$work/import.err" || { cat "$work/import.err" >&2; fail "import"; }
grep -q "Glossary imported successfully" "$work/import.err" || fail "no success message"
[ "$(cat "$XDG_DATA_HOME/Quorvane/dbMap.mp")" = 'data\english-german.glossary|data\tiny.glossary|' ] || fail "map not updated"
quorvane-glossary lookup --data-dir "$XDG_DATA_HOME/Quorvane" quorvanish | grep -q "glossary word" \
  || fail "the imported glossary does not answer"

echo "== first start and import with the running program (needs Xvfb, openbox, tint2)"
if command -v Xvfb >/dev/null && command -v tint2 >/dev/null && command -v fuser >/dev/null; then
  rm -rf "$XDG_DATA_HOME/Quorvane"
  "$source_dir/tests/e2e/with-desktop.sh" --tray -- "$source_dir/tests/package/first_start_check.sh" \
    "$work/tiny.glossary" || fail "first start and import"
else
  echo "(skipped: Xvfb, tint2 or fuser missing)"
fi

echo "== desktop integration"
if [ -f /usr/share/mime/globs2 ]; then
  grep -q "application/x-quorvane-glossary:\*.glossary" /usr/share/mime/globs2 || fail "the glossary file type is not registered"
fi
if [ -f /usr/share/applications/mimeinfo.cache ]; then
  grep -q "application/x-quorvane-glossary=.*quorvane-import.desktop" /usr/share/applications/mimeinfo.cache \
    || fail "the importer is not the glossary files' handler"
  grep -q "application/x-stardict-ifo=.*quorvane-import.desktop" /usr/share/applications/mimeinfo.cache \
    || fail "the importer is not the StarDict dictionaries' handler"
fi

echo "== removing"
apt-get remove -y quorvane >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get remove"; }
installed=0
[ ! -e /usr/bin/quorvane ] || fail "quorvane is still there after removal"
# Removed packages with maintainer scripts stay listed as config-files; purge that record too.
dpkg --purge quorvane >/dev/null 2>&1 || true
echo "deb_test.sh: PASS"
