// Which lifetimes a field can borrow from the deserializer's input: the type tests that decide
// implicit borrowing (`&str`, `&[u8]`, their `Option`s) and the borrowed `Cow` forms, and the
// collection of every lifetime written in a type (macro invocations included, token-wise).
// Every test looks through invisible type groups first.
#pragma once

#include <string_view>

#include "option.h"
#include "internals/attr_read.h"
#include "internals/ctxt.h"
#include "syntax/ast.h"

namespace wexel::internals::attr {

using TypeTest = bool (*)(const syntax::Type&);

bool is_primitive_path(const syntax::Path& path, std::string_view name);
bool is_primitive_type(const syntax::Type& ty, std::string_view name);
bool is_str(const syntax::Type& ty);
bool is_slice_u8(const syntax::Type& ty);
// A shared reference to a type passing `elem`, with or without a written lifetime.
bool is_reference(const syntax::Type& ty, TypeTest elem);
bool is_implicitly_borrowed_reference(const syntax::Type& ty);
// `...::Option<T>` with `T` passing `elem`; only the last segment is looked at.
bool is_option(const syntax::Type& ty, TypeTest elem);
bool is_implicitly_borrowed(const syntax::Type& ty);
// `...::Cow<'a, T>` with `T` passing `elem`.
bool is_cow(const syntax::Type& ty, TypeTest elem);

// Adds every lifetime occurring in `ty` to `out`.
void collect_lifetimes(const syntax::Type& ty, Lifetimes& out);
// Adds every `'name` found in the token trees (at any depth) to `out`.
void collect_lifetimes_from_tokens(const syntax::TokenStream& tokens, Lifetimes& out);

// The lifetimes of the field's type; when there are none, "field `{name}` has no lifetimes to
// borrow" at the field and an empty optional.
Option<Lifetimes> borrowable_lifetimes(const Ctxt& cx, std::string_view name,
                                              const syntax::Field& field);

}  // namespace wexel::internals::attr
