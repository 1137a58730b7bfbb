#!/usr/bin/env bash
# Build-time benchmark (not a test). Prints seconds for:
#   1. `cargo check` of a crate with N derived structs of 10 fields (Serialize + Deserialize),
#      in three forms: with the derive; with the derive's output pasted in as source (what
#      wexel-expand prints: the cost the compiler pays for the generated code in any case);
#      with a bridge over an echoing engine (the cost of converting tokens in and out);
#   2. the clean build of wexel_derive with -j 2, against a derive that only parses its input
#      with the packaged syntax-tree crates from Debian (installed on demand, used offline).
# Usage: scripts/bench_build.sh [N=2000]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
n=${1:-2000}
work=$root/target/bench-build
mkdir -p "$work"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target wexel-expand -j "$(nproc)" >/dev/null

now() { date +%s.%N; }
elapsed() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.2f", e - s }'; }

structs() {  # $1: derive attribute line
  for ((i = 0; i < n; i++)); do
    echo "$1"
    echo "pub struct Record$i { pub id: u64, pub name: String, pub tags: Vec<String>, pub score: f64,"
    echo "  pub active: bool, pub parent: Option<u64>, pub code: i32, pub label: String, pub weight: u32, pub note: Option<String> }"
  done
}

make_crate() {  # $1: dir, $2: dependency lines, $3: edition (default 2021)
  mkdir -p "$work/$1/src"
  cat >"$work/$1/Cargo.toml" <<TOML
[package]
name = "bench_$1"
version = "0.1.0"
edition = "${3:-2021}"
[dependencies]
$2
[workspace]
TOML
}

make_crate derive "wexel = { path = \"$root/wexel\", features = [\"derive\"] }"
{ echo "#![allow(dead_code)]"; echo "use wexel::{Deserialize, Serialize};"; structs "#[derive(Serialize, Deserialize)]"; } >"$work/derive/src/lib.rs"

# The pasted code defines and calls a macro named `try`: an identifier only in edition 2015.
make_crate pasted "wexel = { path = \"$root/wexel\" }" 2015
{ echo "#![allow(dead_code)]"; structs ""; "$root/build/wexel-expand" "$work/derive/src/lib.rs" ; } >"$work/pasted/src/lib.rs" 2>/dev/null || true
# wexel-expand formats through rustfmt when available; either form compiles.

make_crate floor "wexel_floor = { path = \"$root/scripts/bench_floor\" }"
{ echo "#![allow(dead_code)]"; echo "use wexel_floor::{Deserialize, Serialize};"; structs "#[derive(Serialize, Deserialize)]"; } >"$work/floor/src/lib.rs"

check_time() {  # dependencies built first, then the crate alone is timed
  local dir=$work/$1
  (cd "$dir" && CARGO_TARGET_DIR=$work/target cargo check --offline -q 2>/dev/null) || (cd "$dir" && CARGO_TARGET_DIR=$work/target cargo check --offline -q)
  touch "$dir/src/lib.rs"
  local start
  start=$(now)
  (cd "$dir" && CARGO_TARGET_DIR=$work/target cargo check --offline -q)
  elapsed "$start"
}

echo "cargo check of $n derived structs of 10 fields (Serialize + Deserialize), seconds:"
d=$(check_time derive); echo "  with the derive:              $d"
p=$(check_time pasted); echo "  with the expansion pasted in: $p"
f=$(check_time floor);  echo "  with the bridge alone:        $f"
awk -v d="$d" -v p="$p" 'BEGIN { printf "  derive over pasted: %+.1f%%\n", (d / p - 1) * 100 }'

echo "clean build with -j 2, seconds:"
rm -rf "$work/derive-target"
start=$(now)
CARGO_TARGET_DIR=$work/derive-target cargo build --offline -q -p wexel_derive -j 2
w=$(elapsed "$start"); echo "  wexel_derive:                  $w"

if [ ! -d /usr/share/cargo/registry/syn-1* ] 2>/dev/null && ! ls -d /usr/share/cargo/registry/syn-1* >/dev/null 2>&1; then
  (DEBIAN_FRONTEND=noninteractive apt-get install -y -qq librust-syn-dev librust-quote-dev librust-proc-macro2-dev >/dev/null 2>&1) || true
fi
if ls -d /usr/share/cargo/registry/syn-1* >/dev/null 2>&1; then
  synwork=$work/syn
  rm -rf "$synwork" && mkdir -p "$synwork/.cargo"
  cp -r "$root/scripts/bench_syn/." "$synwork/"
  cat >"$synwork/.cargo/config.toml" <<TOML
[source.crates-io]
replace-with = "debian"
[source.debian]
directory = "/usr/share/cargo/registry"
TOML
  (cd "$synwork" && cargo generate-lockfile --offline -q 2>/dev/null || true)
  (cd "$synwork" && CARGO_TARGET_DIR=$synwork/target cargo build --offline -q -j 2 >/dev/null 2>&1) || true
  rm -rf "$synwork/target"
  start=$(now)
  if (cd "$synwork" && CARGO_TARGET_DIR=$synwork/target cargo build --offline -q -j 2); then
    s=$(elapsed "$start"); echo "  parse-only derive on the packaged syntax-tree stack: $s"
    awk -v w="$w" -v s="$s" 'BEGIN { printf "  wexel_derive / syntax-tree stack: %.2f\n", w / s }'
  fi
else
  echo "  (packaged syntax-tree crates not available; comparison skipped)"
fi
