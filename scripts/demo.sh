#!/usr/bin/env bash
# The main job: derived types serialized and deserialized (JSON and back), then the code the
# derives generate for them, shown by the command-line expander.
set -euo pipefail
cd "$(dirname "$0")/.."

cargo run --offline --quiet -p wexel_tests --example demo

echo
echo "== What the derives generate for tests/examples/demo.rs (wexel-expand):"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target wexel-expand -j "$(nproc)" >/dev/null
./build/wexel-expand tests/examples/demo.rs
