#!/usr/bin/env bash
# Shared by ./run and ./test: install the missing Debian packages, then
# configure and build with Ninja. Quick when nothing changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORDAX_BUILD_DIR:-$ROOT/build}"

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev libcurl4-openssl-dev
                libjpeg62-turbo-dev libcap2-bin)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev xvfb xauth iproute2 nftables iputils-ping traceroute
               mtr-tiny fping python3 dante-server tinyproxy openssh-server curl)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Arguments are cache settings (-DNAME=VALUE): given to the first configure,
# and set again on an existing build, which rebuilds only when one changed.
build() {
    if [ ! -f "$BUILD/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    elif [ $# -gt 0 ]; then
        cmake -B "$BUILD" "$@" >/dev/null
    fi
    cmake --build "$BUILD" -j 2
}

# Raw ICMP sockets need cap_net_raw, granted to the binaries the way ping is
# installed. A rebuilt binary loses it, so this runs after every build.
grant_raw_socket() {
    local bin
    for bin in "$BUILD/bin/KordaxVuraza" "$BUILD/bin/rarizu"; do
        [ -x "$bin" ] || continue
        getcap "$bin" 2>/dev/null | grep -q cap_net_raw && continue
        as_root setcap cap_net_raw+ep "$bin" || echo "warning: could not grant cap_net_raw to $bin" >&2
    done
}
