#!/usr/bin/env bash
# JSON throughput against a reference parser. Not a test: it prints figures and asserts none.
#
# Reads the three standard documents (twitter.json, citm_catalog.json, canada.json) into typed
# values with wexel_json's derived types (wexel_json/examples/bench_json.rs) and with the
# simdjson on-demand API into C++ structs of the same shape (wexel_json/bench/simdjson_typed.cpp),
# and writes them back with wexel_json; then reads each into types that take a small part of it
# (the partial reads: each status's id, text and user's screen name; each performance's id and
# start; the types of the features and their geometries), skipping the rest unread, on both
# sides. The two programs run alternated in one run: a warm-up
# round that is not counted, then BENCH_ROUNDS rounds of C++, Rust. Each figure is the median
# over the rounds (each round's figure is itself the median of the repetitions within about
# BENCH_SECONDS); the ratio is the median of the per-round ratios. Both sides print a digest of
# what they read, and the run stops if the digests differ.
#
# Usage: scripts/bench_json.sh
# Environment (defaults): BENCH_ROUNDS=5  BENCH_SECONDS=0.5
#   BENCH_CORPUS=../shared/json-corpus (from the repository root)  BENCH_WORK=target/bench-json
#   BENCH_BASELINE: the bench_json example built from another revision (same options); when
#   set it runs third in every round, and the table gains its figures and the ratios to them.
# Needs g++ and Debian's libsimdjson-dev, which the script installs with apt-get when it is
# missing and the script runs as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

rounds=${BENCH_ROUNDS:-5}
seconds=${BENCH_SECONDS:-0.5}
corpus=${BENCH_CORPUS:-$root/../shared/json-corpus}
work=${BENCH_WORK:-$root/target/bench-json}
cxx=${CXX:-g++}

die() { echo "bench_json: $*" >&2; exit 1; }

[ -f "$corpus/twitter.json" ] || die "no corpus in $corpus (set BENCH_CORPUS)"

if [ ! -f /usr/include/simdjson.h ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "== installing libsimdjson-dev"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q libsimdjson-dev >/dev/null ||
      { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q libsimdjson-dev >/dev/null; } ||
      die "apt-get could not install libsimdjson-dev"
  else
    die "libsimdjson-dev is not installed (run: apt-get install libsimdjson-dev)"
  fi
fi

mkdir -p "$work"
echo "== building the C++ harness and the Rust benchmark"
"$cxx" -std=c++17 -O3 -DNDEBUG -Wall -Wextra -o "$work/simdjson_typed" \
  wexel_json/bench/simdjson_typed.cpp -lsimdjson
cargo build --release --offline -q -p wexel_json --example bench_json
rust_bin=$root/target/release/examples/bench_json
cpp_bin=$work/simdjson_typed
baseline_bin=${BENCH_BASELINE:-}
[ -z "$baseline_bin" ] || [ -x "$baseline_bin" ] || die "BENCH_BASELINE=$baseline_bin is not a program"

documents=(twitter citm_catalog canada)
results=$work/results
: >"$results"

# One round: each program once; their lines are tagged with the round number.
round() {
  local r=$1 out
  out=$("$cpp_bin" "$corpus" "$seconds" 2>/dev/null) || die "the C++ harness failed"
  sed "s/^/$r cpp /" <<<"$out" >>"$results"
  out=$("$rust_bin" --corpus "$corpus" --machine --seconds "$seconds") || die "the Rust benchmark failed"
  sed "s/^/$r rust /" <<<"$out" >>"$results"
  if [ -n "$baseline_bin" ]; then
    out=$("$baseline_bin" --corpus "$corpus" --machine --seconds "$seconds") || die "the baseline failed"
    sed "s/^/$r base /" <<<"$out" >>"$results"
  fi
}

echo "== $rounds rounds of C++, Rust${baseline_bin:+, baseline} after a warm-up round (${seconds}s per figure)"
"$cpp_bin" "$corpus" 0.1 >/dev/null 2>"$work/kernel" || die "the C++ harness failed"
round 0
for ((r = 1; r <= rounds; r++)); do
  round "$r"
  echo "   round $r of $rounds done"
done

for doc in "${documents[@]}"; do
  cpp=$(awk -v d="$doc" '$2 == "cpp" && $3 == "digest" && $4 == d { print $5; exit }' "$results")
  rust=$(awk -v d="$doc" '$2 == "rust" && $3 == "digest" && $4 == d { print $5; exit }' "$results")
  [ "$cpp" = "$rust" ] || die "$doc: digests differ (C++ $cpp, Rust $rust)"
  cpp=$(awk -v d="$doc" '$2 == "cpp" && $3 == "partial_digest" && $4 == d { print $5; exit }' "$results")
  rust=$(awk -v d="$doc" '$2 == "rust" && $3 == "partial_digest" && $4 == d { print $5; exit }' "$results")
  [ "$cpp" = "$rust" ] || die "$doc: partial digests differ (C++ $cpp, Rust $rust)"
done

echo
echo "$(cat "$work/kernel"); rustc $(rustc --version | cut -d' ' -f2); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of $rounds rounds, MB/s (parsing: of input; writing: of output)"
echo
awk -v rounds="$rounds" -v baseline="${baseline_bin:+1}" '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) {
      t = list[j]; list[j] = list[j - 1]; list[j - 1] = t
    }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  $1 > 0 { v[$2 " " $3 " " $4, $1] = $5 }
  END {
    if (baseline) {
      printf "| document | from_str | baseline | simdjson typed | ratio | baseline ratio |"
      printf " to_string | baseline | ratio to baseline |\n"
      printf "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n"
    } else {
      printf "| document | wexel_json from_str | simdjson typed | ratio | wexel_json to_string |\n"
      printf "|---|---:|---:|---:|---:|\n"
    }
    split("twitter citm_catalog canada", docs, " ")
    for (d = 1; d <= 3; d++) {
      doc = docs[d]
      for (r = 1; r <= rounds; r++) {
        a[r] = v["rust from_str " doc, r]; b[r] = v["cpp from_str " doc, r]
        w[r] = v["rust to_string " doc, r]; q[r] = a[r] / b[r]
        if (baseline) {
          pa[r] = v["base from_str " doc, r]; pw[r] = v["base to_string " doc, r]
          pq[r] = pa[r] / b[r]; wq[r] = w[r] / pw[r]
        }
      }
      ma = median(a, rounds); mb = median(b, rounds); mw = median(w, rounds); mq = median(q, rounds)
      if (baseline) {
        printf "| %s.json | %.0f | %.0f | %.0f | %.2f | %.2f | %.0f | %.0f | %.2f |\n", doc, ma,
          median(pa, rounds), mb, mq, median(pq, rounds), mw, median(pw, rounds), median(wq, rounds)
      } else {
        printf "| %s.json | %.0f | %.0f | %.2f | %.0f |\n", doc, ma, mb, mq, mw
      }
    }
    # The partial reads; a baseline built before them has no figures for them.
    printf "\npartial reads, MB/s of input\n\n"
    if (baseline) {
      printf "| document | wexel_json partial | baseline | simdjson partial | ratio | ratio to baseline |\n"
      printf "|---|---:|---:|---:|---:|---:|\n"
    } else {
      printf "| document | wexel_json partial | simdjson partial | ratio |\n"
      printf "|---|---:|---:|---:|\n"
    }
    for (d = 1; d <= 3; d++) {
      doc = docs[d]
      for (r = 1; r <= rounds; r++) {
        a[r] = v["rust partial " doc, r]; b[r] = v["cpp partial " doc, r]; q[r] = a[r] / b[r]
        pa[r] = v["base partial " doc, r]; pq[r] = pa[r] > 0 ? a[r] / pa[r] : 0
      }
      ma = median(a, rounds); mb = median(b, rounds); mq = median(q, rounds)
      if (baseline) {
        mp = median(pa, rounds); shown = "-"; shown_ratio = "-"
        if (mp > 0) { shown = sprintf("%.0f", mp); shown_ratio = sprintf("%.2f", median(pq, rounds)) }
        printf "| %s.json | %.0f | %s | %.0f | %.2f | %s |\n", doc, ma, shown, mb, mq, shown_ratio
      } else {
        printf "| %s.json | %.0f | %.0f | %.2f |\n", doc, ma, mb, mq
      }
    }
  }' "$results"
