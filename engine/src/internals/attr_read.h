// The toolkit the three attribute parsers share: value slots that remember where a value was
// set and report duplicates (`Attr`, `BoolAttr`, `VecAttr`), the extraction of the meta items
// of `#[wexel(...)]` attributes, and readers for the value forms an attribute can take.
//
// Every reader records its own errors in the context and tells its caller only whether a
// value was obtained (an empty optional means: failed, error already recorded). Slots borrow
// the context; readers returning `const syntax::Lit*` point into the meta item they were
// given, which must outlive the result.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "internals/ctxt.h"
#include "internals/symbol.h"
#include "option.h"
#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/print.h"

namespace wexel::internals::attr {

// A slot for one value of type `T`, empty when made; `name` is the word duplicate messages use.
template <class T>
class Attr {
 public:
  Attr(const Ctxt& cx, Symbol name) : cx_(&cx), name_(name) {}

  // A second value is a duplicate: reported at `obj` (the path that set it); the first stays.
  template <class O>
  void set(const O& obj, T value) {
    syntax::TokenStream tokens = syntax::tokens_of(obj);
    if (value_) {
      cx_->error_spanned_by(tokens, "duplicate wexel attribute `" + std::string(name_.text) + "`");
    } else {
      tokens_ = std::move(tokens);
      value_ = std::move(value);
    }
  }
  template <class O>
  void set_opt(const O& obj, Option<T> value) {
    if (value) set(obj, std::move(*value));
  }
  // Fills an empty slot silently; the tokens stay as they are.
  void set_if_none(T value) {
    if (!value_) value_ = std::move(value);
  }
  bool is_set() const { return value_.has_value(); }
  Option<T> get() && { return std::move(value_); }
  Option<std::pair<syntax::TokenStream, T>> get_with_tokens() && {
    if (!value_) return std::nullopt;
    return std::pair<syntax::TokenStream, T>(std::move(tokens_), std::move(*value_));
  }

 private:
  const Ctxt* cx_;
  Symbol name_;
  syntax::TokenStream tokens_;
  Option<T> value_;
};

// A flag; set means present. Setting it twice is a duplicate.
class BoolAttr {
 public:
  BoolAttr(const Ctxt& cx, Symbol name) : attr_(cx, name) {}
  template <class O>
  void set_true(const O& obj) {
    attr_.set(obj, syntax::Empty{});
  }
  bool get() && { return std::move(attr_).get().has_value(); }
  Option<std::pair<syntax::TokenStream, syntax::Empty>> get_with_tokens() && {
    return std::move(attr_).get_with_tokens();
  }

 private:
  Attr<syntax::Empty> attr_;
};

// Outcome of `VecAttr::at_most_one`: failed (empty), or the single value / nothing.
template <class T>
using AtMostOne = Option<Option<T>>;

// A slot collecting any number of values; duplicates are an error only for `at_most_one`.
template <class T>
class VecAttr {
 public:
  VecAttr(const Ctxt& cx, Symbol name) : cx_(&cx), name_(name) {}

  template <class O>
  void insert(const O& obj, T value) {
    if (values_.size() == 1) first_dup_tokens_ = syntax::tokens_of(obj);
    values_.push_back(std::move(value));
  }
  AtMostOne<T> at_most_one() && {
    if (values_.size() > 1) {
      cx_->error_spanned_by(first_dup_tokens_,
                            "duplicate wexel attribute `" + std::string(name_.text) + "`");
      return std::nullopt;
    }
    if (values_.empty()) return Option<T>{};
    return Option<T>(std::move(values_.front()));
  }
  std::vector<T> get() && { return std::move(values_); }

 private:
  const Ctxt* cx_;
  Symbol name_;
  syntax::TokenStream first_dup_tokens_;
  std::vector<T> values_;
};

using WherePredicates = std::vector<syntax::WherePredicate>;
using Lifetimes = std::set<syntax::Lifetime>;

// The nested meta items of one `#[wexel(...)]` attribute; empty for any other attribute.
// Empty optional: the attribute is `wexel` but malformed (error recorded).
Option<std::vector<syntax::NestedMeta>> get_wexel_meta_items(const Ctxt& cx,
                                                             const syntax::Attribute& attr);

// The literal if it is a string literal, else "expected wexel {attr} attribute to be a
// string: `{meta} = \"...\"`" at the literal.
const syntax::Lit* get_lit_str(const Ctxt& cx, Symbol attr_name, const syntax::Lit& lit);
const syntax::Lit* get_lit_str2(const Ctxt& cx, Symbol attr_name, Symbol meta_item_name,
                                const syntax::Lit& lit);

Option<syntax::Path> parse_lit_into_path(const Ctxt& cx, Symbol attr_name, const syntax::Lit& lit);
Option<syntax::ExprPath> parse_lit_into_expr_path(const Ctxt& cx, Symbol attr_name,
                                                  const syntax::Lit& lit);
Option<syntax::Type> parse_lit_into_ty(const Ctxt& cx, Symbol attr_name, const syntax::Lit& lit);
// An empty string gives an empty list: the user clears all inferred bounds.
Option<WherePredicates> parse_lit_into_where(const Ctxt& cx, Symbol attr_name,
                                             Symbol meta_item_name, const syntax::Lit& lit);
Option<Lifetimes> parse_lit_into_lifetimes(const Ctxt& cx, Symbol attr_name,
                                           const syntax::Lit& lit);

// The split form `name(serialize = ..., deserialize = ...)`: a string literal or nothing, per
// side.
struct Renames {
  Option<const syntax::Lit*> ser;
  Option<const syntax::Lit*> de;
};
Option<Renames> get_renames(const Ctxt& cx, const syntax::Punctuated<syntax::NestedMeta>& nested);
struct MultipleRenames {
  Option<const syntax::Lit*> ser;
  std::vector<const syntax::Lit*> de;
};
Option<MultipleRenames> get_multiple_renames(const Ctxt& cx,
                                             const syntax::Punctuated<syntax::NestedMeta>& nested);
struct WhereSerAndDe {
  Option<WherePredicates> ser;
  Option<WherePredicates> de;
};
Option<WhereSerAndDe> get_where_predicates(const Ctxt& cx,
                                           const syntax::Punctuated<syntax::NestedMeta>& nested);

// The string's contents as Rust tokens, every token (at every depth) carrying the literal's
// span, or the tokenizer's error. Records nothing.
syntax::Result<syntax::TokenStream> spanned_tokens(const syntax::Lit& lit);
// `spanned_tokens`, then `parse` over all of them. Records nothing.
template <class T>
syntax::Result<T> parse_lit_str(const syntax::Lit& lit,
                                syntax::Result<T> (*parse)(const syntax::TokenStream&)) {
  syntax::Result<syntax::TokenStream> tokens = spanned_tokens(lit);
  if (!tokens) return std::move(tokens.error());
  return parse(*tokens);
}

// A meta item's path as the message text of an unknown attribute: printed, spaces removed.
std::string path_text(const syntax::Path& path);

// A string literal token holding `value`, spanned at `span`.
syntax::Lit make_str_lit(std::string_view value, syntax::Span span);

}  // namespace wexel::internals::attr
