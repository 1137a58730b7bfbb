#!/usr/bin/env bash
# Very large items: generates a crate with one struct of LARGE_FIELDS fields and, under each
# enum representation (externally, internally, adjacently tagged, untagged), one enum of
# LARGE_VARIANTS variants, all deriving both traits, then times `cargo check` of the crate
# and builds and runs a binary round-tripping values of each through `wexel_json`.
# With `pasted`, the same crate with the expansion pasted in as source (build/wexel-expand)
# is checked (as edition 2015). Not part of the test run: these items are slow to type-check.
#
# Usage: scripts/bench_large.sh [derived] [pasted]    (none named: derived)
# Environment (defaults): LARGE_FIELDS=10000  LARGE_VARIANTS=5000  LARGE_WORK=target/bench-large
# The compiler runs with the default stack (RUST_MIN_STACK is unset).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
run_derived=0
run_pasted=0
for arg in "$@"; do
  case $arg in
    derived) run_derived=1 ;;
    pasted) run_pasted=1 ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done
((run_derived || run_pasted)) || run_derived=1
fields=${LARGE_FIELDS:-10000}
variants=${LARGE_VARIANTS:-5000}
work=${LARGE_WORK:-target/bench-large}
unset RUST_MIN_STACK
mkdir -p "$work/src"
work=$(cd "$work" && pwd)

cat >"$work/Cargo.toml" <<EOF
[package]
name = "wexel_bench_large"
version = "0.0.0"
edition = "2021"
publish = false

[workspace]

[dependencies]
wexel = { path = "$root/wexel", features = ["derive"] }
wexel_json = { path = "$root/wexel_json" }
EOF
cp Cargo.lock "$work/Cargo.lock"

# The items, to stdout.
generate_items() {
  echo '#![allow(dead_code)]'
  echo 'use wexel::{Deserialize, Serialize};'
  echo
  # No `PartialEq`: its derive chains one `&&` per field, too deep for the compiler itself.
  echo '#[derive(Serialize, Deserialize, Default)]'
  echo 'pub struct Wide {'
  for ((i = 0; i < fields; i++)); do
    if ((i % 100 == 1)); then
      # A few conditional terms of the length.
      echo "    #[wexel(default, skip_serializing_if = \"Option::is_none\")]"
      echo "    pub f$i: Option<u16>,"
    else
      echo "    pub f$i: u16,"
    fi
  done
  echo '}'
  echo
  echo '#[derive(Serialize, Deserialize, Debug, PartialEq)]'
  echo 'pub struct Inner {'
  echo '    pub x: u32,'
  echo '}'
  for repr in external internal adjacent untagged; do
    local attr='' tuple=1
    case $repr in
      internal) attr='#[wexel(tag = "t")]'; tuple=0 ;;
      adjacent) attr='#[wexel(tag = "t", content = "c")]' ;;
      untagged) attr='#[wexel(untagged)]' ;;
    esac
    echo
    echo '#[derive(Serialize, Deserialize, Debug, PartialEq)]'
    [[ -n $attr ]] && echo "$attr"
    echo "pub enum Many${repr^} {"
    for ((i = 0; i < variants; i++)); do
      # Untagged variants are told apart by content: give each a struct of its own key.
      case $repr:$((i % 4)) in
        untagged:*) echo "    V$i { k$i: u32 }," ;;
        *:0) echo "    V$i," ;;
        *:1) echo "    V$i(Inner)," ;;
        *:2) if ((tuple)); then echo "    V$i(u32, bool),"; else echo "    V$i { a: u32 },"; fi ;;
        *:3) echo "    V$i { a: u32, b: bool }," ;;
      esac
    done
    echo '}'
  done
}

# Values of each item and their round trip, to stdout.
generate_main() {
  cat <<'EOF'
// Both editions: the pasted expansion is checked as edition 2015, where it is valid.
extern crate wexel;
extern crate wexel_json;

use std::fmt::Debug;

use wexel::{Deserialize, Serialize};

mod items;
use items::*;

fn round_trip<T>(value: &T)
where
    T: Serialize + for<'de> Deserialize<'de> + Debug + PartialEq,
{
    let text = wexel_json::to_string(value).expect("serializes");
    let back: T = wexel_json::from_str(&text).expect("deserializes");
    assert!(&back == value, "round trip through {}", text);
}

/// The same through the text alone, for types without `PartialEq`.
fn round_trip_text<T>(value: &T)
where
    T: Serialize + for<'de> Deserialize<'de>,
{
    let text = wexel_json::to_string(value).expect("serializes");
    let back: T = wexel_json::from_str(&text).expect("deserializes");
    assert_eq!(wexel_json::to_string(&back).expect("serializes"), text);
}

fn main() {
    let mut wide = Wide::default();
EOF
  echo "    wide.f0 = 1;"
  echo "    wide.f1 = Some(2);"
  echo "    wide.f$((fields - 1)) = 3;"
  echo '    round_trip_text(&wide);'
  echo '    let back: Wide = wexel_json::from_str(&wexel_json::to_string(&wide).unwrap()).unwrap();'
  echo "    assert!(back.f0 == 1 && back.f1 == Some(2) && back.f$((fields - 1)) == 3);"
  echo '    assert!(wexel_json::from_str::<Wide>("{}").is_err(), "every plain field is required");'
  echo '    let mut count = 1;'
  for repr in external internal adjacent untagged; do
    for i in 0 1 2 3 $((variants / 2)) $((variants - 1)); do
      local value
      case $repr:$((i % 4)) in
        untagged:*) value="Many${repr^}::V$i { k$i: 7 }" ;;
        *:0) value="Many${repr^}::V$i" ;;
        *:1) value="Many${repr^}::V$i(Inner { x: 7 })" ;;
        internal:2) value="Many${repr^}::V$i { a: 7 }" ;;
        *:2) value="Many${repr^}::V$i(7, true)" ;;
        *:3) value="Many${repr^}::V$i { a: 7, b: true }" ;;
      esac
      echo "    round_trip(&$value);"
      echo '    count += 1;'
    done
  done
  echo '    println!("{count} values round-tripped");'
  echo '}'
}

generate_items >"$work/src/items.rs"
generate_main >"$work/src/main.rs"
echo "== generated: struct of $fields fields, 4 enums of $variants variants ($(wc -l <"$work/src/items.rs") lines)"

timed() {
  local label=$1
  shift
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  local ms=$(((end - start) / 1000000))
  printf '%-40s %6d.%01d s\n' "$label" $((ms / 1000)) $((ms % 1000 / 100)) | tee -a "$work/figures.txt"
}

: >"$work/figures.txt"
cd "$work"
# The derive itself is built first, so that the timings below are of the large crate alone.
cargo build --offline -q -p wexel_json
if ((run_derived)); then
  timed "cargo check (derived)" cargo check --offline -q
  timed "cargo build (derived)" cargo build --offline -q
  timed "round trip (debug binary)" ./target/debug/wexel_bench_large
fi

if ((run_pasted)); then
  (cd "$root" && cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build -j "$(nproc)" --target wexel-expand >/dev/null)
  cp "$work/src/items.rs" "$work/src/items_derived.rs"
  # The items without the two derives and their attributes, then the generated impls.
  {
    sed -e 's/#\[derive(Serialize, Deserialize, /#[derive(/' -e '/^ *#\[wexel(/d' \
      -e '/^use wexel::/d' "$work/src/items_derived.rs"
    "$root/build/wexel-expand" --no-rustfmt "$work/src/items_derived.rs"
  } >"$work/src/items.rs"
  # The expansion calls `try!`, a macro of its own, which later editions reserve.
  sed -i 's/^edition = "2021"/edition = "2015"/' "$work/Cargo.toml"
  timed "cargo check (pasted, edition 2015)" cargo check --offline -q
  sed -i 's/^edition = "2015"/edition = "2021"/' "$work/Cargo.toml"
  cp "$work/src/items_derived.rs" "$work/src/items.rs"
  rm "$work/src/items_derived.rs"
fi
echo "== figures in $work/figures.txt"
