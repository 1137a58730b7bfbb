// The seams of the C interface (bridge.cpp) that its tests use: the interface run over a
// substitute engine entry, and the text a source-run record carries for a stream. The C entry
// points themselves are declared in wexel_engine.h.
#pragma once

#include <cstdint>
#include <string>

#include "lib.h"
#include "syntax/token.h"
#include "wexel_engine.h"

namespace wexel::bridge {

// The engine entry the interface runs on the decoded input; `wexel_expand` runs
// `wexel::derive_within_limit`, decoding having refused deeper input already.
using Entry = syntax::TokenStream (*)(DeriveKind, const syntax::TokenStream&);

// The source text a source-run record holds for `stream`: one space between tokens, none
// after a joint punct.
std::string source_text(const syntax::TokenStream& stream);

// `wexel_expand` over `entry`, with source runs in the output or one record per token.
WexelOutput expand_with(Entry entry, int32_t derive, WexelBuffer input, bool source_runs);

}  // namespace wexel::bridge
