#!/usr/bin/env bash
# What the generated code costs the user's compiler, against a frozen reference: the same
# items expanded by this checkout's engine and by the engine at REF (default 3e2536a, the
# generated code before the leaner struct shape), each expansion pasted into a library
# compiled by rustc directly (edition 2015, the expansion's `try` macro) against the
# workspace's `wexel`. The derive itself is not run: only the code it generates is measured.
#
# Cases: `many` (200 structs of 10 fields, both derives), `wide` (one struct of WIDE fields,
# default 2000, both derives), `scale` (one struct of 500, 1000, 2000 fields: check only),
# (`scale` sizes: SCALE_FIELDS, default 500 1000 2000 4000), `enums` (an enum of ENUM_VARIANTS variants, default 100 and 1000, under each of the four
# representations, both derives).
# Each measure runs the sides interleaved (a warm-up, then ROUNDS rounds of new, reference)
# and prints each side's median CPU seconds (user + system) and peak memory, and the median
# of the per-round ratios new/reference of the time over the same items without derives.
#
# Usage: scripts/bench_codegen.sh [many] [wide] [scale] [enums]   (none named: all)
# Environment: REF=<git rev>  ROUNDS=5  WIDE=2000  CODEGEN_WORK=target/bench-codegen
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
ref=${REF:-3e2536a}
rounds=${ROUNDS:-5}
wide=${WIDE:-2000}
work=${CODEGEN_WORK:-target/bench-codegen}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(many wide scale enums)

# The two expanders: this checkout's, and the reference's from a worktree of REF.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target wexel-expand -j "$(nproc)" >/dev/null
if [ ! -x "$work/ref/build/wexel-expand" ] || [ "$(cat "$work/ref.rev" 2>/dev/null)" != "$ref" ]; then
  rm -rf "$work/ref"
  git worktree prune
  git worktree add --detach "$work/ref" "$ref" >/dev/null 2>&1
  cmake -S "$work/ref" -B "$work/ref/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEXEL_BENCH=OFF >/dev/null
  cmake --build "$work/ref/build" --target wexel-expand -j "$(nproc)" >/dev/null
  echo "$ref" >"$work/ref.rev"
fi
new_expand=$root/build/wexel-expand
ref_expand=$work/ref/build/wexel-expand

# The runtime both expansions compile against.
cargo build --offline -q -p wexel --features derive
rlib=$(ls -t target/debug/deps/libwexel-*.rlib | head -1)

gen_structs() { # count fields
  local count=$1 fields=$2
  for ((s = 0; s < count; s++)); do
    echo "#[derive(Serialize, Deserialize)]"
    echo "pub struct S$s {"
    for ((f = 0; f < fields; f++)); do
      case $((f % 5)) in
        0) echo "    pub f$f: u64," ;;
        1) echo "    pub f$f: String," ;;
        2) echo "    pub f$f: Option<u32>," ;;
        3) echo "    pub f$f: Vec<u8>," ;;
        4) echo "    pub f$f: bool," ;;
      esac
    done
    echo "}"
  done
}

gen_enums() { # variants representation-attribute
  local variants=$1 repr=$2
  echo "#[derive(Serialize, Deserialize)]"
  [ -n "$repr" ] && echo "$repr"
  echo "pub enum E {"
  for ((v = 0; v < variants; v++)); do
    case $((v % 3)) in
      0) echo "    V$v { a: u32, b: String }," ;;
      1) echo "    V$v(u64)," ;;
      2) echo "    V$v," ;;
    esac
  done
  echo "}"
}

# Writes NAME.new.rs and NAME.ref.rs: the items of stdin expanded by each engine.
expand_both() { # name
  local name=$1
  cat >"$work/$name.items.rs"
  {
    echo "#![allow(dead_code, unused)]"
    echo "extern crate wexel;"
    grep -v '^#\[\(derive\|wexel\)' "$work/$name.items.rs"
  } >"$work/$name.none.rs"
  for side in new ref; do
    local expander=$new_expand
    [ $side = ref ] && expander=$ref_expand
    {
      echo "#![allow(dead_code, unused)]"
      echo "extern crate wexel;"
      echo "use wexel::{Deserialize, Serialize};"
      grep -v '^#\[\(derive\|wexel\)' "$work/$name.items.rs"
      "$expander" --no-rustfmt "$work/$name.items.rs"
    } >"$work/$name.$side.rs"
  done
}

# One rustc run: prints "cpu_seconds peak_kb".
compile() { # file emit
  local out
  out=$(mktemp -d)
  /usr/bin/time -f "%U %S %M" -o "$out/time" rustc --edition 2015 --crate-type lib \
    --crate-name bench -C debuginfo=2 --emit="$2" --out-dir "$out" \
    --extern wexel="$rlib" -L "dependency=$root/target/debug/deps" "$1" >/dev/null 2>"$out/err" ||
    { cat "$out/err" >&2; exit 1; }
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$out/time"
  rm -rf "$out"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# The same items without any derive are compiled in each round too; their time (the
# compiler's start and the items themselves) is taken off both sides, so that the ratio is
# that of the generated code alone.
measure() { # label name emit
  local label=$1 name=$2 emit=$3 r
  local new_t=() ref_t=() base_t=() new_m=() ref_m=() ratio=()
  compile "$work/$name.new.rs" "$emit" >/dev/null
  compile "$work/$name.ref.rs" "$emit" >/dev/null
  for ((r = 0; r < rounds; r++)); do
    read -r bt bm < <(compile "$work/$name.none.rs" "$emit")
    read -r nt nm < <(compile "$work/$name.new.rs" "$emit")
    read -r rt rm < <(compile "$work/$name.ref.rs" "$emit")
    new_t+=("$nt") ref_t+=("$rt") base_t+=("$bt") new_m+=("$nm") ref_m+=("$rm")
    ratio+=("$(awk -v a="$nt" -v b="$rt" -v c="$bt" 'BEGIN { d = b - c; printf "%.4f", (d > 0) ? (a - c) / d : 0 }')")
  done
  printf '%-44s new %8.3f s %8d KB | ref %8.3f s %8d KB | no derive %6.3f s | new/ref %.3f (memory %.3f)\n' "$label" \
    "$(printf '%s\n' "${new_t[@]}" | median)" "$(printf '%s\n' "${new_m[@]}" | median)" \
    "$(printf '%s\n' "${ref_t[@]}" | median)" "$(printf '%s\n' "${ref_m[@]}" | median)" \
    "$(printf '%s\n' "${base_t[@]}" | median)" \
    "$(printf '%s\n' "${ratio[@]}" | median)" \
    "$(awk -v a="$(printf '%s\n' "${new_m[@]}" | median)" -v b="$(printf '%s\n' "${ref_m[@]}" | median)" 'BEGIN { printf "%.4f", a / b }')"
}

for c in "${cases[@]}"; do
  case $c in
    many)
      gen_structs 200 10 | expand_both many
      measure "check, 200 structs of 10 fields" many metadata
      measure "build, 200 structs of 10 fields" many link
      ;;
    wide)
      gen_structs 1 "$wide" | expand_both wide
      measure "check, 1 struct of $wide fields" wide metadata
      measure "build, 1 struct of $wide fields" wide link
      ;;
    scale)
      for f in ${SCALE_FIELDS:-500 1000 2000 4000}; do
        gen_structs 1 "$f" | expand_both "scale$f"
        measure "check, 1 struct of $f fields" "scale$f" metadata
      done
      ;;
    enums)
      for v in ${ENUM_VARIANTS:-100 1000}; do
        for repr in external internal adjacent untagged; do
          case $repr in
            external) attr="" ;;
            internal) attr='#[wexel(tag = "t")]' ;;
            adjacent) attr='#[wexel(tag = "t", content = "c")]' ;;
            untagged) attr='#[wexel(untagged)]' ;;
          esac
          gen_enums "$v" "$attr" | expand_both "enum_${repr}_$v"
          measure "check, enum of $v variants, $repr" "enum_${repr}_$v" metadata
        done
      done
      ;;
    *) echo "unknown case: $c" >&2; exit 2 ;;
  esac
done
