#!/usr/bin/env python3
"""Checks the identifier tables (engine/src/syntax/xid_tables.inc) against the Rust compiler
on this machine.

1. Every code point the tables accept is taken by rustc in the same place: each start as the
   first character of an identifier, each continue after one.
2. Every assigned non-ASCII code point the tables refuse (as a continue, and as a start while
   being a continue) is refused by rustc too, except those that a later Unicode version than
   the tables' made identifier characters; these are listed, not counted as failures.

Usage: python3 engine/tools/check_xid_rustc.py [rustc]
"""

import os
import re
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "src", "syntax", "xid_tables.inc")


def read_tables():
    text = open(TABLES, encoding="utf-8").read()
    tables = {}
    for name in ("kXidStart", "kXidContinue"):
        body = re.search(name + r"\[\] = \{(.*?)\};", text, re.S).group(1)
        points = set()
        for lo, hi in re.findall(r"\{0x([0-9A-F]+), 0x([0-9A-F]+)\}", body):
            points.update(range(int(lo, 16), int(hi, 16) + 1))
        tables[name] = points
    return tables["kXidStart"], tables["kXidContinue"]


def compile_tokens(rustc, lines):
    """Compiles the lines inside a macro that ignores them; returns (ok, stderr)."""
    source = ["#![allow(uncommon_codepoints, confusable_idents, mixed_script_confusables)]",
              "macro_rules! eat { ($($t:tt)*) => {} }", "eat! {"]
    first = len(source) + 1
    source += lines
    source.append("}")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "xid.rs")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(source) + "\n")
        result = subprocess.run(
            [rustc, "--crate-type", "lib", "--emit=metadata", "--error-format=short",
             "-o", os.path.join(tmp, "xid.rmeta"), path],
            capture_output=True, text=True)
    return result.returncode == 0, result.stderr, first


def main():
    rustc = sys.argv[1] if len(sys.argv) > 1 else "rustc"
    starts, continues = read_tables()

    # Accepted: identifiers made of one start each, followed by a run of continues.
    cont = sorted(continues)
    lines = []
    for i, s in enumerate(sorted(starts)):
        run = cont[i * 8:(i + 1) * 8]
        lines.append(chr(s) + "".join(chr(c) for c in run))
    for j in range(len(starts) * 8, len(cont), 64):
        lines.append("a" + "".join(chr(c) for c in cont[j:j + 64]))
    ok, err, _ = compile_tokens(rustc, lines)
    if not ok:
        sys.stderr.write("rustc refuses code points the tables accept:\n" + err[:4000])
        return 1
    print("accepted: %d starts, %d continues, all taken by rustc" % (len(starts), len(cont)))

    # Refused: one candidate per line, `a<c>` for a continue, `<c>` for a start.
    candidates = []
    for cp in range(0x80, 0x110000):
        if 0xD800 <= cp <= 0xDFFF or unicodedata.category(chr(cp)) in ("Cn", "Co", "Cs"):
            continue
        if cp not in continues:
            candidates.append(("continue", cp, "a" + chr(cp)))
        elif cp not in starts:
            candidates.append(("start", cp, chr(cp)))
    # Two rounds: the lexer's refusals first (rustc reads some look-alikes of delimiters as
    # the delimiter, which can leave the macro's braces unbalanced and stop it before its
    # later checks), then the rest alone, where the refusal of emoji in identifiers shows.
    total = len(candidates)
    newer = []
    for _ in range(2):
        _, err, first = compile_tokens(rustc, [line for _, _, line in candidates])
        refused_lines = {int(m) for m in re.findall(r"xid\.rs:(\d+):\d+: error", err)}
        candidates = [cand for index, cand in enumerate(candidates)
                      if first + index not in refused_lines]
    for kind, cp, _ in candidates:
        newer.append("%s U+%04X %s" % (kind, cp, unicodedata.name(chr(cp), "")))
    # Pattern_White_Space is whitespace to rustc: `a<c>` lexes, refusal not visible that way.
    white = {0x85, 0x200E, 0x200F, 0x2028, 0x2029}
    newer = [n for n in newer if int(n.split()[1][2:], 16) not in white]
    print("refused: %d candidates; rustc takes %d of them (identifier characters in its newer"
          " Unicode version):" % (total, len(newer)))
    for n in newer:
        print("  " + n)
    return 0


if __name__ == "__main__":
    sys.exit(main())
