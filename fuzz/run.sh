#!/bin/sh
# fuzz/run.sh BUILD SECONDS JOBS [NAME...]: the libFuzzer targets of BUILD
# (all of them unless named) at once, each on JOBS cores for SECONDS, its
# logs in BUILD/fuzz-logs/NAME/. Fails when any target found something.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD SECONDS JOBS}" && pwd)
seconds=${2:-600}
jobs=${3:-2}
[ $# -ge 3 ] && shift 3 || shift $#
targets=${*:-levels play wave hiscores script recording pack settings request link}

# The largest input each target takes: past it the seeds would only slow it.
max_len() {
    case $1 in
        levels) echo 12000 ;;
        play) echo 12000 ;;
        wave) echo 20000 ;;
        hiscores) echo 1024 ;;
        script) echo 10240 ;;
        recording) echo 10240 ;;
        pack) echo 16384 ;;
        settings) echo 8192 ;;
        request) echo 16384 ;;
        link) echo 16384 ;;
    esac
}

pids=""
for name in $targets; do
    corpus="$build/corpus/$name"
    logs="$build/fuzz-logs/$name"
    mkdir -p "$corpus" "$logs"
    (cd "$logs" && "$build/fuzz/fuzz_$name" "$corpus" "$here/corpus/$name" \
        -max_len="$(max_len $name)" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -jobs="$jobs" -workers="$jobs" -artifact_prefix="$logs/" -print_final_stats=1 \
        >"$logs/run.txt" 2>&1) &
    pids="$pids $!"
done
failed=0
for pid in $pids; do
    wait "$pid" || failed=1
done
for name in $targets; do
    echo "== $name"
    grep -h "stat::number_of_executed_units\|stat::average_exec_per_sec" "$build/fuzz-logs/$name"/fuzz-*.log 2>/dev/null
    ls "$build/fuzz-logs/$name" | grep -E '^(crash|leak|timeout|oom)-' || true
done
exit $failed
