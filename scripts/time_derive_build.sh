#!/bin/sh
# Times a clean build of the derive crate (its build script compiles the whole engine) with
# two jobs, the way a user's first build meets it, and prints the seconds.
#
# Usage: scripts/time_derive_build.sh [extra cargo build arguments, e.g. --release]
# CARGO_TARGET_DIR is honoured; point it elsewhere to leave the shared target untouched.
set -eu
cd "$(dirname "$0")/.."

cargo clean --offline -q -p wexel_derive
start=$(date +%s.%N)
cargo build --offline -q -p wexel_derive -j 2 "$@"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f\n", e - s }'
