// Syntax tree of the Rust subset a derive needs: the derive input (attributes, visibility,
// generics, struct/enum/union bodies), types, paths, generic arguments and bounds, lifetimes,
// meta items, literals and an expression subset for array lengths and const arguments.
//
// Nodes are plain copyable values (recursion goes through `Box`). Every node keeps the spans
// of the tokens it was parsed from, so printing (print.h) gives back the same tokens with the
// same spans. Anything the parser does not model is kept as `Verbatim` tokens and printed back
// unchanged. Single-token punctuation is stored as the `Span` of that token; a two-character
// token (`::`, `->`, `=>`) stores one span used for both characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "syntax/box.h"
#include "syntax/node_variant.h"
#include "option.h"
#include "syntax/token.h"

namespace wexel::syntax {

// A sequence of `T` separated by punctuation. `seps[i]` is the span of the separator after
// `items[i]`; `seps.size()` is `items.size()` when a trailing separator was written, else
// `items.size() - 1` (or 0 for an empty list).
template <class T>
struct Punctuated {
  std::vector<T> items;
  std::vector<Span> seps;

  bool empty() const { return items.empty(); }
  size_t size() const { return items.size(); }
  bool trailing() const { return !items.empty() && seps.size() == items.size(); }
  // Appends `value`, adding a separator (call-site span) after the previous item if missing.
  void push(T value, Span sep = {}) {
    if (!items.empty() && seps.size() < items.size()) seps.push_back(sep);
    items.push_back(std::move(value));
  }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

struct Ident {
  std::string text;  // without `r#`
  bool raw = false;
  Span span;
  friend bool operator==(const Ident& a, const Ident& b) { return a.text == b.text && a.raw == b.raw; }
};

// `'name`: the apostrophe and the identifier (ident.text has no apostrophe).
struct Lifetime {
  Span apostrophe;
  Ident ident;
  friend bool operator==(const Lifetime& a, const Lifetime& b) { return a.ident == b.ident; }
  friend bool operator<(const Lifetime& a, const Lifetime& b) { return a.ident.text < b.ident.text; }
};

// ---- Literals -------------------------------------------------------------------------------

enum class LitKind : uint8_t { Str, ByteStr, CStr, Byte, Char, Int, Float, Bool };

struct Lit {
  LitKind kind = LitKind::Str;
  // The token's source text as written (`"a\"b"`, `r#"x"#`, `0x1F_u8`, `true`).
  std::string repr;
  Span span;
  // Str/ByteStr/CStr/Char/Byte: the unescaped contents (bytes for byte forms).
  // Int/Float: the digits without suffix and underscores (`0x1F`, `1.5e3`). Bool: "true"/"false".
  std::string value;
  std::string suffix;  // `u8`, `usize`, `f64`, or empty
};

// ---- Paths ----------------------------------------------------------------------------------

struct Type;
struct Expr;
struct TypeParamBound;

struct AssocType;     // `Item = T`
struct AssocConst;    // `N = 3`
struct Constraint;    // `Item: Bound`

struct GenericArgument {
  // Lifetime | Type | Const expression | `Name = Type` | `Name = const` | `Name: Bounds`
  NodeVariant<Lifetime, Box<Type>, Box<Expr>, Box<AssocType>, Box<AssocConst>, Box<Constraint>>
      value;
};

struct AngleBracketedGenericArguments {
  Option<Span> colon2;  // turbofish `::` before `<`
  Span lt;
  Punctuated<GenericArgument> args;
  Span gt;
};

struct ReturnType {
  Option<Span> arrow;  // absent: no `-> T` written
  Option<Box<Type>> ty;
};

struct ParenthesizedGenericArguments {
  Span paren;
  Punctuated<Type> inputs;
  ReturnType output;
};

struct PathArguments {
  NodeVariant<Empty, AngleBracketedGenericArguments, ParenthesizedGenericArguments> value;
  bool is_none() const { return holds_alternative<Empty>(value); }
};

struct PathSegment {
  Ident ident;
  PathArguments arguments;
};

// `a::b<T>::c`, `::std::x`. `segments.seps` are the spans of the `::` between segments.
struct Path {
  Option<Span> leading_colon;
  Punctuated<PathSegment> segments;
  // The path is the single identifier `name` (no leading `::`, one segment, no arguments).
  bool is_ident(std::string_view name) const;
  const Ident* get_ident() const;  // that identifier, or null
};

// `<T as Trait>::Assoc`: qself.ty = T, position = 1 (the first segment of the path is the
// trait), path = `Trait::Assoc`. `<T>::Assoc`: position 0, path = `::Assoc` (leading colon set).
struct QSelf {
  Span lt;
  Box<Type> ty;
  size_t position = 0;
  Option<Span> as_token;
  Span gt;
};

struct AssocType {
  Ident ident;
  Option<AngleBracketedGenericArguments> generics;
  Span eq;
  Box<Type> ty;
};
struct AssocConst {
  Ident ident;
  Option<AngleBracketedGenericArguments> generics;
  Span eq;
  Box<Expr> value;
};
struct Constraint {
  Ident ident;
  Option<AngleBracketedGenericArguments> generics;
  Span colon;
  Punctuated<TypeParamBound> bounds;
};

// ---- Expressions (subset) -------------------------------------------------------------------

struct Attribute;

struct ExprPath { Option<QSelf> qself; Path path; };
struct ExprLit { Lit lit; };
struct ExprBinary { Box<Expr> left; TokenStream op; Box<Expr> right; };  // op: 1-3 puncts
struct ExprUnary { TokenTree op; Box<Expr> expr; };                      // `-`, `!`, `*`
struct ExprCall { Box<Expr> func; Span paren; Punctuated<Expr> args; };
struct ExprCast { Box<Expr> expr; Span as_token; Box<Type> ty; };
struct ExprField { Box<Expr> base; Span dot; TokenTree member; };  // ident or integer literal
struct ExprIndex { Box<Expr> expr; Span bracket; Box<Expr> index; };
struct ExprParen { Span paren; Box<Expr> expr; };
// Blocks, macro calls and every other expression: the tokens as written.
struct ExprVerbatim { TokenStream tokens; };

struct Expr {
  NodeVariant<ExprPath, ExprLit, ExprBinary, ExprUnary, ExprCall, ExprCast, ExprField, ExprIndex,
              ExprParen, ExprVerbatim>
      value;
};

// ---- Types ----------------------------------------------------------------------------------

struct BoundLifetimes {  // `for<'a, 'b>`
  Span for_token;
  Span lt;
  Punctuated<Lifetime> lifetimes;
  Span gt;
};

struct TraitBound {
  Option<Span> paren;  // `(?Sized)` written in parentheses
  // `?` (maybe) or `~const` etc. as written, empty for a plain bound.
  TokenStream modifier;
  Option<BoundLifetimes> lifetimes;
  Path path;
};

struct TypeParamBound {
  // Trait bound | lifetime bound | anything else (`use<'a>` precise captures) as tokens
  NodeVariant<TraitBound, Lifetime, TokenStream> value;
};

struct Macro {
  Path path;
  Span bang;
  Delimiter delim = Delimiter::Parenthesis;
  Span delim_span;
  TokenStream tokens;
};

struct BareFnArg {
  Option<std::pair<Ident, Span>> name;       // `name:` (or `_:`)
  Box<Type> ty;
};

struct TypeArray { Span bracket; Box<Type> elem; Span semi; Box<Expr> len; };
struct TypeBareFn {
  Option<BoundLifetimes> lifetimes;
  TokenStream prefix;  // `unsafe`, `extern "C"` as written
  Span fn_token;
  Span paren;
  Punctuated<BareFnArg> inputs;
  Option<TokenStream> variadic;  // `...` with optional name
  ReturnType output;
};
struct TypeGroup { Span group; Box<Type> elem; };  // invisible delimiters
struct TypeImplTrait { Span impl_token; Punctuated<TypeParamBound> bounds; };
struct TypeInfer { Span underscore; };
struct TypeMacro { Macro mac; };
struct TypeNever { Span bang; };
struct TypeParen { Span paren; Box<Type> elem; };
struct TypePath { Option<QSelf> qself; Path path; };
struct TypePtr { Span star; bool is_mut = false; Span const_or_mut; Box<Type> elem; };
struct TypeReference {
  Span and_token;
  Option<Lifetime> lifetime;
  Option<Span> mutability;
  Box<Type> elem;
};
struct TypeSlice { Span bracket; Box<Type> elem; };
struct TypeTraitObject { Option<Span> dyn_token; Punctuated<TypeParamBound> bounds; };
struct TypeTuple { Span paren; Punctuated<Type> elems; };
struct TypeVerbatim { TokenStream tokens; };

// The first alternative is the default: a default `Type` is empty verbatim tokens.
struct Type {
  NodeVariant<TypeVerbatim, TypeArray, TypeBareFn, TypeGroup, TypeImplTrait, TypeInfer, TypeMacro,
              TypeNever, TypeParen, TypePath, TypePtr, TypeReference, TypeSlice, TypeTraitObject,
              TypeTuple>
      value;
};

// ---- Attributes and meta items --------------------------------------------------------------

enum class AttrStyle : uint8_t { Outer, Inner };

// `#[path tokens...]`. The contents after the path are kept as tokens; `parse_meta` reads them.
struct Attribute {
  Span pound;
  AttrStyle style = AttrStyle::Outer;
  Option<Span> bang;
  Span bracket;
  Path path;
  // Everything after the path inside the brackets: empty, `= expr`, or one delimited group.
  TokenStream args;
};

struct Meta;
// A nested meta item: a meta item or a bare literal.
struct NestedMeta {
  NodeVariant<Box<Meta>, Lit> value;
};
struct MetaList { Path path; Delimiter delim = Delimiter::Parenthesis; Span delim_span; Punctuated<NestedMeta> nested; };
struct MetaNameValue { Path path; Span eq; Lit lit; };
struct Meta {
  NodeVariant<Path, MetaList, MetaNameValue> value;
  const Path& path() const;
};

// ---- Generics -------------------------------------------------------------------------------

struct LifetimeParam {
  std::vector<Attribute> attrs;
  Lifetime lifetime;
  Option<Span> colon;
  Punctuated<Lifetime> bounds;
};
struct TypeParam {
  std::vector<Attribute> attrs;
  Ident ident;
  Option<Span> colon;
  Punctuated<TypeParamBound> bounds;
  Option<Span> eq;
  Option<Type> default_;
};
struct ConstParam {
  std::vector<Attribute> attrs;
  Span const_token;
  Ident ident;
  Span colon;
  Type ty;
  Option<Span> eq;
  Option<Expr> default_;
};
struct GenericParam {
  NodeVariant<LifetimeParam, TypeParam, ConstParam> value;
};

struct PredicateLifetime { Lifetime lifetime; Span colon; Punctuated<Lifetime> bounds; };
struct PredicateType {
  Option<BoundLifetimes> lifetimes;
  Type bounded_ty;
  Span colon;
  Punctuated<TypeParamBound> bounds;
};
struct WherePredicate {
  NodeVariant<PredicateLifetime, PredicateType> value;
};
struct WhereClause {
  Span where_token;
  Punctuated<WherePredicate> predicates;
};

struct Generics {
  Option<Span> lt;  // absent when no `<...>` was written
  Punctuated<GenericParam> params;
  Option<Span> gt;
  Option<WhereClause> where_clause;
};

// ---- Items ----------------------------------------------------------------------------------

// `pub`, `pub(crate)`, `pub(in path)`, or nothing: kept as the tokens written.
struct Visibility {
  TokenStream tokens;
  bool is_inherited() const { return tokens.empty(); }
};

struct Field {
  std::vector<Attribute> attrs;
  Visibility vis;
  Option<Ident> ident;  // absent in tuple fields
  Option<Span> colon;
  Type ty;
};

enum class FieldsKind : uint8_t { Named, Unnamed, Unit };
struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  Span delim_span;  // the braces or parentheses
  Punctuated<Field> fields;
};

struct Variant {
  std::vector<Attribute> attrs;
  Ident ident;
  Fields fields;
  Option<std::pair<Span, Expr>> discriminant;  // `= expr`
};

struct DataStruct { Span struct_token; Fields fields; Option<Span> semi; };
struct DataEnum { Span enum_token; Span brace; Punctuated<Variant> variants; };
struct DataUnion { Span union_token; Fields fields; };  // always Named
struct Data {
  NodeVariant<DataStruct, DataEnum, DataUnion> value;
};

struct DeriveInput {
  std::vector<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Generics generics;
  Data data;
};

}  // namespace wexel::syntax
