#!/usr/bin/env bash
# Fuzzes the engine (lexer, parser, model, both derives) with libFuzzer under ASan and UBSan.
# Usage: scripts/fuzz.sh [seconds=300] [workers=4]. Findings land in the current directory as
# crash-*/leak-*/timeout-* files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
workers=${2:-4}
CXX=clang++ cmake -S . -B build-fuzz -DWEXEL_FUZZ=ON -DWEXEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target engine_fuzz
corpus=$(mktemp -d)
cp engine/fuzz/corpus/* engine/tests/golden/*.rs "$corpus"/
./build-fuzz/engine_fuzz -max_total_time="$seconds" -jobs="$workers" -workers="$workers" \
  -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$corpus"
