#!/usr/bin/env bash
# Runs the benchmarks of the user-facing waits of two builds one right after the other, benchmark
# by benchmark, so that both sides meet the same load: gradation analysis and the composite map,
# the ellipsometric and other maps, the training-set build, a network iteration and the saved map
# bitmap. Medians of 5 repetitions; the load before each pair goes to load.txt.
# Usage: bench/compare_before_after.sh BEFORE_BENCH_DIR AFTER_BENCH_DIR OUT_DIR
set -u
before=$1 after=$2 out=$3
mkdir -p "$out"
uptime > "$out/load.txt"
while read -r bench filter; do
  for side in before after; do
    dir=$before
    [ "$side" = after ] && dir=$after
    "$dir/$bench" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      2>/dev/null | grep median | sed "s/^/$side /" >> "$out/results.txt"
  done
  uptime >> "$out/load.txt"
done <<LIST
bench_analysis composite_map_4_frames|gradation_analysis_2048
bench_maps composite_map_4_frames/|Psi|Delta|SobelPhase|S2S3
bench_training_set .
bench_network Iteration<samples>
bench_export bmp_intensity_to_file|bmp_composite_to_file|fwrite|atomic
LIST
cat "$out/results.txt"
