#!/usr/bin/env bash
# Build-time benchmarks of the derive. Not a test: it prints figures and asserts none.
#
# Every comparison runs its sides interleaved in one run (A B A B ...): one warm-up round that
# is not counted, then BENCH_PAIRS rounds. Each side's median and the median of the per-round
# ratios are reported, then a summary table. A side that fails aborts the run with its output.
#
#   clean   clean build of wexel_derive (the build script compiles the engine) against the
#           parse-only derive on the packaged syntax-tree crates (scripts/bench_syn), with
#           `cargo build --offline -j N`, N = 1, 2 and nproc, each run in an emptied
#           CARGO_TARGET_DIR, CARGO_INCREMENTAL=0 (a user builds both as dependencies).
#   derive  the derive's own cost inside rustc: `cargo check` of a crate of BENCH_STRUCTS
#           structs of 10 fields with both derives from (a) the real bridge and engine with the
#           output dropped (scripts/bench_drop), (b) the parse-only syntax-tree derive, (c) the
#           bridge over an echoing engine (scripts/bench_floor), (d) the real bridge's input side
#           and engine with the answer dropped before it becomes compiler tokens (bench_drop's
#           feature `unconverted`), against the same structs with no derive; per derive:
#           (time - no-derive time) / (2 * structs); and where perf can count them, the
#           same for user-space instructions (thousands per derive), steadier than time.
#   edit    the edit-check loop: `touch src/lib.rs && cargo check` of a crate of
#           BENCH_EDIT_STRUCTS structs of 10 fields with both derives, against the same crate
#           with the expansion pasted in as source (build/wexel-expand); both edition 2015.
#           Cached (the incremental cache of the previous check is reused) and uncached
#           (CARGO_INCREMENTAL=0); the same for one struct of BENCH_WIDE fields; where perf
#           can count them, also the ratio of the checks' user-space instructions.
#
# Usage: scripts/bench_build.sh [quick] [clean] [derive] [edit]    (no measure named: all)
# Environment (defaults; `quick` lowers them):
#   BENCH_PAIRS=5 (2)  BENCH_JOBS="1 2 $(nproc)" ($(nproc))  BENCH_STRUCTS=2000 (500)
#   BENCH_EDIT_STRUCTS=200 (50)  BENCH_WIDE=1000 (200)  BENCH_WORK=target/bench-build
# Needs cmake, a C++20 compiler, and the packaged crates librust-syn-dev, librust-quote-dev
# and librust-proc-macro2-dev under /usr/share/cargo/registry (used offline).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

quick=0
measures=()
for arg in "$@"; do
  case $arg in
    quick) quick=1 ;;
    clean | derive | edit) measures+=("$arg") ;;
    *) echo "usage: $0 [quick] [clean] [derive] [edit]" >&2; exit 2 ;;
  esac
done
((${#measures[@]})) || measures=(clean derive edit)
wants() { [[ " ${measures[*]} " == *" $1 "* ]]; }

cores=$(nproc)
if ((quick)); then
  pairs=${BENCH_PAIRS:-2} jobs=${BENCH_JOBS:-$cores} n=${BENCH_STRUCTS:-500}
  edit_n=${BENCH_EDIT_STRUCTS:-50} wide=${BENCH_WIDE:-200}
else
  pairs=${BENCH_PAIRS:-5} jobs=${BENCH_JOBS:-"1 2 $cores"} n=${BENCH_STRUCTS:-2000}
  edit_n=${BENCH_EDIT_STRUCTS:-200} wide=${BENCH_WIDE:-1000}
fi
work=${BENCH_WORK:-$root/target/bench-build}
registry=/usr/share/cargo/registry

# The work directory is emptied; refuse one that this script did not make.
if [ -e "$work" ] && [ ! -e "$work/.bench_build" ]; then
  echo "bench_build: $work exists and was not made by this script; set BENCH_WORK elsewhere" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
touch "$work/.bench_build"
mkdir -p "$work/logs" "$work/times" "$work/crates" "$work/.cargo"
res=$work/times
summary=$work/summary
: >"$summary"

# The packaged syntax-tree crates replace crates.io for every crate under $work.
cat >"$work/.cargo/config.toml" <<TOML
[source.crates-io]
replace-with = "debian"
[source.debian]
directory = "$registry"
TOML

die() { echo "bench_build: $*" >&2; exit 1; }

# run LOG DIR CMD...: runs CMD in DIR with its output in LOG; aborts with that output if it
# fails. Sets T to the wall-clock microseconds.
run() {
  local log=$1 dir=$2 start end
  shift 2
  start=${EPOCHREALTIME/./}
  if ! (cd "$dir" && "$@") >"$log" 2>&1; then
    echo "bench_build: FAILED in $dir: $*" >&2
    cat "$log" >&2
    exit 1
  fi
  end=${EPOCHREALTIME/./}
  T=$((end - start))
}

# only_built LOG CRATE: the log must show CRATE, and nothing else, being compiled or checked
# (a rebuilt dependency would count in the time).
only_built() {
  local built
  built=$(grep -E '^ *(Compiling|Checking) ' "$1" | awk '{ print $2 }' | tr '\n' ' ')
  if [ "$built" != "$2 " ]; then
    echo "bench_build: expected only $2 to be built, got: ${built:-nothing}" >&2
    cat "$1" >&2
    exit 1
  fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fmt() { awk -v f="$1" '{ printf f, $1 }'; }  # FORMAT: one number reformatted
secs() { awk '{ print $1 / 1e6 }'; }
# ratios FILE_A FILE_B: the per-round ratios A/B.
ratios() { paste "$1" "$2" | awk '{ print $1 / $2 }'; }

# compare KEY LABEL SIDE...: one warm-up round and $pairs counted rounds, each running every
# SIDE (a command that sets T) in the order given; the counted times go to $res/KEY.I.
compare() {
  local key=$1 label=$2 round side i line
  shift 2
  echo "$label$(load)"
  for ((round = 0; round <= pairs; round++)); do
    i=0
    line=$( ((round)) && echo "  round $round/$pairs:" || echo "  warm-up:")
    for side in "$@"; do
      $side
      ((round)) && echo "$T" >>"$res/$key.$i"
      line+=$(awk -v t="$T" 'BEGIN { printf " %8.3f", t / 1e6 }')
      i=$((i + 1))
    done
    echo "$line s"
  done
  echo "  done$(load)"
}

# load: the load average, where the system shows it: other work on the machine shows here.
load() {
  if [ -r /proc/loadavg ]; then awk '{ printf " (load average %s %s %s)", $1, $2, $3 }' /proc/loadavg; fi
}

# row WHAT A_MEDIAN B_MEDIAN RATIO: a line of the summary table.
row() { printf '%-68s %9s %9s %6s\n' "$1" "$2" "$3" "$4" >>"$summary"; }

# pair_row KEY WHAT: side 0 against side 1 of KEY, in seconds.
pair_row() {
  row "$2" "$(secs <"$res/$1.0" | median | fmt %.3f)" "$(secs <"$res/$1.1" | median | fmt %.3f)" \
    "$(ratios "$res/$1.0" "$res/$1.1" | median | fmt %.2f)"
}

fields10='pub id: u64, pub name: String, pub tags: Vec<String>, pub score: f64, pub active: bool,
    pub parent: Option<u64>, pub code: i32, pub label: String, pub weight: u32, pub note: Option<String>,'

structs() {  # COUNT DERIVE_LINE
  local i
  for ((i = 0; i < $1; i++)); do
    [ -z "$2" ] || echo "$2"
    echo "pub struct Record$i {"
    echo "    $fields10"
    echo "}"
  done
}

wide_struct() {  # FIELDS DERIVE_LINE
  local types=(u64 String 'Vec<String>' f64 bool 'Option<u64>' i32 String u32 'Option<String>')
  local i
  [ -z "$2" ] || echo "$2"
  echo "pub struct Wide {"
  for ((i = 0; i < $1; i++)); do echo "    pub f$i: ${types[i % 10]},"; done
  echo "}"
}

make_crate() {  # NAME EDITION DEPENDENCY_LINES: a crate under $work/crates, outside any workspace
  mkdir -p "$work/crates/$1/src"
  cat >"$work/crates/$1/Cargo.toml" <<TOML
[package]
name = "$1"
version = "0.1.0"
edition = "$2"
publish = false

[dependencies]
$3

[workspace]
TOML
}

# Where perf can count them, the user-space instructions of each check are recorded too
# ($res/instr.CRATE, or instr.CRATE.TAG while instr_tag=TAG is set; one line per run): a
# steadier measure than time on a shared machine.
# They cover the whole `cargo check`; cargo's own share is the same for every crate, so it
# cancels in the difference to the crate without derives.
perf_ok=0
instr_tag=
if perf stat -x, -e instructions:u -o /dev/null true >/dev/null 2>&1; then perf_ok=1; fi

# check_side TARGET_DIR CRATE [ENV...]: touch the crate's lib.rs, time `cargo check` of it.
check_side() {
  local target=$1 crate=$2
  shift 2
  local counter=()
  ((perf_ok)) && counter=(perf stat -x, -e instructions:u -o "$work/logs/$crate.perf")
  touch "$work/crates/$crate/src/lib.rs"
  run "$work/logs/$crate.log" "$work/crates/$crate" \
    env "$@" CARGO_TARGET_DIR="$target" "${counter[@]}" cargo check --offline
  if ((perf_ok)); then
    awk -F, '$3 ~ /^instructions/ { print $1 }' "$work/logs/$crate.perf" \
      >>"$res/instr.$crate${instr_tag:+.$instr_tag}"
  fi
  only_built "$work/logs/$crate.log" "$crate"
}

# prebuild TARGET_DIR CRATE [ENV...]: build the dependencies (untimed) and check it once.
prebuild() {
  local target=$1 crate=$2
  shift 2
  run "$work/logs/$crate.setup.log" "$work/crates/$crate" \
    env "$@" CARGO_TARGET_DIR="$target" cargo check --offline
}

echo "bench_build: $(date -u '+%Y-%m-%d %H:%M UTC'), nproc $cores, $(rustc --version)"
echo "  pairs $pairs after a warm-up; times in seconds, each round's sides in the order shown"

if ! ls -d "$registry"/syn-1.* "$registry"/quote-1.* "$registry"/proc-macro2-1.* >/dev/null 2>&1; then
  die "the packaged syntax-tree crates are missing from $registry; install them with:
  apt-get install librust-syn-dev librust-quote-dev librust-proc-macro2-dev"
fi
mkdir -p "$work/syn"
cp -r "$root/scripts/bench_syn/." "$work/syn/"
run "$work/logs/syn-lock.log" "$work/syn" cargo generate-lockfile --offline

# --- 1. clean build ------------------------------------------------------------------------
clean_derive() {
  rm -rf "$work/clean-derive"
  run "$work/logs/clean-derive.log" "$root" \
    env CARGO_INCREMENTAL=0 CARGO_TARGET_DIR="$work/clean-derive" \
    cargo build --offline -j "$J" -p wexel_derive
  grep -q 'Compiling wexel_derive' "$work/logs/clean-derive.log" || die "wexel_derive was not built"
}
clean_syn() {
  rm -rf "$work/clean-syn"
  run "$work/logs/clean-syn.log" "$work/syn" \
    env CARGO_INCREMENTAL=0 CARGO_TARGET_DIR="$work/clean-syn" cargo build --offline -j "$J"
  grep -q 'Compiling syn_parse_only' "$work/logs/clean-syn.log" || die "the syntax-tree derive was not built"
}
if wants clean; then
  echo
  for J in $jobs; do
    compare "clean$J" "clean build -j $J: wexel_derive, parse-only syntax-tree derive" clean_derive clean_syn
    pair_row "clean$J" "clean build -j $J, s: wexel_derive / syntax-tree derive"
  done
fi

# --- 2. the derive's cost inside rustc -----------------------------------------------------
if wants derive; then
  echo
  derive_line='#[derive(Serialize, Deserialize)]'
  make_crate cost_none 2021 ""
  make_crate cost_engine 2021 "wexel_drop = { path = \"$root/scripts/bench_drop\" }"
  make_crate cost_syn 2021 "syn_parse_only = { path = \"$work/syn\" }"
  make_crate cost_bridge 2021 "wexel_floor = { path = \"$root/scripts/bench_floor\" }"
  make_crate cost_unconverted 2021 "wexel_drop = { path = \"$root/scripts/bench_drop\", features = [\"unconverted\"] }"
  { echo '#![allow(dead_code)]'; structs "$n" ""; } >"$work/crates/cost_none/src/lib.rs"
  for pair in engine:wexel_drop syn:syn_parse_only bridge:wexel_floor unconverted:wexel_drop; do
    { echo '#![allow(dead_code)]'; echo "use ${pair#*:}::{Deserialize, Serialize};"
      structs "$n" "$derive_line"; } >"$work/crates/cost_${pair%%:*}/src/lib.rs"
  done
  # The output-dropping derive would also drop error messages: the engine must accept the
  # input, which the real derive's expansion of the same file shows.
  build_expand() {
    run "$work/logs/cmake.log" "$root" sh -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
      cmake --build build --target wexel-expand -j '"$cores"
  }
  build_expand
  run "$work/logs/expand-check.log" "$root" build/wexel-expand "$work/crates/cost_engine/src/lib.rs"
  for crate in cost_none cost_engine cost_syn cost_bridge cost_unconverted; do
    prebuild "$work/target-noinc" "$crate" CARGO_INCREMENTAL=0
  done
  cost_none() { check_side "$work/target-noinc" cost_none CARGO_INCREMENTAL=0; }
  cost_engine() { check_side "$work/target-noinc" cost_engine CARGO_INCREMENTAL=0; }
  cost_syn() { check_side "$work/target-noinc" cost_syn CARGO_INCREMENTAL=0; }
  cost_bridge() { check_side "$work/target-noinc" cost_bridge CARGO_INCREMENTAL=0; }
  cost_unconverted() { check_side "$work/target-noinc" cost_unconverted CARGO_INCREMENTAL=0; }
  compare cost "cargo check of $n structs of 10 fields (CARGO_INCREMENTAL=0): no derive, bridge + engine (output dropped), syntax-tree parse, bridge + echoing engine, bridge input + engine (answer not converted)" \
    cost_none cost_engine cost_syn cost_bridge cost_unconverted
  # Per round: milliseconds per derive over the no-derive crate, then the medians.
  per_derive() { paste "$res/cost.0" "$res/cost.$1" | awk -v d=$((2 * n)) '{ print ($2 - $1) / 1e3 / d }'; }
  per_derive 1 >"$res/pd.engine"
  per_derive 2 >"$res/pd.syn"
  per_derive 3 >"$res/pd.bridge"
  per_derive 4 >"$res/pd.unconverted"
  ms() { median | fmt %.4f; }
  row "cargo check, $n structs, no derive, s" "$(secs <"$res/cost.0" | median | fmt %.3f)" - -
  row "per derive, ms: bridge + engine / syntax-tree parse" "$(ms <"$res/pd.engine")" \
    "$(ms <"$res/pd.syn")" "$(ratios "$res/pd.engine" "$res/pd.syn" | median | fmt %.2f)"
  row "per derive, ms: bridge + echoing engine / syntax-tree parse" "$(ms <"$res/pd.bridge")" \
    "$(ms <"$res/pd.syn")" "$(ratios "$res/pd.bridge" "$res/pd.syn" | median | fmt %.2f)"
  row "per derive, ms: input + engine, answer not converted / syntax-tree parse" \
    "$(ms <"$res/pd.unconverted")" "$(ms <"$res/pd.syn")" \
    "$(ratios "$res/pd.unconverted" "$res/pd.syn" | median | fmt %.2f)"
  if ((perf_ok)); then
    # Thousands of instructions per derive: each crate's median over the no-derive crate's.
    kinstr() {
      echo "$(median <"$res/instr.$1") $(median <"$res/instr.cost_none")" |
        awk -v d=$((2 * n)) '{ printf "%.0f", ($1 - $2) / d / 1e3 }'
    }
    instr_row() {  # WHAT CRATE_A: against the syntax-tree parse
      local a b
      a=$(kinstr "$2") b=$(kinstr cost_syn)
      row "$1" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
    }
    instr_row "per derive, k instructions: bridge + engine / syntax-tree parse" cost_engine
    instr_row "per derive, k instructions: bridge + echoing engine / syntax-tree parse" cost_bridge
    instr_row "per derive, k instructions: input + engine, not converted / syntax-tree parse" \
      cost_unconverted
  fi
fi

# --- 3. the edit-check loop ----------------------------------------------------------------
if wants edit; then
  echo
  declare -F build_expand >/dev/null || build_expand() {
    run "$work/logs/cmake.log" "$root" sh -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
      cmake --build build --target wexel-expand -j '"$cores"
  }
  build_expand
  derive_line='#[derive(Serialize, Deserialize)]'
  # The pasted code defines and calls a macro named `try`, an identifier only in edition 2015;
  # the crate with the derive is edition 2015 as well, so that both are the same language.
  header='#![allow(dead_code)]
extern crate wexel;'
  for shape in many wide; do
    make_crate "edit_${shape}_derive" 2015 "wexel = { path = \"$root/wexel\", features = [\"derive\"] }"
    make_crate "edit_${shape}_pasted" 2015 "wexel = { path = \"$root/wexel\" }"
    if [ $shape = many ]; then gen() { structs "$edit_n" "$1"; }; else gen() { wide_struct "$wide" "$1"; }; fi
    { echo "$header"; echo 'use wexel::{Deserialize, Serialize};'; gen "$derive_line"; } \
      >"$work/crates/edit_${shape}_derive/src/lib.rs"
    run "$work/logs/expand-$shape.log" "$root" sh -c 'build/wexel-expand "$1" >"$2"' expand \
      "$work/crates/edit_${shape}_derive/src/lib.rs" "$work/expand-$shape.rs"
    { echo "$header"; gen ""; cat "$work/expand-$shape.rs"; } >"$work/crates/edit_${shape}_pasted/src/lib.rs"
    for side in derive pasted; do
      prebuild "$work/target-inc" "edit_${shape}_$side"
      prebuild "$work/target-noinc" "edit_${shape}_$side" CARGO_INCREMENTAL=0
    done
  done
  side() {  # SHAPE SIDE cached|uncached
    instr_tag=$3
    if [ "$3" = cached ]; then check_side "$work/target-inc" "edit_$1_$2"
    else check_side "$work/target-noinc" "edit_$1_$2" CARGO_INCREMENTAL=0; fi
  }
  for mode in cached uncached; do
    for shape in many wide; do
      eval "edit_${shape}_derive_$mode() { side $shape derive $mode; }"
      eval "edit_${shape}_pasted_$mode() { side $shape pasted $mode; }"
      if [ $shape = many ]; then what="$edit_n structs of 10 fields"; else what="1 struct of $wide fields"; fi
      if [ $mode = cached ]; then how="incremental cache of the previous check reused"; else how="CARGO_INCREMENTAL=0"; fi
      compare "edit_${shape}_$mode" "touch + cargo check, $what ($how): derive, expansion pasted in" \
        "edit_${shape}_derive_$mode" "edit_${shape}_pasted_$mode"
      pair_row "edit_${shape}_$mode" "edit-check $mode, $what, s: derive / pasted"
    done
  done
  instr_tag=
  if ((perf_ok)); then
    for mode in cached uncached; do
      for shape in many wide; do
        if [ $shape = many ]; then what="$edit_n structs of 10 fields"; else what="1 struct of $wide fields"; fi
        a=$(median <"$res/instr.edit_${shape}_derive.$mode")
        b=$(median <"$res/instr.edit_${shape}_pasted.$mode")
        row "edit-check $mode, $what, G instructions: derive / pasted" \
          "$(echo "$a" | awk '{ printf "%.3f", $1 / 1e9 }')" "$(echo "$b" | awk '{ printf "%.3f", $1 / 1e9 }')" \
          "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"
      done
    done
  fi
fi

echo
echo "summary ($(date -u '+%Y-%m-%d %H:%M UTC'), nproc $cores, $pairs pairs after a warm-up; medians, and the median of the per-round ratios):"
printf '%-68s %9s %9s %6s\n' "what" "A" "B" "A/B"
cat "$summary"
