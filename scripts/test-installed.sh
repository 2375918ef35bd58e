#!/usr/bin/env bash
# Tests the Debian package as installed: builds it (scripts/package.sh) unless
# a .deb is given, installs it with apt-get, and as an ordinary user with a
# fresh home folder runs zomerak-convert --version, list, a point and an
# import, checks that the import went into the user's copy
# (~/.config/Zomerak/ZOMERAK.CFG) and that the shipped
# /usr/share/zomerak/ZOMERAK.CFG is unchanged; starts the desktop program
# offscreen and ends it with SIGTERM, as a logout does, which closes its main
# window and so writes the user's copy again; then takes the shipped table
# back with reset-config. The package and the user are removed again whatever
# happened. Runs as root. Ends with "installed: N passed, N failed"; exits
# non-zero when a check failed.
#
#   scripts/test-installed.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."

if (($#)); then
  package=$(realpath "$1")
else
  package=$(scripts/package.sh | tail -n 1)
fi
[[ -f $package ]] || { echo "no package: $package" >&2; exit 1; }

user=zomerak-check
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...: one check, counted
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zomerak >/dev/null 2>&1 || true
  if id "$user" >/dev/null 2>&1; then userdel -r "$user" >/dev/null 2>&1 || true; fi
}
trap cleanup EXIT
cleanup  # what an earlier run left

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$package" >/dev/null

useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
work=$(mktemp -d)
chmod 755 "$work"
# A command as the user, in a clean environment as a login would give it.
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# as_user_into FILE COMMAND...: the command's stdout into FILE, true when it exits 0.
as_user_into() {
  local out=$1
  shift
  as_user "$@" >"$out" 2>"$out.err"
}

shipped=/usr/share/zomerak/ZOMERAK.CFG
user_copy=$home/.config/Zomerak/ZOMERAK.CFG
shipped_sum=$(sha256sum "$shipped" | cut -d' ' -f1)

# What the package holds.
for f in /usr/bin/zomerak /usr/bin/zomerak-convert "$shipped" /usr/share/zomerak/help/contents.html \
  /usr/share/applications/zomerak.desktop /usr/share/icons/hicolor/scalable/apps/zomerak.svg \
  /usr/share/doc/zomerak/copyright /usr/share/doc/zomerak/changelog.gz; do
  check "the package installs $f" test -f "$f"
done
for page in zomerak zomerak-convert; do
  check "the manual page $page(1) is installed" test -f /usr/share/man/man1/$page.1.gz
  check "man reads $page(1) without warnings" bash -c \
    "[[ -z \$(MANWIDTH=80 man --warnings -l /usr/share/man/man1/$page.1.gz 2>&1 >/dev/null) ]]"
done
check "bash completion for zomerak-convert is installed" test -f /usr/share/bash-completion/completions/zomerak-convert
check "a metainfo file is installed" bash -c 'compgen -G "/usr/share/metainfo/*.metainfo.xml" >/dev/null'
check "the programs are stripped" bash -c "file -L /usr/bin/zomerak /usr/bin/zomerak-convert | grep -c ', stripped' | grep -qx 2"

# The command-line tool as the user.
check "zomerak-convert --version" as_user_into "$work/version" zomerak-convert --version
check "--version names the version" grep -q "$(dpkg-query -W -f='${Version}' zomerak)" "$work/version"
check "zomerak-convert list" as_user_into "$work/list" zomerak-convert list
check "a point converts" as_user_into "$work/point" zomerak-convert point --from 1 --to 4 --geo 52.3015 4.5412 --height 10
check "nothing is written by reading" test ! -e "$user_copy"
check "import writes" as_user_into "$work/import" zomerak-convert import --epsg 27572 --map-system 30 --spheroid 30
check "the import made the user's copy" test -f "$user_copy"
check "the user's copy belongs to the user" test "$(stat -c %U "$user_copy")" = "$user"
check "import names the system it took" grep -q "EPSG:27572" "$work/import"
check "list after the import" as_user_into "$work/list2" zomerak-convert list
# The shipped table has its own NTF / Lambert zone II (entry 15); the import
# is the one at 30.
imported='^30[[:space:]].*lambert zone II'
check "list shows the imported map system from the user's copy" grep -qiE "$imported" "$work/list2"
check "the shipped configuration is unchanged" test "$(sha256sum "$shipped" | cut -d' ' -f1)" = "$shipped_sum"

# The desktop program answers --help and --version with no display at all.
check "zomerak --help without a display" as_user_into "$work/desktop-help" zomerak --help
check "zomerak --version without a display" as_user_into "$work/desktop-version" zomerak --version

# The desktop program starts offscreen, keeps running, and SIGTERM closes its
# main window the normal way: exit status 0, the user's copy written again.
before=$(stat -c '%i %y' "$user_copy")
as_user env QT_QPA_PLATFORM=offscreen timeout --preserve-status -s TERM 5 zomerak >"$work/desktop" 2>&1 \
  && status=0 || status=$?
check "the desktop program ran offscreen and SIGTERM ended it normally (status $status)" test "$status" = 0
check "closing the desktop program wrote the user's copy" test "$(stat -c '%i %y' "$user_copy")" != "$before"
check "list after the desktop program" as_user_into "$work/list3" zomerak-convert list
check "the user's copy still holds the import" grep -qiE "$imported" "$work/list3"
check "the shipped configuration is still unchanged" test "$(sha256sum "$shipped" | cut -d' ' -f1)" = "$shipped_sum"

# Back to the shipped table: the user's copy is kept aside, the shipped one read.
check "reset-config" as_user_into "$work/reset" zomerak-convert reset-config
check "reset-config kept the old copy" test -f "$user_copy.old"
check "the user's copy is gone until the next write" test ! -e "$user_copy"
check "list after reset-config" as_user_into "$work/list4" zomerak-convert list
check "list reads the shipped table again" bash -c "! grep -qiE '$imported' '$work/list4'"
check "the shipped configuration is unchanged at the end" \
  test "$(sha256sum "$shipped" | cut -d' ' -f1)" = "$shipped_sum"

for f in version list point import list2 desktop-help desktop-version desktop list3 reset list4; do
  if [[ -s $work/$f.err || ( $f == desktop && -s $work/$f ) ]]; then
    echo "--- stderr of $f:"
    cat "$work/$f.err" 2>/dev/null || cat "$work/$f"
  fi
done
rm -rf "$work"

cleanup
check "the package is removed" test ! -e /usr/bin/zomerak-convert
trap - EXIT

echo "installed: $passed passed, $failed failed"
((failed == 0))
