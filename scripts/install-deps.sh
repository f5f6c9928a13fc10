#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, testing and running
# Clavora needs, and the comma-decimal locales the tests run under. Does nothing
# when everything is already present.
#   --run    only what building and running the program needs (./run.sh): a
#            first start on a fresh machine does not wait for the test tools
#   --fuzz   also the fuzzing tool chain (clang with libFuzzer), for the fuzz preset
# Other arguments are extra package names to install too (the hand-run
# benchmarks ask for theirs this way).
set -euo pipefail

# Building and running the program.
PACKAGES=(
  build-essential cmake pkg-config
  # Faster builds: the compiler cache and a fast linker (CMakeLists.txt uses
  # them when they are there).
  ccache mold
  # Qt Charts' CMake package is found only with the OpenGL module's.
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  # The key sounds (Qt Multimedia, which plays through the desktop's PulseAudio
  # or PipeWire server).
  qt6-multimedia-dev
  libsqlite3-dev libsqlitecpp-dev
  nlohmann-json3-dev
  gettext
  fonts-dejavu-core fonts-noto-color-emoji fonts-symbola
  xkb-data libxkbcommon-dev libxcb1-dev
  # The word lists the adaptive training's word model is built from.
  wfrench wngerman wspanish witalian wdutch wamerican
  # The school set-up: Qt SQL's PostgreSQL driver for the program and
  # clavora-admin.
  libqt6sql6-psql
)
# Testing it (./test.sh); CMakeLists.txt leaves the tests out while
# GoogleTest is missing.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # The sound test runs its own PulseAudio server on a null sink and records
  # it with parec.
  pulseaudio pulseaudio-utils
  # A test reads the CSV export back with Python's csv module; the kill -9
  # check of the progress import (scripts/import_kill_test.sh) reads the
  # database with Python's sqlite3.
  python3
  # The X tests start Xvfb themselves (-displayfd: the server names its free
  # display), with no access cookie, so xauth is not needed.
  xvfb xdotool
  # The accessibility test: a session bus of its own (dbus-daemon, only a
  # recommendation of at-spi2-core, so absent from a minimal system), the
  # accessibility bus and its registry, and the Python client that reads it.
  at-spi2-core dbus-daemon python3-pyatspi
  # The PDF report's face (Helvetica's metrics), and the tools its tests check it with.
  fonts-liberation2 poppler-utils qpdf
  locales
  # The school set-up's tests: the PostgreSQL 15 server they start in a
  # temporary folder (initdb and pg_ctl of postgresql-15; openssl makes the
  # test CA for the TLS check).
  postgresql postgresql-common postgresql-client openssl
)
# Only for developers: the checks of the installed files and of the Debian
# package (the install test, scripts/package.sh). Running Clavora needs none of
# them: the package's own dependencies say what it needs.
PACKAGING_TOOLS=(desktop-file-utils appstream lintian strace dpkg-dev file)
# Locales whose decimal separator is a comma: numbers must not follow them.
TEST_LOCALES=(fr_FR de_DE)

run_only=false
for arg in "$@"; do
  if [ "$arg" = "--run" ]; then run_only=true; fi
done
if [ "$run_only" = false ]; then
  PACKAGES+=("${TEST_PACKAGES[@]}" "${PACKAGING_TOOLS[@]}")
fi

for arg in "$@"; do
  case "$arg" in
    --run) ;;
    --fuzz) PACKAGES+=(clang libclang-rt-dev) ;;
    *) PACKAGES+=("$arg") ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  SUDO=(false)
fi

generate_locales() {
  [ "$run_only" = false ] || return 0
  for l in "${TEST_LOCALES[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "$l.utf8"; then
      echo "install-deps: generating the locale $l.UTF-8"
      "${SUDO[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8" ||
        echo "install-deps: could not generate $l.UTF-8" >&2
    fi
  done
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  generate_locales
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "${SUDO[*]}" = "false" ]; then
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq || echo "install-deps: apt-get update failed, trying with the current package lists" >&2
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
generate_locales
echo "install-deps: done"
