#!/bin/sh
# rarizu trace against mtr on the same chain of network namespaces (needs
# root): client -- router 1 -- router 2 -- server, a 3-hop route. One run of
# each, 3 pings per hop, addresses only; prints both reports, the wall times
# and the ratio rarizu / mtr (target: at most 1).
#   bench/trace_vs_mtr.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
P=kxtr$$
C=${P}c R1=${P}r1 R2=${P}r2 S=${P}s
OUT=/tmp/$P-out
APPDIR=/tmp/$P-app

cleanup() {
    set +e
    for ns in "$C" "$R1" "$R2" "$S"; do ip netns del "$ns" 2>/dev/null; done
    rm -rf "$OUT" "$APPDIR"
}
trap cleanup EXIT INT TERM

for ns in "$C" "$R1" "$R2" "$S"; do
    ip netns add "$ns"
    ip -n "$ns" link set lo up
done
link() {  # nsA ifA addrA nsB ifB addrB
    ip -n "$1" link add "$2" type veth peer name "$5" netns "$4"
    ip -n "$1" addr add "$3" dev "$2"
    ip -n "$4" addr add "$6" dev "$5"
    ip -n "$1" link set "$2" up
    ip -n "$4" link set "$5" up
}
link "$C" eth0 10.1.0.1/24 "$R1" west 10.1.0.2/24
link "$R1" east 10.2.0.1/24 "$R2" west 10.2.0.2/24
link "$R2" east 10.3.0.1/24 "$S" eth0 10.3.0.2/24
for r in "$R1" "$R2"; do
    ip netns exec "$r" sysctl -qw net.ipv4.ip_forward=1
    # Routers rate-limit their ICMP errors; a fast trace would see silent hops.
    ip netns exec "$r" sysctl -qw net.ipv4.icmp_ratelimit=0
done
ip -n "$C" route add default via 10.1.0.2
ip -n "$R1" route add 10.3.0.0/24 via 10.2.0.2
ip -n "$R2" route add default via 10.2.0.1
ip -n "$S" route add default via 10.3.0.1
# Neighbours resolved before anything is timed.
ip netns exec "$C" ping -c 1 -W 1 -q 10.3.0.2 >/dev/null

now_ns() { date +%s%N; }
# An empty application directory: the options below are the whole setting.
mkdir -p "$APPDIR"

t=$(now_ns)
KORDAX_APP_DIR=$APPDIR/ ip netns exec "$C" "$BUILD/bin/rarizu" trace --no-resolve --count 3 --size 32 \
    --timeout 1000 --max-hops 30 10.3.0.2 >"$OUT"
r=$(( $(now_ns) - t ))
cat "$OUT"

t=$(now_ns)
ip netns exec "$C" mtr -n -r -c 3 -i 0.1 10.3.0.2 >"$OUT"
m=$(( $(now_ns) - t ))
cat "$OUT"

awk -v r="$r" -v m="$m" 'BEGIN {
    printf "3-hop route, 3 pings per hop, one run each\n"
    printf "rarizu trace --no-resolve --count 3   %.3f s\n", r / 1e9
    printf "mtr -n -r -c 3 -i 0.1                 %.3f s\n", m / 1e9
    printf "ratio rarizu / mtr                    %.2f\n", r / m
}'
