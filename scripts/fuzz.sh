#!/usr/bin/env bash
# Builds every fuzz target (fuzz/CMakeLists.txt) with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz, and runs each for a bounded time on a
# scratch copy of its seed corpus (the repository is never written), as many at a time as
# there are cores. Exits non-zero on any finding; the inputs that found something are
# kept in build-fuzz/findings/.
#   ORVELLE_FUZZ_SECONDS  seconds per target (default 60; a target may cap its own lower)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${ORVELLE_FUZZ_SECONDS:-60}
build=build-fuzz
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVELLE_FUZZ=ON -DORVELLE_TESTS=OFF -DORVELLE_BENCHMARKS=OFF >/dev/null
mapfile -t targets < <(grep -v '^$' "$build/fuzz-targets.txt")
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$PWD/$build/findings"
# One target per core at a time; each leaves its exit status in the scratch folder.
fuzz_one() {
  local target="$1" name corpus limit run
  name=${target%_fuzz}
  # A target's own cap (fuzz-seconds.txt, from fuzz/CMakeLists.txt) shortens its run.
  run=$seconds
  limit=$(awk -v t="$target" '$1 == t { print $2 }' "$build/fuzz-seconds.txt" 2>/dev/null)
  if [ -n "$limit" ] && [ "$limit" -lt "$run" ]; then run=$limit; fi
  corpus="$scratch/$name"
  mkdir -p "$corpus" "$findings/$target"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  echo "== $target: ${run}s"
  if (cd "$scratch" &&
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions="$OLDPWD/tests/lsan.supp" \
      "$OLDPWD/$build/fuzz/$target" -max_total_time="$run" -timeout=20 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$target/" "$corpus" \
        2>"$findings/$target.log"); then
    echo 0 >"$scratch/$target.status"
  else
    echo "== $target found a fault; its input is in $findings/$target/"
    echo 1 >"$scratch/$target.status"
  fi
  tail -n 12 "$findings/$target.log" >&2
}
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait || true
status=0
failed=()
for target in "${targets[@]}"; do
  if [ "$(cat "$scratch/$target.status" 2>/dev/null)" != 0 ]; then
    status=1
    failed+=("$target")
  fi
done

# A finding is reported last, on both streams, with the input that found it, so that it
# shows even where only the end of a long log is kept.
report() {
  for target in "${failed[@]}"; do
    echo "== FUZZ FINDING in $target"
    grep -E -m 40 "ERROR|SUMMARY|WARNING|^    #[0-9]|document reader:|sync reading:|opml reader:|markdown reader:|Test unit written|timeout|out-of-memory|leak" \
      "$findings/$target.log" || true
    for input in "$findings/$target"/*; do
      [ -f "$input" ] || continue
      echo "-- $(basename "$input") ($(stat -c %s "$input") bytes), base64:"
      head -c 4096 "$input" | base64 -w 120
    done
  done
}
if [ $status -ne 0 ]; then
  report
  report >&2
fi
exit $status
