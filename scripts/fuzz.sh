#!/usr/bin/env bash
# Fuzzes with libFuzzer, every target in turn: the engine's under ASan and UBSan, fuzz_derive
# (generated derive inputs through the C interface, answers checked as the bridge would) and
# fuzz_expand (arbitrary bytes lexed as Rust); and `json`, the JSON crate under ASan
# (scripts/fuzz_json.sh, which builds it with the nightly toolchain). Seeds come from engine/fuzz/corpus*/; the grown
# corpora, logs and findings (crash-*/leak-*/timeout-* files) stay under build-fuzz/work/.
# Usage: scripts/fuzz.sh [seconds per target=300] [workers=2] [target...]   (targets: fuzz_derive
# fuzz_expand json; all by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-300}
workers=${2:-2}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_derive fuzz_expand json)
engine_targets=()
for target in "${targets[@]}"; do [ "$target" = json ] || engine_targets+=("$target"); done

if [ ${#engine_targets[@]} -gt 0 ]; then
  CXX=${CXX:-clang++} cmake -S . -B build-fuzz -DWEXEL_FUZZ=ON -DWEXEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz -j "$workers" --target "${engine_targets[@]}"
fi

for target in "${targets[@]}"; do
  if [ "$target" = json ]; then
    bash "$root/scripts/fuzz_json.sh" "$seconds" "$workers"
    continue
  fi
  work=$root/build-fuzz/work/$target
  mkdir -p "$work/corpus" "$work/findings"
  case $target in
    fuzz_derive) seeds=("$root"/engine/fuzz/corpus_derive/*) ;;
    *) seeds=("$root"/engine/fuzz/corpus/* "$root"/engine/tests/golden/*.rs) ;;
  esac
  for seed in "${seeds[@]}"; do [ -f "$seed" ] && cp "$seed" "$work/corpus/"; done
  echo "== $target: $seconds s, $workers workers; logs and findings in $work"
  # Fork mode: the workers go on after a finding; its corpus merges into `corpus`.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$root/build-fuzz/$target" -fork="$workers" -ignore_crashes=1 -ignore_ooms=1 \
    -ignore_timeouts=1 -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/findings/" corpus >"$work/fuzz.log" 2>&1) || true
  grep -E '^#[0-9]+: ' "$work/fuzz.log" | tail -1 || true
  echo "findings:"; ls "$work/findings"
done
