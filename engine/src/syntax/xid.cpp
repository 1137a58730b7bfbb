// Range tables of the identifier classes and their binary search.
#include "syntax/xid.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace wexel::syntax {

namespace {

struct XidRange {
  char32_t lo;
  char32_t hi;
};

#include "syntax/xid_tables.inc"

// Whether `c` lies in one of the sorted, disjoint ranges.
template <size_t N>
bool in_xid_ranges(const XidRange (&table)[N], char32_t c) {
  // The first range whose end is not below `c`; `c` is in the table when that range starts at
  // or before it.
  const XidRange* it = std::lower_bound(std::begin(table), std::end(table), c,
                                        [](const XidRange& r, char32_t v) { return r.hi < v; });
  return it != std::end(table) && it->lo <= c;
}

// The tables must be sorted and disjoint for the search to be right.
template <size_t N>
constexpr bool xid_table_well_formed(const XidRange (&table)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (table[i].lo > table[i].hi || table[i].lo < 0x80 || table[i].hi > 0x10FFFF) return false;
    if (i > 0 && table[i - 1].hi + 1 >= table[i].lo) return false;
  }
  return true;
}
static_assert(xid_table_well_formed(kXidStart), "kXidStart: sorted, disjoint, non-ASCII");
static_assert(xid_table_well_formed(kXidContinue), "kXidContinue: sorted, disjoint, non-ASCII");

}  // namespace

bool is_xid_start_non_ascii(char32_t c) { return in_xid_ranges(kXidStart, c); }

bool is_xid_continue_non_ascii(char32_t c) { return in_xid_ranges(kXidContinue, c); }

const char* xid_unicode_version() { return kXidUnicodeVersion; }

}  // namespace wexel::syntax
