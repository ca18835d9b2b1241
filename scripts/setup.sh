#!/usr/bin/env bash
# Shared by ./run and ./test: install the missing Debian packages, then
# configure and build with Ninja. Quick when nothing changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORDAX_BUILD_DIR:-$ROOT/build}"

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev libcurl4-openssl-dev
                libjpeg62-turbo-dev libcap-dev libcap2-bin libsodium-dev ca-certificates)
# The demo signs its update site's files with a key of its own.
DEMO_PACKAGES=(python3 minisign)
TEST_PACKAGES=(openssl libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev xvfb xauth iproute2 nftables iputils-ping traceroute
               mtr-tiny fping python3 dante-server tinyproxy openssh-server curl desktop-file-utils appstream)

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

# Ping and trace open an ICMP datagram socket, which needs no privilege where
# one of the user's groups lies in net.ipv4.ping_group_range. Elsewhere they
# need a raw socket and so cap_net_raw, granted as permitted only (+p): the
# program raises it to open its sockets and then drops every capability. A
# rebuilt binary loses the capability, so this runs after every build.
datagram_sockets_allowed() {
    local low high group
    read -r low high </proc/sys/net/ipv4/ping_group_range || return 1
    for group in $(id -G); do
        [ "$group" -ge "$low" ] && [ "$group" -le "$high" ] && return 0
    done
    return 1
}

grant_raw_socket() {
    local bin binaries=("$BUILD/bin/KordaxVuraza" "$BUILD/bin/rarizu")
    if datagram_sockets_allowed; then
        echo "ICMP: datagram sockets (net.ipv4.ping_group_range holds your group); no capability granted"
        for bin in "${binaries[@]}"; do
            # One granted on an earlier run is not needed any more.
            if [ -x "$bin" ] && getcap "$bin" 2>/dev/null | grep -q cap_net_raw; then
                as_root setcap -r "$bin" || echo "warning: could not remove cap_net_raw from $bin" >&2
            fi
        done
        return 0
    fi
    echo "ICMP: raw sockets (datagram sockets refused by net.ipv4.ping_group_range); granting cap_net_raw+p"
    for bin in "${binaries[@]}"; do
        [ -x "$bin" ] || continue
        getcap "$bin" 2>/dev/null | grep -q 'cap_net_raw=p$' && continue
        as_root setcap cap_net_raw+p "$bin" || echo "warning: could not grant cap_net_raw to $bin" >&2
    done
}
