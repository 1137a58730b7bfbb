// Checks an engine answer the way the Rust bridge and the compiler would take it: records and
// groups well formed, span handles known, identifiers and literals valid, source runs lexable.
// Shared by the fuzz targets; depends only on the C interface.
#ifndef WEXEL_FUZZ_OUTPUT_CHECK_H
#define WEXEL_FUZZ_OUTPUT_CHECK_H

#include <cstdint>
#include <string>
#include <string_view>

#include "wexel_engine.h"

namespace wexel_fuzz {

// Whether `s` is an identifier `Ident::new` accepts (raw: `Ident::new_raw`). Non-ASCII letters
// are accepted only from the small set the generator uses (and their case forms), so that an
// unexpected code point shows up as a finding instead of passing unchecked.
bool valid_ident(std::string_view s, bool raw);

// Whether `s` is exactly one Rust literal token as `Literal::from_str` takes it, with escapes
// and suffixes the compiler accepts (a leading `-` only before a number).
bool valid_literal(std::string_view s);

// Whether `s` lexes as Rust tokens with balanced delimiters and no comments. Sets `why` when not.
bool valid_source_run(std::string_view s, std::string& why);

// Checks a whole answer against an input that named span handles below `span_count`.
// Returns an empty string when the answer is fine, otherwise what is wrong.
std::string check_output(const WexelOutput& out, uint32_t span_count);

// The answer's bytes (records and text), for comparing two runs.
std::string output_bytes(const WexelOutput& out);

// Rust source for a record buffer (None-delimited groups as `/*«*/ ... /*»*/`).
std::string to_source(const WexelBuffer& buffer);

}  // namespace wexel_fuzz

#endif
