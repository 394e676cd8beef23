#!/usr/bin/env bash
# Runs fuzz targets for a long time, then merges what they found into the
# committed corpus that .ci/run starts from (fuzz/grown/<target>), keeping
# a small set of inputs that covers what the new ones add to the seeds.
#   fuzz/run_long.sh SECONDS [TARGET...]     (all targets when none is named)
#   fuzz/run_long.sh merge [TARGET...]       (only the merge, of earlier runs)
# The targets must be built in build-fuzz (see README.md). New inputs gather
# in build-fuzz/long-work/<target>; a finding stops its target and stays in
# build-fuzz/findings, and the script then fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(number_conversion format_read list_read format_write whole_run planned_read)

# Inputs are cut to this many bytes when merged, which keeps the corpus of
# all targets within a few hundred KB.
merge_max_len=300

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  fuzzer="$PWD/build-fuzz/fuzz/fuzz_$target"
  work="$PWD/build-fuzz/long-work/$target"
  grown="$PWD/fuzz/grown/$target"
  seeds="$PWD/fuzz/corpus/$target"
  mkdir -p "$work" "$grown"
  if [ "$seconds" != merge ]; then
    echo "-- $target for $seconds s"
    "$fuzzer" -max_total_time="$seconds" -close_fd_mask=3 -print_final_stats=1 \
      -dict="$PWD/fuzz/ketlap.dict" -artifact_prefix="$PWD/build-fuzz/findings/$target-" \
      "$work" "$seeds" "$grown" 2>&1 | tail -n 14
  fi
  # Merged into a folder that holds the seeds, which are then taken out
  # again: what is left covers what the grown corpus and the new inputs add.
  merged="$PWD/build-fuzz/long-work/$target.merged"
  rm -rf "$merged" && cp -r "$seeds" "$merged"
  "$fuzzer" -set_cover_merge=1 -max_len=$merge_max_len -close_fd_mask=3 "$merged" "$grown" "$work" 2>&1 | tail -n 1
  for seed in "$seeds"/*; do rm -f "$merged/$(basename "$seed")"; done
  rm -rf "$grown" && mv "$merged" "$grown"
  echo "   $(ls "$grown" | wc -l) inputs, $(du -sb "$grown" | cut -f1) bytes in fuzz/grown/$target"
done
