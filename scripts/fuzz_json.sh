#!/usr/bin/env bash
# Fuzzes wexel_json with libFuzzer under AddressSanitizer: the check in wexel_json/fuzz/src/check.rs
# (a `Value` and the derived types of types.rs read, written and read back). The Rust code is
# built by the nightly toolchain with sanitizer coverage into a static library, which clang
# links with libFuzzer's driver. `--target` keeps build scripts and the derive's proc macro
# (with its C++ engine) host-built and uninstrumented. Seeds come from wexel_json/fuzz/corpus/,
# tokens from wexel_json/fuzz/json.dict;
# the grown corpus, the log and findings (crash-*/leak-*/timeout-*/oom-* files) stay under
# build-fuzz/work/json/. A finding replays with
#   build-fuzz/fuzz_json build-fuzz/work/json/findings/crash-...
# Usage: scripts/fuzz_json.sh [seconds=300] [workers=2]
# Environment: FEATURES=preserve_order builds with insertion-ordered objects.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-300}
workers=${2:-2}
triple=x86_64-unknown-linux-gnu
target_dir=$root/build-fuzz/json-target
binary=$root/build-fuzz/fuzz_json
work=$root/build-fuzz/work/json

flags=(
  -Zsanitizer=address
  -Cpasses=sancov-module
  -Cllvm-args=-sanitizer-coverage-level=4
  -Cllvm-args=-sanitizer-coverage-inline-8bit-counters
  -Cllvm-args=-sanitizer-coverage-pc-table
  -Cllvm-args=-sanitizer-coverage-trace-compares
  -Cforce-frame-pointers=yes
  --cfg fuzzing
)
features=()
[ -z "${FEATURES:-}" ] || features=(--features "$FEATURES")
RUSTFLAGS="${flags[*]}" CARGO_TARGET_DIR=$target_dir \
  cargo +nightly build --offline --release -j "$workers" --target "$triple" \
  --manifest-path wexel_json/fuzz/Cargo.toml "${features[@]}"
# `-u` makes the linker take the entry point out of the archive, which nothing before the
# fuzzer's own runtime (linked last) refers to.
clang++ -fsanitize=fuzzer,address -Wl,-u,LLVMFuzzerTestOneInput -o "$binary" \
  "$target_dir/$triple/release/libwexel_json_fuzz.a" -lpthread -ldl -lm

mkdir -p "$work/corpus" "$work/findings"
cp "$root"/wexel_json/fuzz/corpus/* "$work/corpus/"
echo "== fuzz_json: $seconds s, $workers workers; logs and findings in $work"
# Fork mode: the workers go on after a finding; their corpora merge into `corpus`.
(cd "$work" && ASAN_OPTIONS=detect_leaks=1 \
  "$binary" -fork="$workers" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
  -max_total_time="$seconds" -dict="$root/wexel_json/fuzz/json.dict" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/findings/" corpus >"$work/fuzz.log" 2>&1) || true
grep -E '^#[0-9]+: ' "$work/fuzz.log" | tail -1 || true
echo "findings:"
ls "$work/findings"
