#!/usr/bin/env bash
# Shared by ./run and ./test: install the missing Debian packages, then
# configure and build with Ninja. Quick when nothing changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORDAX_BUILD_DIR:-$ROOT/build}"

# What building and running the program need (./run).
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev qt6-tools-dev qt6-l10n-tools
                qt6-translations-l10n libcurl4-openssl-dev
                libjpeg62-turbo-dev libcap-dev libcap2-bin libsodium-dev libmicrohttpd-dev ca-certificates)
# The demo's world: its servers and sites are python, and it signs its update
# site's files with a key of its own.
DEMO_PACKAGES=(python3 minisign)
# The tests' peers and tools (./test only). Some of them are daemons: the
# tests start their own, in namespaces of their own, so these are installed
# with their system services kept from starting and left disabled.
TEST_PACKAGES=(openssl libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev xvfb xauth iproute2 nftables
               iputils-ping traceroute mtr-tiny fping dante-server tinyproxy openssh-server curl
               desktop-file-utils appstream help2man man-db lintian dpkg-dev dbus-daemon clang-format
               openbox x11-utils at-spi2-core python3-pyatspi util-linux prometheus)
# The system services that test packages bring, by package.
declare -A TEST_SERVICES=([openssh-server]="ssh.service ssh.socket ssh" [dante-server]="danted.service danted"
                          [tinyproxy]="tinyproxy.service tinyproxy" [prometheus]="prometheus.service prometheus")

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
    MISSING=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || MISSING+=("$p")
    done
}

install_packages() {
    missing_packages "$@"
    [ ${#MISSING[@]} -eq 0 ] && return 0
    echo "Installing: ${MISSING[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${MISSING[@]}"
}

# Installs packages whose daemons must not run: while they are installed a
# policy-rc.d (Debian's switch for maintainer scripts) refuses every service
# start, and afterwards the services of the packages installed here are
# disabled. A policy-rc.d of the machine's own is left alone.
install_packages_without_services() {
    missing_packages "$@"
    [ ${#MISSING[@]} -eq 0 ] && return 0
    local installing=("${MISSING[@]}") policy=/usr/sbin/policy-rc.d ours=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\n# Written by Kordax Rarizu'"'"'s ./test while it installs test peers.\nexit 101\n' |
            as_root tee "$policy" >/dev/null
        as_root chmod 755 "$policy"
        ours=1
    fi
    local status=0
    install_packages "${installing[@]}" || status=$?
    [ "$ours" -eq 1 ] && as_root rm -f "$policy"
    [ "$status" -eq 0 ] || return "$status"
    local p unit
    for p in "${installing[@]}"; do
        for unit in ${TEST_SERVICES[$p]:-}; do
            case $unit in
                *.service|*.socket)
                    if command -v deb-systemd-helper >/dev/null; then
                        as_root deb-systemd-helper disable "$unit" >/dev/null 2>&1 || true
                    fi ;;
                *)
                    if [ -e "/etc/init.d/$unit" ]; then
                        as_root update-rc.d "$unit" disable >/dev/null 2>&1 || true
                    fi ;;
            esac
        done
    done
}

# Arguments are cache settings (-DNAME=VALUE): given to the first configure,
# and set again on an existing build, which rebuilds only when one changed.
configure() {
    if [ ! -f "$BUILD/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    elif [ $# -gt 0 ]; then
        cmake -B "$BUILD" "$@" >/dev/null
    fi
}

# Everything the configuration holds (./test: the tests and benchmarks too).
build() {
    configure "$@"
    cmake --build "$BUILD" -j 2
}

# Only what running needs: the window, the command-line tool and the demo's
# game servers. A fresh build folder leaves the tests and benchmarks out; one
# that ./test made keeps them, so neither undoes the other's work.
build_programs() {
    if [ ! -f "$BUILD/build.ninja" ]; then
        configure -DKORDAX_TESTS=OFF -DKORDAX_BENCH=OFF
    fi
    cmake --build "$BUILD" -j 2 --target KordaxVuraza rarizu vexasim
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
