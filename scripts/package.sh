#!/usr/bin/env bash
# Builds Clavora's Debian package from this checkout: clavora_<version>_<arch>.deb
# in the folder given (default dist/), then checks it: the files it holds are
# exactly those of packaging/installed-files.txt under /usr, and lintian finds
# no error in it.
#   scripts/package.sh [output-folder]
# Installs what is missing first (scripts/install-deps.sh). The build happens
# from scratch in build/package, with Debian's hardening flags.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)
build=$root/build/package
cd "$root"

scripts/install-deps.sh

version=$(sed -n 's/^project(Clavora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }
# The package's change log and the AppStream releases must know this version.
if ! head -n 1 packaging/debian/changelog | grep -q "^clavora ($version) "; then
  echo "package.sh: packaging/debian/changelog has no entry for $version at its top" >&2
  exit 1
fi
if ! grep -q "<release version=\"$version\"" packaging/clavora.metainfo.xml.in; then
  echo "package.sh: packaging/clavora.metainfo.xml.in has no <release> for $version" >&2
  exit 1
fi

# Debian's compiler and linker flags (stack protector, fortify, relro, bind now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCLAVORA_BUILD_TESTS=OFF -DCLAVORA_BUILD_BENCH=OFF -DCLAVORA_BUILD_TOOLS=OFF -DCLAVORA_FAST_LINKER=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "${launcher[@]}"
cmake --build "$build" --parallel "${JOBS:-2}"
(cd "$build" && cpack -G DEB)

arch=$(dpkg --print-architecture)
deb=$build/clavora_${version}_${arch}.deb
[ -f "$deb" ] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }

# Exactly the intended files, all of them under /usr.
app_id=$(sed -n 's/^CLAVORA_APP_ID:STRING=//p' "$build/CMakeCache.txt")
expected=$(grep -v '^#' packaging/installed-files.txt | sed "s/{id}/$app_id/; s|^|./usr/|" | sort)
actual=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sort)
if [ "$expected" != "$actual" ]; then
  echo "package.sh: the package does not hold exactly packaging/installed-files.txt:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
outside=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || { echo "package.sh: files outside /usr: $outside" >&2; exit 1; }

dpkg-deb --info "$deb"
echo "package.sh: lintian"
lintian --fail-on error --display-info "$deb"

cp "$deb" "$out/"
echo "package.sh: built $out/$(basename "$deb")"
echo "package.sh: install it with: sudo apt install $out/$(basename "$deb")"
