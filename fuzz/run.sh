#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, build-fuzz/) and runs each target for a bounded time:
#   fuzz/run.sh [SECONDS-PER-TARGET] [TARGET...]      (default 60 s, every target)
# New inputs that add coverage go to build-fuzz/corpus/<target>/ (the committed seeds in
# fuzz/corpus/<target>/ are read, never written); a crash leaves crash-* files in
# build-fuzz/findings/<target>/ and the script exits 1 after the remaining targets ran.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_PER_TARGET=${1:-60}
shift || true
BUILD=${JOV_FUZZ_BUILD:-$ROOT/build-fuzz}
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(number_text date_text ini_files xls_workbook xlsx_sheet grid_filter versions_file ctl_options)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJOV_FUZZ=ON -DJOV_BUILD_TESTS=OFF -DJOV_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null || exit 1
ninja -C "$BUILD" -j "${JOV_FUZZ_JOBS:-2}" $(printf 'fuzz_%s ' "${TARGETS[@]}") || exit 1
[ "$SECONDS_PER_TARGET" -gt 0 ] || exit 0

export QT_QPA_PLATFORM=offscreen
# libgsf's own leaks on damaged containers are suppressed; glib has no frame pointers, so the
# workbook target unwinds allocations slowly for the suppression to see libgsf's frames.
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp"
failed=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$t" "$BUILD/findings/$t"
  echo "== $t: ${SECONDS_PER_TARGET}s"
  unwind=""
  [ "$t" = xls_workbook ] && unwind="fast_unwind_on_malloc=0"
  if ! ASAN_OPTIONS="$unwind" "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=4096 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$BUILD/findings/$t/" \
      "$BUILD/corpus/$t" "$ROOT/fuzz/corpus/$t" 2>"$BUILD/findings/$t/log.txt"; then
    failed+=("$t")
    tail -n 40 "$BUILD/findings/$t/log.txt"
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$BUILD/findings/$t/log.txt" | tail -n 2
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs in $BUILD/findings/)"
  exit 1
fi
echo "No findings."
