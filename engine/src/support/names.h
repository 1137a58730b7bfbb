// Generated names kept apart from the user's. The generators name their locals, type
// parameters, helper items, the framework alias `_wexel` and the lifetimes `'de` and `'__a`
// freely; the user's item may use the same names (a field `__serializer`, a type parameter
// `__S`, a type `__Visitor` or `_wexel`, a bound `for<'de> ...`), and then the two clash in the
// output. This pass, run over a derive's finished output, renames every generated identifier
// or lifetime whose name the user's item also uses, consistently throughout the output.
//
// Which output tokens are the user's: the bridge gives every input token a span handle of its
// own, and the generators keep those spans on the tokens they copy, while the tokens they
// write carry the call site (or a user's span they re-span at, for error locations). An output
// identifier is the user's when the input token at its span is an identifier of that name, or
// the string literal of a `#[wexel(...)]` attribute whose code names it (code parsed from an
// attribute string carries the literal's span). A generated path re-spanned at a user's
// identifier of the same name (`_wexel::Deserialize::deserialize` at the user's type
// `_wexel`) shows by its `::` carrying that span too: no user identifier shares its span with
// the next token.
//
// Renamed are only names in the generated namespace: identifiers and lifetimes starting with
// `_` (never `_` alone), and the lifetime `'de`. A path segment after `::` is renamed only
// when its name is one the output binds elsewhere (a generated enum's variant,
// `__Field::__field0`) and the path does not start at the framework alias: `_wexel::__private`
// names the framework's item.
#pragma once

#include "syntax/token.h"

namespace wexel::names {

// `output` with the generated names it shares with `input` renamed; `output` unchanged when it
// shares none. The new name is the old one with a suffix (`W`, `W2`, ... after a capital
// letter, `_w`, `_w2`, ... otherwise, so that the case lints stay quiet) that neither the input
// nor the output uses.
syntax::TokenStream separate_generated_names(const syntax::TokenStream& input,
                                             syntax::TokenStream output);

}  // namespace wexel::names
