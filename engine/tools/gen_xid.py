#!/usr/bin/env python3
"""Writes engine/src/syntax/xid_tables.inc: the non-ASCII code points that may start an
identifier (XID_Start) and that may continue one (XID_Continue), as sorted, disjoint,
inclusive ranges that the lexer binary-searches.

The sets are computed from their definitions over the character database of this Python's
`unicodedata` module (its version is written into the output):

  ID_Start    = L* + Nl + Other_ID_Start - Pattern_Syntax - Pattern_White_Space
  ID_Continue = ID_Start + Mn + Mc + Nd + Pc + Other_ID_Continue
                - Pattern_Syntax - Pattern_White_Space
  XID_Start, XID_Continue: the same sets less every character whose NFKC form would not
  again be an identifier start (followed by continues), respectively all continues, taken to
  a fixed point.

`unicodedata` has the general categories and NFKC but not the four small contributory
properties, which are listed below as of the database version in use. The result is then
compared with the identifier test of Python itself (`str.isidentifier`, built from the
database's own derived tables); any difference stops the script without writing.

The compiler may know a later Unicode version than this database: code points assigned or
made identifier characters since then are refused here although a newer compiler takes them.
That is the safe side: every code point accepted here is an identifier character for every
compiler the project supports, so the engine never produces an identifier the compiler would
refuse.

Usage: python3 engine/tools/gen_xid.py [--check]
  --check  compare the file in the tree with what would be written; exit 1 when they differ.
"""

import os
import sys
import unicodedata

MAX_CP = 0x10FFFF

# Contributory properties (PropList.txt of the version in use; stable by Unicode policy:
# characters are only ever added to them for compatibility).
OTHER_ID_START = [(0x1885, 0x1886), (0x2118, 0x2118), (0x212E, 0x212E), (0x309B, 0x309C)]
OTHER_ID_CONTINUE = [(0x00B7, 0x00B7), (0x0387, 0x0387), (0x1369, 0x1371), (0x19DA, 0x19DA)]
PATTERN_WHITE_SPACE = [(0x0009, 0x000D), (0x0020, 0x0020), (0x0085, 0x0085),
                       (0x200E, 0x200F), (0x2028, 0x2029)]
PATTERN_SYNTAX = [
    (0x0021, 0x002F), (0x003A, 0x0040), (0x005B, 0x005E), (0x0060, 0x0060),
    (0x007B, 0x007E), (0x00A1, 0x00A7), (0x00A9, 0x00A9), (0x00AB, 0x00AC),
    (0x00AE, 0x00AE), (0x00B0, 0x00B1), (0x00B6, 0x00B6), (0x00BB, 0x00BB),
    (0x00BF, 0x00BF), (0x00D7, 0x00D7), (0x00F7, 0x00F7), (0x2010, 0x2027),
    (0x2030, 0x203E), (0x2041, 0x2053), (0x2055, 0x205E), (0x2190, 0x245F),
    (0x2500, 0x2775), (0x2794, 0x2BFF), (0x2E00, 0x2E7F), (0x3001, 0x3003),
    (0x3008, 0x3020), (0x3030, 0x3030), (0xFD3E, 0xFD3F), (0xFE45, 0xFE46),
]


def expand(ranges):
    out = set()
    for lo, hi in ranges:
        out.update(range(lo, hi + 1))
    return out


def scalar_values():
    for cp in range(MAX_CP + 1):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        yield cp


def compute():
    other_start = expand(OTHER_ID_START)
    other_continue = expand(OTHER_ID_CONTINUE)
    excluded = expand(PATTERN_SYNTAX) | expand(PATTERN_WHITE_SPACE)
    id_start, id_continue = set(), set()
    for cp in scalar_values():
        cat = unicodedata.category(chr(cp))
        if cp in excluded:
            continue
        start = cat in ("Lu", "Ll", "Lt", "Lm", "Lo", "Nl") or cp in other_start
        if start:
            id_start.add(cp)
        if start or cat in ("Mn", "Mc", "Nd", "Pc") or cp in other_continue:
            id_continue.add(cp)

    # Closure under NFKC: drop what normalises to something that is not an identifier piece
    # of the same kind, until nothing changes (a drop can invalidate another's form).
    xid_start, xid_continue = set(id_start), set(id_continue)
    nfkc = {}
    for cp in id_continue:
        form = unicodedata.normalize("NFKC", chr(cp))
        if form != chr(cp):
            nfkc[cp] = [ord(ch) for ch in form]
    changed = True
    while changed:
        changed = False
        for cp, form in nfkc.items():
            if cp in xid_continue and not all(c in xid_continue for c in form):
                xid_continue.discard(cp)
                changed = True
            if cp in xid_start and not (
                form[0] in xid_start and all(c in xid_continue for c in form[1:])
            ):
                xid_start.discard(cp)
                changed = True
    return xid_start, xid_continue


def cross_check(xid_start, xid_continue):
    """Compares with Python's own identifier test; returns a list of differences."""
    problems = []
    for cp in scalar_values():
        ch = chr(cp)
        py_start = ch.isidentifier() and ch != "_"
        py_continue = ("a" + ch).isidentifier()
        if py_start != (cp in xid_start):
            problems.append("start U+%04X: definition %s, Python %s"
                            % (cp, cp in xid_start, py_start))
        if py_continue != (cp in xid_continue):
            problems.append("continue U+%04X: definition %s, Python %s"
                            % (cp, cp in xid_continue, py_continue))
    return problems


def ranges_of(points):
    out = []
    for cp in sorted(points):
        if out and out[-1][1] + 1 == cp:
            out[-1][1] = cp
        else:
            out.append([cp, cp])
    return out


def table(name, ranges):
    # Plain integers, two per range: an array the compiler only has to lay out, never
    # evaluate, so the tables cost nothing to compile.
    lines = ["static const uint32_t %s[][2] = {" % name]
    row = []
    for lo, hi in ranges:
        row.append("{0x%X, 0x%X}," % (lo, hi))
        if len(row) == 4:
            lines.append("    " + " ".join(row))
            row = []
    if row:
        lines.append("    " + " ".join(row))
    lines.append("};")
    return "\n".join(lines)


def well_formed(ranges):
    """Sorted, disjoint, not adjacent, non-ASCII and within Unicode: what the search relies on."""
    for i, (lo, hi) in enumerate(ranges):
        if lo > hi or lo < 0x80 or hi > 0x10FFFF:
            return False
        if i > 0 and ranges[i - 1][1] + 1 >= lo:
            return False
    return True


def render(xid_start, xid_continue):
    # ASCII is tested directly by the lexer; the tables hold the rest.
    start = ranges_of(cp for cp in xid_start if cp >= 0x80)
    cont = ranges_of(cp for cp in xid_continue if cp >= 0x80)
    assert well_formed(start) and well_formed(cont), "the ranges must be sorted and disjoint"
    return "\n".join([
        "// Generated by engine/tools/gen_xid.py from the Unicode %s character database;"
        % unicodedata.unidata_version,
        "// do not edit. Non-ASCII XID_Start and XID_Continue code points as sorted, disjoint,",
        "// inclusive ranges (%d and %d of them)." % (len(start), len(cont)),
        "// Included by syntax/xid.cpp, inside an unnamed namespace; each row is {first, last}.",
        "",
        "static const char kXidUnicodeVersion[] = \"%s\";"
        % unicodedata.unidata_version,
        "",
        table("kXidStart", start),
        "",
        table("kXidContinue", cont),
        "",
    ])


def main():
    check = "--check" in sys.argv[1:]
    xid_start, xid_continue = compute()
    problems = cross_check(xid_start, xid_continue)
    if problems:
        sys.stderr.write("the computed sets differ from Python's identifier test:\n")
        sys.stderr.write("\n".join(problems[:50]) + "\n")
        return 1
    text = render(xid_start, xid_continue)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "syntax",
                        "xid_tables.inc")
    path = os.path.normpath(path)
    if check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                sys.stderr.write("%s is not what the generator writes\n" % path)
                return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s (Unicode %s)" % (path, unicodedata.unidata_version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
