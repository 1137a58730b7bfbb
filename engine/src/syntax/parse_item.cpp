// Items: visibility, generics, where clauses, fields, variants and the derive input.
#include "syntax/parse_internal.h"

namespace wexel::syntax::parse_detail {

namespace {

// GenericParam : OuterAttribute* (LifetimeParam | TypeParam | ConstParam)
// LifetimeParam : Lifetime (`:` LifetimeBounds)?
// TypeParam     : IDENTIFIER (`:` Bounds?)? (`=` Type)?
// ConstParam    : `const` IDENTIFIER `:` Type (`=` ConstArg)?
Result<GenericParam> parse_generic_param(Parser& p, ParseStream& s) {
  // Attributes come first for all three kinds of parameter, so they are read before the kind is
  // known and then moved into whichever branch is taken.
  WEXEL_PARSE_TRY(std::vector<Attribute> attrs, parse_outer_attrs(p, s));
  if (s.peek_lifetime()) {
    LifetimeParam lp;
    lp.attrs = std::move(attrs);
    WEXEL_PARSE_TRY(lp.lifetime, parse_lifetime(s));
    if (peek_single(s, ':')) {
      lp.colon = s.next().span;
      WEXEL_PARSE_TRY(lp.bounds, parse_lifetime_bounds(s));
    }
    return GenericParam{std::move(lp)};
  }
  // `const` is an identifier token too, so it has to be tested before the type-parameter branch
  // below, which accepts identifiers.
  if (peek_keyword(s, "const")) {
    ConstParam cp;
    cp.attrs = std::move(attrs);
    cp.const_token = s.next().span;
    WEXEL_PARSE_TRY(cp.ident, s.expect_ident());
    WEXEL_PARSE_TRY(cp.colon, expect_single(s, ':'));
    WEXEL_PARSE_TRY(cp.ty, parse_type(p, s, kFullType));
    if (peek_single(s, '=')) {
      cp.eq = s.next().span;
      // A path is allowed here, so a default may name another constant, as in `const N: usize =
      // M`.
      WEXEL_PARSE_TRY(cp.default_, parse_const_arg(p, s, true));
    }
    return GenericParam{std::move(cp)};
  }
  const TokenTree* t = s.peek_fragment();
  if (!t || !t->is_ident()) return s.error_here("expected generic parameter");
  TypeParam tp;
  tp.attrs = std::move(attrs);
  WEXEL_PARSE_TRY(tp.ident, s.expect_ident());
  if (peek_single(s, ':')) {
    tp.colon = s.next().span;
    // Empty bounds are accepted: in `<T:>` the colon is recorded and the bounds stay empty.
    WEXEL_PARSE_TRY(tp.bounds, parse_bounds(p, s, true, true));
  }
  if (peek_single(s, '=')) {
    tp.eq = s.next().span;
    // The bounds context lets a default be a trait object written without `dyn`, as in `T = Trait
    // + Send`. The type of a const parameter above does not get this.
    WEXEL_PARSE_TRY(tp.default_, parse_type(p, s, kBoundsContext));
  }
  return GenericParam{std::move(tp)};
}

// WherePredicate : Lifetime `:` LifetimeBounds | ForLifetimes? Type `:` Bounds?
Result<WherePredicate> parse_where_predicate(Parser& p, ParseStream& s) {
  if (s.peek_lifetime()) {
    PredicateLifetime pl;
    WEXEL_PARSE_TRY(pl.lifetime, parse_lifetime(s));
    // Unlike in a lifetime parameter, the colon is required here.
    WEXEL_PARSE_TRY(pl.colon, expect_single(s, ':'));
    WEXEL_PARSE_TRY(pl.bounds, parse_lifetime_bounds(s));
    return WherePredicate{std::move(pl)};
  }
  PredicateType pt;
  // Both tokens are checked before any is consumed. The lifetimes then belong to the predicate: in
  // `for<'a> F: Fn(&'a u8)` they end up in `pt.lifetimes` and `F` alone is the bounded type.
  if (peek_keyword(s, "for") && s.peek_punct('<', 1)) {
    WEXEL_PARSE_TRY(pt.lifetimes, parse_bound_lifetimes(s));
  }
  // With `+` disallowed the type stops before any bound list, so the bounds are those read after
  // the colon.
  WEXEL_PARSE_TRY(pt.bounded_ty, parse_type(p, s, kNoBounds));
  WEXEL_PARSE_TRY(pt.colon, expect_single(s, ':'));
  WEXEL_PARSE_TRY(pt.bounds, parse_bounds(p, s, true, true));
  return WherePredicate{std::move(pt)};
}

// NamedFields : `{` (Field `,`)* Field? `}` ; Field : OuterAttribute* Visibility IDENTIFIER `:`
// Type TupleFields : `(` (TupleField `,`)* TupleField? `)` ; TupleField : OuterAttribute*
// Visibility Type
Result<Fields> parse_fields(Parser& p, ParseStream& s, FieldsKind kind) {
  // The caller must have peeked a group with the delimiter that suits `kind`; it is consumed here
  // without a check. Fields are read through a second cursor over the group's contents, so `s`
  // already stands after the group while they are parsed.
  const TokenTree& group = s.next();
  Fields fields;
  fields.kind = kind;
  fields.delim_span = group.span;
  ParseStream inner(group.stream(), group.span);
  // Fields are large: room for them all at once (each but the last ends at a comma, so the
  // commas of the group bound their number), and each is parsed where it stays.
  size_t commas = 0;
  // Commas inside nested groups are not seen, but those between angle brackets are, since `<`
  // opens no group. The count is therefore an upper bound: `a: Map<K, V>, b: u8` has two commas
  // and reserves room for three fields, though it holds two.
  for (const TokenTree& t : group.stream()) commas += t.is_punct(',');
  fields.fields.items.reserve(commas + 1);
  fields.fields.seps.reserve(commas);
  while (!inner.is_empty()) {
    // The reference stays valid for the whole iteration because nothing else is added to `items`
    // until the next one. If a later step fails, the half-filled field is dropped together with
    // `fields`.
    Field& field = fields.fields.items.emplace_back();
    WEXEL_PARSE_TRY(field.attrs, parse_outer_attrs(p, inner));
    // In a tuple field such as `pub (u8, u8)` this takes `pub` alone and leaves the parenthesised
    // group to be parsed as the type.
    WEXEL_PARSE_TRY(field.vis, parse_visibility(p, inner));
    if (kind == FieldsKind::Named) {
      WEXEL_PARSE_TRY(field.ident, inner.expect_ident());
      WEXEL_PARSE_TRY(field.colon, expect_single(inner, ':'));
    }
    WEXEL_PARSE_TRY(field.ty, parse_type(p, inner, kFullType));
    // A trailing comma is optional and shows in the counts: `(u8, u8)` yields two items and one
    // separator, `(u8, u8,)` two of each. An empty group skips the loop and yields none.
    if (inner.is_empty()) break;
    if (!peek_single(inner, ',')) return inner.error_here("expected `,`");
    fields.fields.seps.push_back(inner.next().span);
  }
  return fields;
}

// Variant : OuterAttribute* IDENTIFIER (NamedFields | TupleFields)? (`=` Expression)?
Result<Variant> parse_variant(Parser& p, ParseStream& s) {
  Variant v;
  WEXEL_PARSE_TRY(v.attrs, parse_outer_attrs(p, s));
  WEXEL_PARSE_TRY(v.ident, s.expect_ident());
  // A variant with neither group is a unit variant and keeps the default `fields`. A discriminant
  // may follow any of the three shapes.
  if (peek_group(s, Delimiter::Brace)) {
    WEXEL_PARSE_TRY(v.fields, parse_fields(p, s, FieldsKind::Named));
  } else if (peek_group(s, Delimiter::Parenthesis)) {
    WEXEL_PARSE_TRY(v.fields, parse_fields(p, s, FieldsKind::Unnamed));
  }
  if (peek_single(s, '=')) {
    Span eq = s.next().span;
    // If the expression cannot be parsed, its tokens are kept up to the next top-level comma, so
    // the variant list can still go on from there.
    WEXEL_PARSE_TRY(Expr e, parse_embedded_expr(p, s));
    v.discriminant = std::pair<Span, Expr>(eq, std::move(e));
  }
  return v;
}

// Stores the clause in `generics` because its place depends on the body: before the braces, but
// after the fields of a tuple struct. The returned `true` carries no information; the `Result` is
// there to pass an error on. Without `where`, `generics` is left untouched.
Result<bool> parse_optional_where(Parser& p, ParseStream& s, Generics& generics) {
  if (peek_keyword(s, "where")) {
    WEXEL_PARSE_TRY(generics.where_clause, parse_where_clause(p, s));
  }
  return true;
}

// StructBody : WhereClause? NamedFields | TupleFields WhereClause? `;` | WhereClause? `;`
Result<DataStruct> parse_struct_body(Parser& p, ParseStream& s, Span struct_token,
                                     Generics& generics) {
  DataStruct d;
  d.struct_token = struct_token;
  // A tuple struct puts its clause after the fields and must end in a semicolon, as in `struct
  // A<T>(T) where T: Copy;`.
  if (peek_group(s, Delimiter::Parenthesis)) {
    WEXEL_PARSE_TRY(d.fields, parse_fields(p, s, FieldsKind::Unnamed));
    WEXEL_PARSE_TRY(bool ok, parse_optional_where(p, s, generics));
    (void)ok;
    WEXEL_PARSE_TRY(d.semi, expect_single(s, ';'));
    return d;
  }
  // Noted before the clause is consumed, because the error at the end depends on it: once a clause
  // has been read, `where` and `(` are no longer possible continuations.
  bool has_where = peek_keyword(s, "where");
  WEXEL_PARSE_TRY(bool ok, parse_optional_where(p, s, generics));
  (void)ok;
  if (peek_group(s, Delimiter::Brace)) {
    // No semicolon belongs to this form, so `semi` stays unset and a `;` after the braces is left
    // in the stream.
    WEXEL_PARSE_TRY(d.fields, parse_fields(p, s, FieldsKind::Named));
    return d;
  }
  // A unit struct: `fields` keeps its default value.
  if (peek_single(s, ';')) {
    d.semi = s.next().span;
    return d;
  }
  return s.error_here(has_where ? "expected `{` or `;`"
                                : "expected one of: `where`, `{`, `(`, `;`");
}

// EnumBody : WhereClause? `{` (Variant `,`)* Variant? `}`
Result<DataEnum> parse_enum_body(Parser& p, ParseStream& s, Span enum_token, Generics& generics) {
  DataEnum d;
  d.enum_token = enum_token;
  WEXEL_PARSE_TRY(bool ok, parse_optional_where(p, s, generics));
  (void)ok;
  if (!peek_group(s, Delimiter::Brace)) return s.error_here("expected `{`");
  const TokenTree& group = s.next();
  d.brace = group.span;
  ParseStream inner(group.stream(), group.span);
  // As for fields: the commas of the group bound the number of variants.
  size_t commas = 0;
  // Commas within a variant's own fields sit in a nested group and do not count: `A(u8, u8), B`
  // has one comma here and reserves two variants.
  for (const TokenTree& t : group.stream()) commas += t.is_punct(',');
  d.variants.items.reserve(commas + 1);
  d.variants.seps.reserve(commas);
  while (!inner.is_empty()) {
    WEXEL_PARSE_TRY(Variant v, parse_variant(p, inner));
    d.variants.items.push_back(std::move(v));
    // As with fields, the comma after the last variant is optional, and `enum E {}` gives an empty
    // list.
    if (inner.is_empty()) break;
    if (!peek_single(inner, ',')) return inner.error_here("expected `,`");
    d.variants.seps.push_back(inner.next().span);
  }
  return d;
}

// UnionBody : WhereClause? NamedFields
Result<DataUnion> parse_union_body(Parser& p, ParseStream& s, Span union_token,
                                   Generics& generics) {
  DataUnion d;
  d.union_token = union_token;
  WEXEL_PARSE_TRY(bool ok, parse_optional_where(p, s, generics));
  (void)ok;
  // A union has no tuple or unit form, so anything but braces is an error.
  if (!peek_group(s, Delimiter::Brace)) return s.error_here("expected `{`");
  WEXEL_PARSE_TRY(d.fields, parse_fields(p, s, FieldsKind::Named));
  return d;
}

}  // namespace

// Visibility : `pub` (`(` (`crate` | `self` | `super` | `in` SimplePath) `)`)?
// A parenthesised group after `pub` that is none of these (a tuple field's type) is left.
// A `$vis:vis` fragment arrives as an invisible group holding the visibility, or nothing.
Result<Visibility> parse_visibility(Parser& p, ParseStream& s) {
  // An empty `tokens` list means that no visibility was written; that is a normal result, not a
  // failure.
  Visibility vis;
  const TokenTree* frag = s.peek();
  if (frag && frag->is_group(Delimiter::None)) {
    if (frag->stream().empty()) {
      // The empty group has to be consumed, or the caller would meet it where it expects the item
      // keyword, the field name or the type.
      s.next();
      return vis;
    }
    if (frag->stream().front().is_ident("pub")) {
      ParseStream inner(frag->stream(), frag->span);
      // This parse only checks the group's contents: the group is kept whole as one token and the
      // parsed value is dropped. Since the contents begin with `pub`, the inner call does not take
      // this branch again. The end check refuses a group with anything after the visibility.
      WEXEL_PARSE_TRY(Visibility written, parse_visibility(p, inner));
      WEXEL_PARSE_TRY(bool ended, expect_end(inner));
      (void)ended;
      (void)written;
      vis.tokens.push_back(s.next());
    }
    // An invisible group that starts with something else, such as a field's type, is left for the
    // next production.
    return vis;
  }
  if (!peek_keyword(s, "pub")) return vis;
  vis.tokens.push_back(s.next());
  const TokenTree* g = s.peek();
  if (!g || !g->is_group(Delimiter::Parenthesis)) return vis;
  // The contents are examined with a cursor of their own, so `s` stays in front of the group until
  // it is known to be a restriction.
  ParseStream inner(g->stream(), g->span);
  bool restricted = false;
  // `pub(crate)` matches with its single word, while `pub (u8)` and `pub (crate::X)` do not and
  // keep their group as a type.
  if (g->stream().size() == 1) {
    const TokenTree& word = g->stream().front();
    restricted = word.is_ident("crate") || word.is_ident("self") || word.is_ident("super");
  } else if (inner.peek_ident("in")) {
    inner.next();
    // `in` cannot start a type, so from here on a bad path is an error rather than a reason to
    // leave the group. The path is parsed to check it; what is stored are the tokens.
    WEXEL_PARSE_TRY(Path path, parse_path(p, inner, PathStyle::Mod));
    (void)path;
    WEXEL_PARSE_TRY(bool ended, expect_end(inner));
    (void)ended;
    restricted = true;
  }
  if (restricted) vis.tokens.push_back(s.next());
  return vis;
}

// Generics : `<` (GenericParam `,`)* GenericParam? `>`
Result<Generics> parse_generics(Parser& p, ParseStream& s) {
  Generics g;
  if (!s.peek_punct('<')) return g;
  g.lt = s.next().span;
  while (true) {
    // Testing for `>` at the top covers `<>` and a trailing comma alike: `<T, U>` gives two items
    // and one separator, `<T,>` one of each.
    if (s.peek_punct('>')) {
      g.gt = s.next().span;
      return g;
    }
    // Reached when input ends right after `<` or after a comma; an end directly after a parameter
    // is reported by the comma check below.
    if (s.is_empty()) return s.error_here("expected `>`");
    WEXEL_PARSE_TRY(GenericParam param, parse_generic_param(p, s));
    g.params.items.push_back(std::move(param));
    if (s.peek_punct('>')) continue;
    if (!peek_single(s, ',')) return s.error_here("expected `,` or `>`");
    g.params.seps.push_back(s.next().span);
  }
}

// WhereClause : `where` (WherePredicate `,`)* WherePredicate?
// It ends at the end of input, at a `{` body or at `;`.
Result<WhereClause> parse_where_clause(Parser& p, ParseStream& s) {
  WhereClause w;
  WEXEL_PARSE_TRY(w.where_token, s.expect_keyword("where"));
  // The token that ends the clause is not consumed, since the body parser needs it. A clause
  // without predicates, as in `where {`, is accepted.
  while (!s.is_empty() && !peek_group(s, Delimiter::Brace) && !peek_single(s, ';')) {
    WEXEL_PARSE_TRY(WherePredicate pred, parse_where_predicate(p, s));
    w.predicates.items.push_back(std::move(pred));
    // After a comma the loop condition decides whether another predicate follows, which makes a
    // trailing comma legal.
    if (peek_single(s, ',')) {
      w.predicates.seps.push_back(s.next().span);
      continue;
    }
    if (s.is_empty() || peek_group(s, Delimiter::Brace) || peek_single(s, ';')) break;
    return s.error_here("expected `,`");
  }
  return w;
}

// DeriveInput : OuterAttribute* Visibility (`struct` | `enum` | `union`) IDENTIFIER Generics? Body
Result<DeriveInput> parse_derive_input(Parser& p, ParseStream& s) {
  const TokenTree* t = s.peek();
  // The test for a second token matters: in `$vis struct A;` the first token is an invisible group
  // as well, but it holds just the visibility.
  if (t && t->is_group(Delimiter::None) && !s.peek(1)) {
    // The whole item as one `$i:item` fragment.
    DepthGuard guard(p);
    // Such fragments can be nested in one another, and each one costs a recursive call, so each
    // counts as a level.
    if (guard.exceeded()) return too_deep(s);
    const TokenTree& group = s.next();
    ParseStream inner(group.stream(), group.span);
    WEXEL_PARSE_TRY(DeriveInput input, parse_derive_input(p, inner));
    WEXEL_PARSE_TRY(bool ended, expect_end(inner));
    (void)ended;
    return input;
  }
  DeriveInput input;
  WEXEL_PARSE_TRY(input.attrs, parse_outer_attrs(p, s));
  WEXEL_PARSE_TRY(input.vis, parse_visibility(p, s));
  // The keyword is looked up after attributes and visibility have been consumed; its span is
  // handed to the body parser, which stores it.
  bool is_struct = peek_keyword(s, "struct");
  bool is_enum = peek_keyword(s, "enum");
  bool is_union = peek_keyword(s, "union");
  if (!is_struct && !is_enum && !is_union)
    return s.error_here("expected one of: `struct`, `enum`, `union`");
  Span kw = s.next().span;
  WEXEL_PARSE_TRY(input.ident, s.expect_ident());
  // Generics must be assigned before the body is parsed: the body parsers add the where clause to
  // this same object, and a later assignment would wipe it out.
  WEXEL_PARSE_TRY(input.generics, parse_generics(p, s));
  if (is_struct) {
    WEXEL_PARSE_TRY(DataStruct d, parse_struct_body(p, s, kw, input.generics));
    input.data.value = std::move(d);
  } else if (is_enum) {
    WEXEL_PARSE_TRY(DataEnum d, parse_enum_body(p, s, kw, input.generics));
    input.data.value = std::move(d);
  } else {
    WEXEL_PARSE_TRY(DataUnion d, parse_union_body(p, s, kw, input.generics));
    input.data.value = std::move(d);
  }
  // Tokens after the body are not checked on this path and remain for the caller.
  return input;
}

}  // namespace wexel::syntax::parse_detail
