#!/usr/bin/env bash
# Installs vorna as a user gets it and runs it as an ordinary user with a fresh HOME, headless:
#
#   installed-run.sh install BUILD_FOLDER PROBE   cmake --install into a temporary DESTDIR
#   installed-run.sh deb BUILD_FOLDER PROBE       the .deb of scripts/build-deb.sh, unpacked
#
# Run as root, the programs run as the user nobody; exit code 77 skips where that cannot be.
set -euo pipefail
mode=$1
build=$(realpath "$2")
app_id=$(sed -n "s/^VORNA_APP_ID:STRING=//p" "$build/CMakeCache.txt")
source_folder=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d /tmp/vorna-installed-XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$3" "$work/probe.so"
chmod 755 "$work/probe.so"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*"
  exit 77
}

if [ "$(id -u)" -eq 0 ]; then
  id nobody > /dev/null 2>&1 || skip "running as root and there is no user nobody to run the program as"
  command -v setpriv > /dev/null || skip "running as root and setpriv (util-linux) is missing"
  user=nobody
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- test -x "$work/probe.so" \
    || skip "the user nobody cannot reach $work"
else
  user=$(id -un)
  as_user=()
fi

root="$work/root"
case "$mode" in
  install)
    DESTDIR="$root" cmake --install "$build" --prefix /usr > /dev/null
    for file in usr/bin/vorna usr/libexec/vorna/update usr/share/vorna/peliculas.mdb \
      "usr/share/vorna/Peliculas Temporal.mdb" usr/share/vorna/Skins/chizh.skn usr/share/vorna/listado.rpt \
      usr/share/vorna/schema.sql "usr/share/applications/$app_id.desktop" \
      "usr/share/metainfo/$app_id.metainfo.xml" usr/share/icons/hicolor/scalable/apps/vorna.svg \
      usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/vorna.png \
      usr/share/man/man1/vorna.1.gz usr/share/man/es/man1/vorna.1.gz usr/share/doc/vorna/copyright; do
      [ -f "$root/$file" ] || fail "the installation lacks $file"
    done
    [ -x "$root/usr/bin/vorna" ] && [ -x "$root/usr/libexec/vorna/update" ] || fail "the programs are not executable"
    for stray in vorna update peliculas.mdb Skins listado.rpt bin/update bin/peliculas.mdb; do
      [ ! -e "$root/usr/$stray" ] || fail "usr/$stray is outside the FHS layout"
    done
    ;;
  deb)
    out="$work/deb"
    bash "$source_folder/scripts/build-deb.sh" --use-build "$build" "$out" > "$work/build-deb.log" 2>&1 \
      || { cat "$work/build-deb.log" >&2; fail "scripts/build-deb.sh failed"; }
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    deb="$out/vorna_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || fail "no $deb"
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libqt6widgets6 libsqlite3-0 libc6; do
      [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
    done
    # The updater never runs in an installed tree, so neither it nor libsodium is packaged.
    [[ $depends != *libsodium* ]] || fail "Depends names libsodium: $depends"
    [ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] \
      || fail "Recommends is $(dpkg-deb -f "$deb" Recommends)"
    for field in Section Maintainer Description; do
      [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
    done
    contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
    for file in ./usr/bin/vorna ./usr/share/man/man1/vorna.1.gz ./usr/share/man/es/man1/vorna.1.gz; do
      grep -qxF "$file" <<< "$contents" || fail "the package lacks $file"
    done
    ! grep -q '/libexec/' <<< "$contents" || fail "the package holds the updater: $(grep /libexec/ <<< "$contents")"
    lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
    if grep -q '^[EW]:' "$work/lintian.log"; then
      cat "$work/lintian.log" >&2
      fail "lintian reports errors or warnings"
    fi
    grep -v 'root privileges' "$work/lintian.log" || true
    dpkg-deb -x "$deb" "$root"
    # Stripped as Debian strips, and built with Debian's hardening flags when the build has them
    # (scripts/test.sh and scripts/build-deb.sh set them).
    readelf -S "$root/usr/bin/vorna" | grep -qE '\.(comment|symtab)\b' && fail "usr/bin/vorna is not stripped"
    if grep -q '^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE' "$build/CMakeCache.txt"; then
      # Control-flow integrity is not asked: Debian 12's own start files (Scrt1.o, crti.o) carry no
      # IBT/SHSTK note, so no program linked there has it, Debian's own neither.
      hardening-check --verbose --nocfprotection "$root/usr/bin/vorna" > "$work/hardening.log" 2>&1 || true
      cat "$work/hardening.log"
      # Every other protection is found. Fortified functions are the one exception that
      # hardening-check's manual names as a false alarm: built with _FORTIFY_SOURCE (checked above),
      # a program none of whose calls needs a run-time check (each is safe at compile time, or of a
      # size unknown to the compiler) has only "unprotected" ones. Stack clash protection is
      # "unknown" when no function has a frame large enough to need probes.
      failed=$(grep -E '^ [A-Z].*: ' "$work/hardening.log" | grep -vE ': yes|\(ignored\)$' \
        | grep -vxF -e ' Fortify Source functions: no, only unprotected functions found!' \
          -e ' Stack clash protection: unknown, no -fstack-clash-protection instructions found' || true)
      [ -z "$failed" ] || fail "hardening-check: $failed"
      echo "ok: hardening-check"
    else
      echo "not checked: hardening (the build lacks Debian's build flags)"
    fi
    ;;
  *) fail "unknown mode $mode" ;;
esac

# An unknown option is an error with the usage on standard error, exit status 2.
status=0
"$root/usr/bin/vorna" --bogus > "$work/bogus.out" 2> "$work/bogus.err" || status=$?
[ "$status" = 2 ] && [ ! -s "$work/bogus.out" ] && [ "$(head -1 "$work/bogus.err")" = "vorna: opción desconocida: --bogus" ] \
  && grep -q '^Uso: vorna' "$work/bogus.err" || fail "vorna --bogus: status $status, $(cat "$work/bogus.err")"

# One start of the installed vorna (or PROGRAM) as the user: HOME, the report, and a film title
# to store.
run() {
  local home=$1 report=$2 add=${3:-} program=${4:-usr/bin/vorna}
  rm -f "$report"
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0" \
    LD_PRELOAD="$work/probe.so" VORNA_PROBE_REPORT="$report" VORNA_PROBE_ADD="$add" \
    timeout 60 "$root/$program" > "$work/run.log" 2>&1 || echo "exit: $?" >> "$report"
}
new_home() {
  local home="$work/home-$1"
  mkdir "$home" "$work/out-$1"
  chown "$user" "$home" "$work/out-$1"
  chmod 700 "$home"
  echo "$home"
}
# expect REPORT LINE... WHAT: the report holds exactly the lines.
expect() {
  local report=$1 what=${*: -1}
  local expected
  expected=$(printf '%s\n' "${@:2:$#-2}")
  [ "$(cat "$report" 2> /dev/null)" = "$expected" ] || {
    echo "--- expected:"; echo "$expected"; echo "--- shown:"; cat "$report" 2> /dev/null; cat "$work/run.log"
    fail "$what"
  } >&2
}

# Two starts in a fresh HOME: the first seeds ~/.local/share/Vorna and stores a film, the second
# finds it there.
check_two_starts() {
  local name=$1 home report data
  home=$(new_home "$name")
  report="$work/out-$name/report"
  data="$home/.local/share/Vorna"
  local shipped
  shipped=$(cd "$root/usr/share/vorna" && find . -type f -exec sha256sum {} + | sort)
  run "$home" "$report" "El tercer hombre"
  expect "$report" "title: Vorna v.1.0.5" "count: Total Registros = 0" "$name: the first start"
  [ "$(sqlite3 "$data/peliculas.mdb" 'SELECT titulo FROM Peliculas')" = "El tercer hombre" ] \
    || fail "$name: the film typed was not stored"
  [ "$(stat -c '%a %U' "$data")" = "700 $user" ] || fail "$name: $data is $(stat -c '%a %U' "$data")"
  for file in peliculas.mdb PELICULAS.INI "Peliculas Temporal.mdb" listado.rpt Skins/chizh.skn; do
    [ -f "$data/$file" ] || fail "$name: $data lacks $file"
  done
  [ "$(stat -c '%a' "$data/peliculas.mdb")" = 600 ] || fail "$name: the catalogue is not owner-only"
  printf '"%s/Skins/chizh.skn"\r\n' "$data" | cmp -s - "$data/PELICULAS.INI" || fail "$name: PELICULAS.INI: $(cat -A "$data/PELICULAS.INI")"
  ls -A "$home/.local/share" | grep -qv '^Vorna$' && fail "$name: left beside the data folder: $(ls -A "$home/.local/share")"
  run "$home" "$report"
  expect "$report" "title: Vorna v.1.0.5" "count: Total Registros = 1" "film: El tercer hombre" \
    "$name: the second start"
  [ "$shipped" = "$(cd "$root/usr/share/vorna" && find . -type f -exec sha256sum {} + | sort)" ] \
    || fail "$name: the shipped files changed"
  echo "ok: $name"
}

# Installed by the user in a folder of their own: the share folder is theirs and writable.
chown -R "$user" "$root"
check_two_starts own-installation
# Installed for everyone: root's, and read-only for all.
chown -R 0:0 "$root"
chmod -R a-w "$root/usr/share/vorna"
check_two_starts read-only-share

# A data folder that cannot be made: a clear box, the program ends, nothing half-made is left.
home=$(new_home no-room)
mkdir -p "$home/.local/share"
chmod 500 "$home/.local/share"
chown "$user" "$home/.local" "$home/.local/share"
run "$home" "$work/out-no-room/report"
grep -q "^box: Vorna | No se ha podido preparar la carpeta de datos de Vorna:" "$work/out-no-room/report" \
  || fail "no-room: $(cat "$work/out-no-room/report")"
grep -q "^exit: 1$" "$work/out-no-room/report" || fail "no-room: the program did not end with 1"
[ -z "$(ls -A "$home/.local/share")" ] || fail "no-room: left $(ls -A "$home/.local/share")"
echo "ok: no-room"

# The updater, started by hand, leaves the update to the package manager and starts nothing (the
# package holds none).
[ "$mode" = install ] || exit 0
home=$(new_home updater)
run "$home" "$work/out-updater/report" "" usr/libexec/vorna/update
expect "$work/out-updater/report" "box: Atención: | Esta instalación se actualiza con el gestor de paquetes del sistema.

Para obtener una versión nueva de Vorna, actualice el paquete vorna con el gestor de paquetes (por ejemplo, con \"sudo apt upgrade\")." "the updater"
[ -z "$(ls -A "$home")" ] || fail "the updater left $(ls -A "$home")"
echo "ok: updater"
