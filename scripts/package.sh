#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, makes a Release build
# in build-package/ (tests and benchmarks left out), runs cpack there and
# prints the path of the .deb. Install it with
#   apt-get install ./build-package/tintwell_*.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# dpkg-shlibdeps (dpkg-dev) finds the libraries the package depends on.
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" dpkg-dev

build_dir="${TINTWELL_PACKAGE_BUILD_DIR:-$TINTWELL_ROOT/build-package}"
# The maintainer, as Debian's own tools take it: DEBFULLNAME and DEBEMAIL.
# Without them the package names a placeholder that cannot receive mail.
maintainer=()
if [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
  maintainer=("-DTINTWELL_PACKAGE_MAINTAINER=$DEBFULLNAME <$DEBEMAIL>")
fi
# Debian's own compiler and linker flags, every hardening feature included,
# so the program is built the way Debian builds its packages.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
linker_flags="$(dpkg-buildflags --get LDFLAGS)"
tintwell_build "$build_dir" -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" \
  -DCMAKE_BUILD_TYPE=Release -DTINTWELL_SANITIZE=OFF \
  -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=OFF -DTINTWELL_BUILD_TOOLS=OFF -DTINTWELL_BUILD_FUZZERS=OFF \
  "${maintainer[@]}"

rm -f "$build_dir"/tintwell_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/tintwell_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "cpack did not leave exactly one tintwell_*.deb in $build_dir" >&2
  exit 1
fi
echo "${debs[0]}"
