/*
 * Reads the attribute language: an attribute becomes a list of nested meta items, and the string
 * literals in those items become paths, types, where-predicates, lifetimes or names. The
 * single-value readers first insist on a string literal, then parse its text, and on failure they
 * record an error in the shared `Ctxt` and return an empty result, so a caller can skip the value
 * without reporting again. The readers of the split `(serialize = ..., deserialize = ...)` form
 * share one loop that takes a value reader as a parameter, and differ in how they treat repeated
 * values on each side.
 */
#include "internals/attr_read.h"


#include "internals/quoted.h"
#include "internals/respan.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"

namespace wexel::internals::attr {

using syntax::Lit;
using syntax::LitKind;
using syntax::NestedMeta;
using syntax::Punctuated;

Option<std::vector<NestedMeta>> get_wexel_meta_items(const Ctxt& cx,
                                                     const syntax::Attribute& attr) {
  // A foreign attribute yields an empty list, not an empty optional: there is nothing to read, but
  // nothing went wrong either. The empty optional is kept for cases where an error has been
  // recorded.
  if (!(attr.path == WEXEL)) return std::vector<NestedMeta>{};
  syntax::Result<syntax::Meta> meta = syntax::parse_meta(attr);
  if (!meta) {
    cx.parse_error(std::move(meta.error()));
    return std::nullopt;
  }
  // Only the parenthesised list is the attribute language; `#[wexel{...}]` and `#[wexel[...]]`
  // are rejected like the other forms.
  auto* list = syntax::get_if<syntax::MetaList>(&meta->value);
  if (list != nullptr && list->delim == syntax::Delimiter::Parenthesis)
    return std::move(list->nested.items);
  cx.error_spanned_by(*meta, "expected #[wexel(...)]");
  return std::nullopt;
}

const Lit* get_lit_str(const Ctxt& cx, Symbol attr_name, const Lit& lit) {
  return get_lit_str2(cx, attr_name, attr_name, lit);
}

// The result points at the caller's `lit`, so it is valid only as long as that literal. Two names
// are taken because the split form reports both: for `rename(serialize = 1)` the message names the
// `rename` attribute and shows `serialize = "..."` as the expected form.
const Lit* get_lit_str2(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name, const Lit& lit) {
  if (lit.kind == LitKind::Str) return &lit;
  cx.error_spanned_by(lit, "expected wexel " + std::string(attr_name.text) +
                               " attribute to be a string: `" + std::string(meta_item_name.text) +
                               " = \"...\"`");
  return nullptr;
}

syntax::Result<syntax::TokenStream> spanned_tokens(const Lit& lit) {
  syntax::Result<syntax::TokenStream> tokens = syntax::lex(lit.value);
  if (!tokens) return std::move(tokens.error());
  // The lexer saw only the literal's text, so its positions mean nothing in the user's source; the
  // tokens take the literal's span so that later errors point at the attribute.
  return respan(std::move(*tokens), lit.span);
}

Option<syntax::Path> parse_lit_into_path(const Ctxt& cx, Symbol attr_name, const Lit& lit) {
  const Lit* string = get_lit_str(cx, attr_name, lit);
  if (string == nullptr) return std::nullopt;
  syntax::Result<syntax::Path> path = parse_lit_str<syntax::Path>(*string, syntax::parse_path);
  if (path) return std::move(*path);
  // The parser's own error is dropped for a message quoting the whole string.
  cx.error_spanned_by(lit, "failed to parse path: " + quoted(string->value));
  return std::nullopt;
}

Option<syntax::ExprPath> parse_lit_into_expr_path(const Ctxt& cx, Symbol attr_name,
                                                  const Lit& lit) {
  const Lit* string = get_lit_str(cx, attr_name, lit);
  if (string == nullptr) return std::nullopt;
  syntax::Result<syntax::ExprPath> path =
      parse_lit_str<syntax::ExprPath>(*string, syntax::parse_expr_path);
  if (path) return std::move(*path);
  cx.error_spanned_by(lit, "failed to parse path: " + quoted(string->value));
  return std::nullopt;
}

Option<syntax::Type> parse_lit_into_ty(const Ctxt& cx, Symbol attr_name, const Lit& lit) {
  const Lit* string = get_lit_str(cx, attr_name, lit);
  if (string == nullptr) return std::nullopt;
  syntax::Result<syntax::Type> ty = parse_lit_str<syntax::Type>(*string, syntax::parse_type);
  if (ty) return std::move(*ty);
  cx.error_spanned_by(
      lit, "failed to parse type: " + std::string(attr_name.text) + " = " + quoted(string->value));
  return std::nullopt;
}

Option<WherePredicates> parse_lit_into_where(const Ctxt& cx, Symbol attr_name,
                                             Symbol meta_item_name, const Lit& lit) {
  const Lit* string = get_lit_str2(cx, attr_name, meta_item_name, lit);
  if (string == nullptr) return std::nullopt;
  // An empty string is a valid, explicit "no predicates": a present but empty list, distinct from
  // the empty optional returned on error.
  if (string->value.empty()) return WherePredicates{};
  // The predicates are parsed as the where-clause they would be written in.
  Lit where = make_str_lit("where " + string->value, lit.span);
  syntax::Result<syntax::WhereClause> clause =
      parse_lit_str<syntax::WhereClause>(where, syntax::parse_where_clause);
  if (clause) return std::move(clause->predicates.items);
  // Unlike the path and type readers, this one passes the parser's message on.
  cx.error_spanned_by(lit, clause.error().message());
  return std::nullopt;
}

Option<Lifetimes> parse_lit_into_lifetimes(const Ctxt& cx, Symbol attr_name, const Lit& lit) {
  const Lit* string = get_lit_str(cx, attr_name, lit);
  if (string == nullptr) return std::nullopt;
  // Tested before parsing so that an empty string gets its own message instead of the general
  // parse failure.
  if (string->value.empty()) {
    cx.error_spanned_by(lit, "at least one lifetime must be borrowed");
    return std::nullopt;
  }
  syntax::Result<std::vector<syntax::Lifetime>> parsed =
      parse_lit_str<std::vector<syntax::Lifetime>>(*string, syntax::parse_borrowed_lifetimes);
  if (!parsed) {
    cx.error_spanned_by(lit, "failed to parse borrowed lifetimes: " + quoted(string->value));
    return std::nullopt;
  }
  Lifetimes set;
  for (syntax::Lifetime& lifetime : *parsed) {
    // Copied before the insertion below, which may move the identifier away while the error
    // message still needs it.
    std::string text = "'" + lifetime.ident.text;
    // A duplicate is reported but does not end the loop: a literal listing 'a, 'b, 'a records one
    // error and still returns the set of 'a and 'b.
    if (!set.insert(std::move(lifetime)).second) {
      cx.error_spanned_by(lit, "duplicate borrowed lifetime `" + text + "`");
    }
  }
  return set;
}

namespace {

// The values of the split form, per side.
template <class T>
struct SerAndDe {
  VecAttr<T> ser;
  VecAttr<T> de;
};
// The two symbols are the attribute and the side being read, in the order `parse_lit_into_where`
// takes them, so that function fits unchanged.
template <class T>
using ValueReader = Option<T> (*)(const Ctxt&, Symbol, Symbol, const syntax::Lit&);

template <class T>
Option<SerAndDe<T>> get_ser_and_de(const Ctxt& cx, Symbol attr_name,
                                   const Punctuated<NestedMeta>& nested, ValueReader<T> reader) {
  SerAndDe<T> out{VecAttr<T>(cx, attr_name), VecAttr<T>(cx, attr_name)};
  for (const NestedMeta& item : nested) {
    // An item may also be a bare literal or another kind of meta; `nv` is then null and the item
    // falls through to the malformed case.
    const auto* meta = syntax::get_if<syntax::Box<syntax::Meta>>(&item.value);
    const auto* nv = meta ? syntax::get_if<syntax::MetaNameValue>(&(*meta)->value) : nullptr;
    if (nv != nullptr && nv->path == SERIALIZE) {
      // When the reader rejects a value it has already recorded the error, so the loop just goes
      // on. `rename(serialize = 1, deserialize = "b")` gives one error and a result holding only
      // the deserialize value.
      if (Option<T> value = reader(cx, attr_name, SERIALIZE, nv->lit))
        out.ser.insert(nv->path, std::move(*value));
    } else if (nv != nullptr && nv->path == DESERIALIZE) {
      if (Option<T> value = reader(cx, attr_name, DESERIALIZE, nv->lit))
        out.de.insert(nv->path, std::move(*value));
    } else {
      std::string name(attr_name.text);
      cx.error_spanned_by(item, "malformed " + name + " attribute, expected `" + name +
                                    "(serialize = ..., deserialize = ...)`");
      // A malformed item ends the reading at once and discards the values gathered so far.
      return std::nullopt;
    }
  }
  return out;
}

// Adapts `get_lit_str2` to the `ValueReader` shape: a null pointer becomes an empty optional, so
// the collected pointers are never null. They point into the nested items, which must outlive the
// collected names.
Option<const Lit*> read_lit_str(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name,
                                const Lit& lit) {
  const Lit* string = get_lit_str2(cx, attr_name, meta_item_name, lit);
  if (string == nullptr) return std::nullopt;
  return string;
}

}  // namespace

Option<Renames> get_renames(const Ctxt& cx, const Punctuated<NestedMeta>& nested) {
  auto both = get_ser_and_de<const Lit*>(cx, RENAME, nested, read_lit_str);
  if (!both) return std::nullopt;
  // The serialize side is settled first; if it fails, the function returns before the deserialize
  // side is checked.
  AtMostOne<const Lit*> ser = std::move(both->ser).at_most_one();
  if (!ser) return std::nullopt;
  AtMostOne<const Lit*> de = std::move(both->de).at_most_one();
  if (!de) return std::nullopt;
  return Renames{*ser, *de};
}

Option<MultipleRenames> get_multiple_renames(const Ctxt& cx, const Punctuated<NestedMeta>& nested) {
  auto both = get_ser_and_de<const Lit*>(cx, RENAME, nested, read_lit_str);
  if (!both) return std::nullopt;
  AtMostOne<const Lit*> ser = std::move(both->ser).at_most_one();
  if (!ser) return std::nullopt;
  // Only the serialize side is limited to one value. `rename(serialize = "a", deserialize = "b",
  // deserialize = "c")` is accepted, with both deserialize names handed on.
  return MultipleRenames{*ser, std::move(both->de).get()};
}

Option<WhereSerAndDe> get_where_predicates(const Ctxt& cx, const Punctuated<NestedMeta>& nested) {
  auto both = get_ser_and_de<WherePredicates>(cx, BOUND, nested, parse_lit_into_where);
  if (!both) return std::nullopt;
  AtMostOne<WherePredicates> ser = std::move(both->ser).at_most_one();
  if (!ser) return std::nullopt;
  AtMostOne<WherePredicates> de = std::move(both->de).at_most_one();
  if (!de) return std::nullopt;
  // The predicates are owned values and are moved out, whereas the rename readers return pointers
  // into the attribute's items.
  return WhereSerAndDe{std::move(*ser), std::move(*de)};
}

std::string path_text(const syntax::Path& path) {
  std::string text;
  // Printed tokens may be separated by spaces, so these are removed: `a :: b` becomes `a::b`.
  for (const char c : syntax::to_string(syntax::tokens_of(path)))
    if (c != ' ') text += c;
  return text;
}

Lit make_str_lit(std::string_view value, syntax::Span span) {
  Lit lit;
  lit.kind = LitKind::Str;
  // `repr` holds the literal as source text and `value` the plain string. Both are derived from
  // the same input and must stay in step, since the readers here parse `value`.
  lit.repr = syntax::string_literal(value).text();
  lit.span = span;
  lit.value = std::string(value);
  return lit;
}

}  // namespace wexel::internals::attr
