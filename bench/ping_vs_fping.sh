#!/bin/sh
# rarizu ping against fping on the same 100 loopback hosts, 4 pings each,
# side by side: RUNS alternating rounds, then the median wall time of each
# and the ratios (target: rarizu / fping at most 1, datagram / raw 1).
#   bench/ping_vs_fping.sh [BUILD_DIR] [RUNS]
# As root the rounds run in a network namespace of their own, and rarizu runs
# twice in each: on an ICMP datagram socket (the namespace's ping_group_range
# allows one) and on a raw socket (it refuses them). Otherwise rarizu runs on
# whichever socket this machine gives it.
set -eu
BUILD=${1:-build}
RUNS=${2:-7}
HOSTS=$(seq -f '127.0.0.%g' 1 100)

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

NS=
IN_NS=
OUT=/tmp/kxbench$$
cleanup() {
    set +e
    [ -n "$NS" ] && ip netns del "$NS" 2>/dev/null
    rm -f "$OUT"-*
}
trap cleanup EXIT INT TERM
if [ "$(id -u)" -eq 0 ] && ip netns add "kxping$$" 2>/dev/null; then
    NS=kxping$$
    IN_NS="ip netns exec $NS"
    ip -n "$NS" link set lo up
    KINDS="datagram raw"
else
    KINDS="system"
fi

# Makes the namespace give rarizu the socket of this kind.
use_socket() {
    case $1 in
    datagram) $IN_NS sysctl -qw net.ipv4.ping_group_range="0 2147483647" ;;
    raw) $IN_NS sysctl -qw net.ipv4.ping_group_range="1 0" ;;
    esac
}

# timed NAME COMMAND...: appends the command's wall time to the file of NAME.
timed() {
    name=$1
    shift
    t=$(now_ns)
    "$@" >/dev/null 2>&1 || echo "$name: not every host answered" >&2
    echo $(($(now_ns) - t)) >>"$OUT-$name"
}

i=0
while [ $i -lt "$RUNS" ]; do
    for kind in $KINDS; do
        use_socket "$kind"
        # shellcheck disable=SC2086
        timed "$kind" $IN_NS "$BUILD/bin/rarizu" ping --count 4 $HOSTS
    done
    # shellcheck disable=SC2086
    timed fping $IN_NS fping -q -c 4 -i 1 -p 20 $HOSTS
    i=$((i + 1))
done

echo "100 hosts x 4 pings, median of $RUNS runs${NS:+ (namespace $NS)}"
for kind in $KINDS; do
    m=$(median <"$OUT-$kind")
    echo "$kind $m"
done | awk -v f="$(median <"$OUT-fping")" '{
    label = $1 == "system" ? "rarizu ping" : "rarizu ping, " $1 " socket"
    printf "%-30s %.3f s   (/ fping %.2f)\n", label, $2 / 1e9, $2 / f
    t[$1] = $2
} END {
    printf "%-30s %.3f s\n", "fping -c 4 -i 1 -p 20", f / 1e9
    if (t["datagram"] && t["raw"])
        printf "%-30s %.2f\n", "ratio datagram / raw", t["datagram"] / t["raw"]
}'
