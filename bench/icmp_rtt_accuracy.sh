#!/bin/sh
# RTT accuracy of both ICMP engines against a responder with a known delay,
# inside a network namespace of its own (needs root), on an ICMP datagram
# socket and on a raw one in turn (the namespace's ping_group_range allows,
# then refuses datagram sockets). Prints measured minus true delay over COUNT
# pings, and ping's own figures on the same setup.
#   bench/icmp_rtt_accuracy.sh [BUILD_DIR] [DELAY_MS] [COUNT]
set -eu
BUILD=${1:-build}
DELAY=${2:-25}
COUNT=${3:-100}
NS=kxrtt$$
READY=/tmp/$NS-ready
RESPONDER=

cleanup() {
    set +e
    [ -n "$RESPONDER" ] && kill "$RESPONDER" 2>/dev/null && wait "$RESPONDER" 2>/dev/null
    ip netns del "$NS" 2>/dev/null
    rm -f "$READY"
}
trap cleanup EXIT INT TERM

ip netns add "$NS"
ip -n "$NS" link set lo up
ip netns exec "$NS" sysctl -qw net.ipv4.icmp_echo_ignore_all=1
ip netns exec "$NS" "$BUILD/bin/icmpresponder" --delay "$DELAY" --lifetime 120 --ready "$READY" &
RESPONDER=$!
i=0
while [ ! -e "$READY" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

echo "true delay $DELAY ms, $COUNT pings to 127.0.0.1 in namespace $NS"
for range in "0 2147483647" "1 0"; do
    ip netns exec "$NS" sysctl -qw net.ipv4.ping_group_range="$range"
    ip netns exec "$NS" "$BUILD/bin/bench_icmp_rtt" 127.0.0.1 "$DELAY" "$COUNT"
done
printf 'ping (reference)  '
ip netns exec "$NS" ping -n -q -c "$COUNT" -i 0.05 127.0.0.1 | tail -1
