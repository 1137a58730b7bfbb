// Range tables of the identifier classes and their binary search.
#include "syntax/xid.h"

#include <cstddef>
#include <cstdint>

namespace wexel::syntax {

namespace {

// The tables (sorted, disjoint, non-ASCII inclusive ranges; the generator checks that) and
// the Unicode version. Plain arrays of integers: nothing in them is evaluated at compile time.
#include "syntax/xid_tables.inc"

// Whether `c` lies in one of the `n` sorted, disjoint ranges of `table`.
bool in_xid_ranges(const uint32_t (*table)[2], size_t n, char32_t c) {
  // The first range whose end is not below `c`; `c` is in the table when that range starts at
  // or before it.
  size_t lo = 0;
  size_t hi = n;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (table[mid][1] < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < n && table[lo][0] <= c;
}

}  // namespace

bool is_xid_start_non_ascii(char32_t c) {
  return in_xid_ranges(kXidStart, sizeof kXidStart / sizeof kXidStart[0], c);
}

bool is_xid_continue_non_ascii(char32_t c) {
  return in_xid_ranges(kXidContinue, sizeof kXidContinue / sizeof kXidContinue[0], c);
}

const char* xid_unicode_version() { return kXidUnicodeVersion; }

}  // namespace wexel::syntax
