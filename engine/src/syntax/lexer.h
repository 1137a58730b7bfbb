// Lexer: Rust source text to token trees, as the compiler would hand them to a macro.
//
// Identifiers (incl. raw `r#x`), lifetimes (`'a` as '\'' Joint + ident), punctuation with
// joint/alone spacing, every literal form (strings, raw strings, byte and C strings, chars,
// bytes, integers and floats with suffixes) kept as source text, delimited groups. Ordinary
// and nested block comments are skipped; doc comments become `#[doc = "..."]` (inner ones
// `#![doc = "..."]`). Errors: unterminated literal or comment, unbalanced delimiter, stray
// character.
#pragma once

#include <cstdint>
#include <string_view>

#include "function_ref.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace wexel::syntax {

// Called once per token (and once per group) with the byte range it covers in the source;
// returns the span to give it. Without one every token gets the call-site span.
using SpanAllocator = FunctionRef<Span(uint32_t begin, uint32_t end)>;

Result<TokenStream> lex(std::string_view source, const SpanAllocator& spans = {});

}  // namespace wexel::syntax
