#!/usr/bin/env bash
# Every test of the project: the engine's unit tests (also under ASan/UBSan), the expansion
# golden files, the Rust behaviour tests and the compile-fail cases through the real compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# CMake, g++, GoogleTest, Google Benchmark and clang, installed when missing.
bash scripts/setup.sh

echo "== engine: build and unit tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== engine: unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (engine as one unit)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DWEXEL_SANITIZE=ON -DWEXEL_BENCH=OFF -DWEXEL_UNITY=ON >/dev/null
cmake --build build-asan -j "$jobs" --target engine_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ./build-asan/engine_tests --gtest_brief=1

echo "== rust: runtime, derive behaviour and compile-fail tests, and the no_std crate in tests/no_std"
cargo test --offline --workspace

echo "== rust: the JSON crate and the behaviour tests again with insertion-ordered objects"
cargo test --offline -p wexel_json -p wexel_tests --features wexel_json/preserve_order

echo "== rust: the JSON crate with every feature (raw values, unbounded nesting, insertion order)"
cargo test --offline -p wexel_json --all-features

echo "== rust: every publishable crate packages and builds from its package alone"
# With a cargo home of its own: cargo unpacks the packaged crates into its home's registry
# sources under their version, and would build a second run against the first run's sources
# when the version did not change. Nothing is downloaded: there are no dependencies.
package_home=$(mktemp -d)
trap 'rm -rf "$package_home"' EXIT
CARGO_HOME=$package_home cargo package --offline --workspace --allow-dirty -q

if cargo clippy --version >/dev/null 2>&1; then
  echo "== rust: clippy over every crate and test, the derive-heavy tests included"
  cargo clippy --offline --workspace --all-targets -- -D warnings
  cargo clippy --offline -p wexel_json --all-targets --features preserve_order -- -D warnings
  echo "== rust: clippy over wexel without std, with and without alloc"
  # In a target directory of its own: the compile-fail runner takes the newest wexel library
  # in target/debug, which must be the one built with std.
  for features in "" "--features alloc"; do
    # shellcheck disable=SC2086
    CARGO_TARGET_DIR=target/no_std-clippy \
      cargo clippy --offline -p wexel --lib --no-default-features $features -- -D warnings
  done
fi

echo "== all tests passed"
