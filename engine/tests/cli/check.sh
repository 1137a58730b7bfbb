#!/bin/sh
# Command-line behaviour of wexel-expand: `check.sh EXPAND CASE`, run from this directory by
# CTest. Prints what differs and exits non-zero when the case fails.
set -u
expand=$1
case_name=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err" "$out.2"' EXIT

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- stdout"; cat "$out"
  echo "--- stderr"; cat "$err"
  exit 1
}
run() {
  "$expand" "$@" >"$out" 2>"$err"
  status=$?
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; }
expect_out() { grep -q -- "$1" "$out" || fail "no \`$1\` on standard output"; }
expect_err() { grep -q -- "$1" "$err" || fail "no \`$1\` on standard error"; }

case $case_name in
  help)
    for flag in --help -h; do
      run "$flag"
      expect_status 0
      expect_out "^usage: wexel-expand \[OPTIONS\] PATH\.\.\."
      expect_out "DIRECTORY   every file ending in .rs below it"
      expect_out "^  -           standard input"
    done
    run --version
    expect_status 0
    expect_out "^wexel-expand [0-9][0-9.]*$"
    run
    expect_status 2
    expect_err "usage: wexel-expand"
    run --frobnicate items.rs
    expect_status 2
    expect_err "unknown option \`--frobnicate\`"
    ;;
  unreadable)
    run does-not-exist.rs
    expect_status 2
    expect_err "^wexel-expand: does-not-exist.rs: No such file or directory$"
    run items.rs/inner.rs
    expect_status 2
    expect_err "^wexel-expand: items.rs/inner.rs: Not a directory$"
    # The readable files are still expanded; the status says that one was not.
    run items.rs does-not-exist.rs
    expect_status 2
    expect_out "Serialize for Nested"
    expect_err "items.rs:13:1: error:"
    ;;
  stdin)
    "$expand" --no-rustfmt - <items.rs >"$out" 2>"$err"
    status=$?
    expect_status 1
    expect_out "Serialize for Nested"
    expect_err "^<stdin>:13:1: error: Wexel does not support derive for unions$"
    ;;
  directory)
    run --no-rustfmt tree
    expect_status 0
    first=$(grep -n "^// tree/a.rs$" "$out" | cut -d: -f1)
    second=$(grep -n "^// tree/sub/b.rs$" "$out" | cut -d: -f1)
    [ -n "$first" ] && [ -n "$second" ] && [ "$first" -lt "$second" ] ||
      fail "expected tree/a.rs, then tree/sub/b.rs"
    expect_out "Serialize for First"
    expect_out "Deserialize<'de> for Second"
    if grep -q "Skipped" "$out"; then fail "expanded a file that does not end in .rs"; fi
    ;;
  several)
    run --no-rustfmt tree/sub/b.rs tree/a.rs
    expect_status 0
    first=$(grep -n "^// tree/sub/b.rs$" "$out" | cut -d: -f1)
    second=$(grep -n "^// tree/a.rs$" "$out" | cut -d: -f1)
    [ -n "$first" ] && [ -n "$second" ] && [ "$first" -lt "$second" ] ||
      fail "expected the files in the order given"
    ;;
  stable)
    run tree items.rs
    expect_out "Serialize for Nested"
    cp "$out" "$out.2"
    run tree items.rs
    cmp -s "$out" "$out.2" || fail "two runs printed different code"
    ;;
  layout)
    # Without rustfmt on PATH: the engine's layout, which must lex back to the same tokens
    # (wexel-expand checks that and reports an internal error otherwise).
    PATH=/nonexistent "$expand" ../golden >"$out" 2>"$err"
    status=$?
    expect_status 0
    [ -s "$err" ] && fail "unexpected messages"
    expect_out "^const _: () = {$"
    expect_out "^    impl<'a, T: Clone, U> _wexel::Serialize for Page<'a, T, U>"
    expect_out "^        fn serialize<__S>(&self, __serializer: __S) -> "
    expect_out "^            [a-z_].*;$"
    expect_out "^};$"
    ;;
  many_errors)
    # 40,000 error locations: one pass over the file for its line starts.
    i=0
    while [ $i -lt 40000 ]; do
      printf '#[derive(Serialize)]\nunion U%d { a: u8 }\n' $i
      i=$((i + 1))
    done >"$out.2"
    "$expand" "$out.2" >"$out" 2>"$err"
    status=$?
    expect_status 1
    [ "$(wc -l <"$err")" -eq 40000 ] || fail "expected 40000 errors"
    expect_err ":80000:1: error: Wexel does not support derive for unions$"
    ;;
  edition)
    # The generated code defines a macro named `try`, which only edition 2015 allows: the
    # output says so on its first line, once, with rustfmt (when on PATH) and without.
    for flag in --no-rustfmt --; do
      run $flag tree items.rs
      expect_status 1
      head -n 1 "$out" | grep -q '^// Rust edition 2015: .*macro named `try`, a reserved keyword' ||
        fail "the first line does not name edition 2015 and the reason"
      [ "$(grep -c '^// Rust edition' "$out")" -eq 1 ] || fail "the edition line is not there once"
    done
    ;;
  errors_once)
    run --no-rustfmt both.rs
    expect_status 1
    [ "$(wc -l <"$err")" -eq 2 ] || fail "expected one error per item"
    expect_err "^both.rs:5:13: error: unknown wexel field attribute \`bogus\`$"
    expect_err "^both.rs:11:13: error: unknown wexel field attribute \`bogus\`$"
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "ok ($case_name)"
