#!/bin/sh
# Runs the benchmarks of an optimised build: bench/run-benchmarks.sh <build folder>
# The meshes are generated into <build folder>/bench-meshes on the first run
# and reused afterwards. Each load benchmark runs in a process of its own, so
# that the peak resident size it reports is that file's alone.
set -eu
build=${1:?usage: bench/run-benchmarks.sh <build folder>}
bin="$build/bench"
meshes="$build/bench-meshes"

"$bin/nemra_make_meshes" "$meshes"

for file in torus-100k.stl torus-1m.stl torus-5m.stl torus-1m-ascii.stl torus-1m.obj; do
    echo
    echo "== loading $file"
    "$bin/nemra_bench_load" "$meshes" --benchmark_filter="/$file/"
done

echo
echo "== mesh facts"
"$bin/nemra_bench_facts" "$meshes"

echo
echo "== drawing frames"
LIBGL_ALWAYS_SOFTWARE=1 "$bin/nemra_bench_frame" "$meshes"
