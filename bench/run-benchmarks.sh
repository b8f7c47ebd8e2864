#!/bin/sh
# Runs the benchmarks of an optimised build: bench/run-benchmarks.sh <build folder>
# The meshes are generated into <build folder>/bench-meshes on the first run
# and reused afterwards (the PLY and 3MF ones with the build's nemra-cli). Each load benchmark runs in a process of its own, so
# that the peak resident size it reports is that file's alone.
set -eu
build=${1:?usage: bench/run-benchmarks.sh <build folder>}
bin="$build/bench"
meshes="$build/bench-meshes"

"$bin/nemra_make_meshes" "$meshes"
# The 1M torus as binary PLY and as 3MF: the same mesh, written by the
# viewer's own writers.
for ending in ply 3mf; do
    [ -f "$meshes/torus-1m.$ending" ] ||
        "$build/Cli/nemra-cli" convert "$meshes/torus-1m.stl" "$meshes/torus-1m.$ending"
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for file in torus-100k.stl torus-1m.stl torus-5m.stl torus-1m-ascii.stl torus-1m.obj \
    torus-1m.ply torus-1m.3mf; do
    echo
    echo "== loading $file"
    "$bin/nemra_bench_load" "$meshes" --benchmark_filter="/$file/" | tee -a "$log"
done

# The whole load of each 1M file against the same mesh as binary STL, from
# the runs above.
echo
echo "== 1M torus, whole load against binary STL"
awk '$1 ~ /^LoadWhole\/torus-1m\./ {split($1, p, "/"); ms[p[2]] = $2}
    END {for (f in ms) if (ms["torus-1m.stl"] > 0)
        printf "  %-20s %8.1f ms  %5.2fx\n", f, ms[f], ms[f] / ms["torus-1m.stl"]}' "$log" | sort

echo
echo "== mesh facts"
"$bin/nemra_bench_facts" "$meshes"

echo
echo "== drawing frames"
LIBGL_ALWAYS_SOFTWARE=1 "$bin/nemra_bench_frame" "$meshes"
