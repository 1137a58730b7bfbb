#!/usr/bin/env bash
# The main job: derived types serialized and deserialized (JSON and back), then the code the
# derives generate for them, shown by the command-line expander. Needs cargo and a C++20
# compiler only.
set -euo pipefail
cd "$(dirname "$0")/.."

cargo run --offline --quiet -p wexel_tests --example demo

echo
echo "== What the derives generate for tests/examples/demo.rs (wexel-expand):"
cargo run --offline --quiet -p wexel-expand -- tests/examples/demo.rs
