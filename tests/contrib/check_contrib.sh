#!/bin/sh
# The files for Prometheus, Grafana and systemd beside the exporter (rarizu
# serve), read by the tools that will read them: promtool parses the scrape
# configuration, runs its service discovery and relabelling, parses the rules
# and proves each alert's 5 minutes with its unit test; the dashboard's
# queries are parsed by promtool too and, like the rules, may name only the
# exporter's metrics; systemd-analyze verifies the user unit where it exists.
# Usage: check_contrib.sh SOURCE_DIR. Skipped (77) without promtool.
set -eu
src=${1:?usage: check_contrib.sh SOURCE_DIR}
command -v promtool >/dev/null 2>&1 || { echo "skipped: promtool is not installed (Debian: prometheus)"; exit 77; }
command -v python3 >/dev/null 2>&1 || { echo "skipped: python3 is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/contrib-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
# promtool's test storage and systemd-analyze's runtime folder stay in here.
export TMPDIR="$work"

# The configuration names its rules by a relative path: both go to one folder.
cp "$src/contrib/prometheus/prometheus.yml" "$src/contrib/prometheus/kordax-rules.yml" \
   "$src/contrib/prometheus/kordax-rules.test.yml" "$work/"
promtool check config "$work/prometheus.yml"
promtool check rules "$work/kordax-rules.yml"
promtool test rules "$work/kordax-rules.test.yml"

# Both jobs scrape the exporter; the prober's targets become its ?target= and
# the instance label.
for job in kordax kordax_probe; do
    promtool check service-discovery --timeout=5s "$work/prometheus.yml" "$job" >"$work/$job.json"
done
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
for job, path in (("kordax", "/metrics"), ("kordax_probe", "/probe")):
    targets = json.load(open(f"{work}/{job}.json"))
    assert targets, f"{job}: no targets"
    for t in targets:
        found, labels = t["discoveredLabels"], t["labels"]
        where = f"{job} {found['__address__']}"
        assert labels["__address__"] == "127.0.0.1:9697", f"{where}: scrapes {labels['__address__']}"
        assert labels["__metrics_path__"] == path, f"{where}: path {labels['__metrics_path__']}"
        if job == "kordax_probe":
            assert labels.get("__param_target") == found["__address__"], f"{where}: target {labels.get('__param_target')}"
            assert labels.get("instance") == found["__address__"], f"{where}: instance {labels.get('instance')}"
            assert labels.get("__param_module") in ("query", "icmp", "both"), f"{where}: module {labels.get('__param_module')}"
        print(f"{where}: {labels['__scheme__']}://{labels['__address__']}{path}"
              + (f"?module={labels['__param_module']}&target={labels['__param_target']}" if job == "kordax_probe" else ""))
PY

# The dashboard: JSON that Grafana reads, every panel on the data source
# variable and the server variable, every query valid PromQL (parsed by
# promtool as recording rules), and every metric named by the queries and the
# rules one the exporter serves.
python3 -m json.tool "$src/contrib/grafana/kordax-dashboard.json" >/dev/null
python3 - "$src" "$work" <<'PY'
import json, re, sys
src, work = sys.argv[1], sys.argv[2]
served = {"kordax_server_up", "kordax_query_duration_seconds", "kordax_players", "kordax_max_players",
          "kordax_server_info", "kordax_icmp_rtt_seconds", "kordax_icmp_loss_ratio",
          "kordax_exporter_rounds_total", "kordax_exporter_round_duration_seconds",
          "kordax_probe_success", "kordax_probe_duration_seconds"}
dashboard = json.load(open(f"{src}/contrib/grafana/kordax-dashboard.json"))
variables = {v["name"]: v for v in dashboard["templating"]["list"]}
assert variables["DS_PROMETHEUS"]["type"] == "datasource", "DS_PROMETHEUS is no data source variable"
assert "label_values(kordax_server_up, server)" in json.dumps(variables["server"]["query"]), "server variable"
exprs = []
for panel in dashboard["panels"]:
    assert panel["datasource"]["uid"] == "${DS_PROMETHEUS}", f"panel {panel['title']}: data source"
    for t in panel["targets"]:
        assert t["datasource"]["uid"] == "${DS_PROMETHEUS}", f"panel {panel['title']}: data source"
        assert '"$server"' in t["expr"], f"panel {panel['title']}: {t['expr']} ignores $server"
        exprs.append((panel["title"], t["expr"]))
with open(f"{work}/dashboard-rules.yml", "w") as out:
    out.write("groups:\n  - name: dashboard\n    rules:\n")
    for i, (title, expr) in enumerate(exprs):
        out.write(f"      - record: panel_{i}\n        expr: {json.dumps(expr.replace('$server', '.+'))}\n")
queries = len(exprs)
# The rules' expressions and the unit test's input series, line by line.
for name in ("kordax-rules.yml", "kordax-rules.test.yml"):
    for line in open(f"{src}/contrib/prometheus/{name}"):
        if re.match(r"\s*(expr|- series):", line):
            exprs.append((name, line.split(":", 1)[1]))
for where, expr in exprs:
    unknown = set(re.findall(r"(?<![\"\w])kordax_[a-z_]+", expr)) - served
    assert not unknown, f"{where}: the exporter serves no {sorted(unknown)}"
print(f"dashboard: {len(dashboard['panels'])} panels, {queries} queries; metric names checked in {len(exprs)} expressions")
PY
promtool check rules "$work/dashboard-rules.yml"

# The user unit, as the user's service manager reads it; anything it ignores
# is a fault too (it only warns). Documentation's man page comes with the
# package; a build machine without the program checks the unit on a stand-in.
if command -v systemd-analyze >/dev/null 2>&1; then
    unit="$work/rarizu-serve.service"
    if [ -x /usr/bin/rarizu ]; then
        cp "$src/app/install/rarizu-serve.service" "$unit"
    else
        printf '#!/bin/sh\n' >"$work/rarizu"
        chmod +x "$work/rarizu"
        sed "s|/usr/bin/rarizu|$work/rarizu|" "$src/app/install/rarizu-serve.service" >"$unit"
    fi
    mkdir -m 700 "$work/run" "$work/home"
    if ! XDG_RUNTIME_DIR="$work/run" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
            systemd-analyze verify --user --man=no "$unit" >"$work/verify.txt" 2>&1 \
            || [ -s "$work/verify.txt" ]; then
        cat "$work/verify.txt"
        echo "FAILED: systemd-analyze verify --user rarizu-serve.service"
        exit 1
    fi
    echo "SUCCESS: systemd-analyze verify --user rarizu-serve.service"
else
    echo "not checked: systemd-analyze is not installed (rarizu-serve.service)"
fi
