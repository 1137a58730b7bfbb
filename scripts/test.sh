#!/usr/bin/env bash
# Every test of the project: the engine's unit tests (also under ASan/UBSan), the expansion
# golden files, the Rust behaviour tests and the compile-fail cases through the real compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

echo "== engine: build and unit tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== engine: unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (engine as one unit)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DWEXEL_SANITIZE=ON -DWEXEL_BENCH=OFF -DWEXEL_UNITY=ON >/dev/null
cmake --build build-asan -j "$jobs" --target engine_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ./build-asan/engine_tests --gtest_brief=1

echo "== rust: runtime, derive behaviour and compile-fail tests"
cargo test --offline --workspace

echo "== rust: the JSON crate and the behaviour tests again with insertion-ordered objects"
cargo test --offline -p wexel_json -p wexel_tests --features wexel_json/preserve_order

echo "== rust: every publishable crate packages and builds from its package alone"
cargo package --offline --workspace --allow-dirty -q

if cargo clippy --version >/dev/null 2>&1; then
  echo "== rust: clippy over every crate and test, the derive-heavy tests included"
  cargo clippy --offline --workspace --all-targets -- -D warnings
  cargo clippy --offline -p wexel_json --all-targets --features preserve_order -- -D warnings
fi

echo "== all tests passed"
