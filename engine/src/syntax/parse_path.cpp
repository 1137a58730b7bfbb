// Paths, qualified paths, generic arguments, bounds and higher-ranked lifetimes.
#include "syntax/parse_internal.h"

namespace wexel::syntax::parse_detail {

namespace {

// `::` is two punctuation tokens, so the `<` sits at offset 2: in `::<T>` the colons are at 0 and
// 1. Nothing is consumed here; parse_segment steps over the colons itself.
bool peek_turbofish(const ParseStream& s) { return s.peek_puncts("::") && s.peek_punct('<', 2); }

bool peek_colon2_ident(const ParseStream& s) {
  // A path goes on past `::` only when a name follows. With `::` before `{` or `*` the answer is
  // false and both colons stay in the stream for the caller.
  const TokenTree* t = s.peek(2);
  return s.peek_puncts("::") && t && t->is_ident();
}

// PathIdent : IDENTIFIER | `self` | `Self` | `super` | `crate`   (any keyword in Mod style)
Result<Ident> parse_segment_ident(ParseStream& s, PathStyle style) {
  const TokenTree* t = s.peek();
  if (!t || !t->is_ident()) return s.error_here("expected identifier");
  // A raw identifier such as `r#type` skips the keyword tests, and Mod style skips them for plain
  // words too, `_` included.
  if (!t->raw && style != PathStyle::Mod) {
    if (is_keyword(t->text()) && !is_path_keyword(t->text()) && !is_edition_keyword(t->text())) {
      return s.error_here("expected identifier, found keyword `" + std::string(t->text()) + "`");
    }
    if (t->text() == "_") return s.error_here("expected identifier, found `_`");
  }
  const TokenTree& tok = s.next();
  return Ident{std::string(tok.text()), tok.raw, tok.span};
}

// ParenthesizedArgs : `(` (Type `,`)* Type? `)` (`->` TypeNoBounds)?
Result<ParenthesizedGenericArguments> parse_paren_args(Parser& p, ParseStream& s) {
  ParenthesizedGenericArguments args;
  // The caller has already seen that a parenthesized group is next. Its contents get a stream of
  // their own, so `s` stands right after the `)`, where `->` is looked for below.
  const TokenTree& group = s.next();
  args.paren = group.span;
  ParseStream inner(group.stream(), group.span);
  while (!inner.is_empty()) {
    // With allow_bare off, `Fn(A + B)` reads `A` and then fails at the comma check, while `Fn(dyn
    // A + B)` is one argument.
    WEXEL_PARSE_TRY(Type ty,
                    parse_type(p, inner, TypeCtx{.allow_plus = true, .allow_bare = false}));
    args.inputs.items.push_back(std::move(ty));
    if (inner.is_empty()) break;
    WEXEL_PARSE_TRY(Span comma, expect_single(inner, ','));
    args.inputs.seps.push_back(comma);
  }
  if (s.peek_puncts("->")) {
    WEXEL_PARSE_TRY(Span arrow, s.expect_puncts("->"));
    args.output.arrow = arrow;
    // The return type must not take a `+`: in `Fn() -> A + Send`, `Send` is a further bound of the
    // surrounding list, not part of the type.
    WEXEL_PARSE_TRY(Type ty, parse_type(p, s, TypeCtx{.allow_plus = false, .allow_bare = false}));
    args.output.ty = Box<Type>(std::move(ty));
  }
  return args;
}

WEXEL_PARSE_COLD Result<bool> parse_angle_segment_args(Parser& p, ParseStream& s,
                                                       Option<Span> colon2,
                                                       PathSegment& seg) {
  WEXEL_PARSE_TRY(AngleBracketedGenericArguments args, parse_angle_args(p, s, colon2));
  seg.arguments.value = std::move(args);
  return true;
}

WEXEL_PARSE_COLD Result<bool> parse_paren_segment_args(Parser& p, ParseStream& s,
                                                       PathSegment& seg) {
  WEXEL_PARSE_TRY(ParenthesizedGenericArguments args, parse_paren_args(p, s));
  seg.arguments.value = std::move(args);
  return true;
}

// PathSegment : PathIdent GenericArgs?
Result<bool> parse_segment(Parser& p, ParseStream& s, PathStyle style, PathSegment& seg) {
  Result<Ident> ident = parse_segment_ident(s, style);
  if (!ident.ok()) return std::move(ident.error());
  seg.ident = std::move(ident.value());
  // Mod paths hold names only, so a `<` or `(` after the name is left to the caller.
  if (style == PathStyle::Mod) return true;
  if (peek_turbofish(s)) {
    // The span of the first colon stands for the whole `::`. The printer later gives that one span
    // to both characters.
    Span colon2 = s.next().span;
    s.next();
    return parse_angle_segment_args(p, s, colon2, seg);
  }
  // Outside Type style a bare `<` is left unread, since after an expression it may be a less-than
  // sign; there arguments need the `::<` form handled above.
  if (style == PathStyle::Type && s.peek_punct('<'))
    return parse_angle_segment_args(p, s, std::nullopt, seg);
  if (style == PathStyle::Type && s.peek() && s.peek()->is_group(Delimiter::Parenthesis)) {
    return parse_paren_segment_args(p, s, seg);
  }
  return true;
}

// Segments : PathSegment (`::` PathSegment)*
Result<bool> parse_segments(Parser& p, ParseStream& s, PathStyle style, Path& path) {
  while (true) {
    // The segment is added first and filled in place. After an error it may be half filled, but
    // parse_path and parse_qpath then return the error and not the path.
    path.segments.items.emplace_back();
    Result<bool> seg = parse_segment(p, s, style, path.segments.items.back());
    if (!seg.ok()) return seg;
    if (!peek_colon2_ident(s)) return true;
    path.segments.seps.push_back(s.next().span);
    s.next();
  }
}

// After `ident` comes `<...>` and then a single `=` or `:`: an associated item binding
// (`Item = T`, `Item<'a>: Bound`), not a type. Decided by scanning to the matching `>`.
bool peek_assoc_binding(const ParseStream& s) {
  const TokenTree* t = s.peek();
  if (!t || !t->is_ident() || (!t->raw && is_keyword(t->text()))) return false;
  // `i` ends up at the token after the name and its arguments. In `Item<'a>: Bound` the tokens are
  // `Item` 0, `<` 1, `'` 2, `a` 3, `>` 4, `:` 5: the scan stops at 4 and the test below looks at
  // 5.
  size_t i = 1;
  if (s.peek_punct('<', 1)) {
    int depth = 0;
    for (;; ++i) {
      const TokenTree* u = s.peek(i);
      if (!u) return false;
      if (u->is_punct('<')) {
        ++depth;
      } else if (u->is_punct('>')) {
        const TokenTree* prev = s.peek(i - 1);
        // The `>` of a `->` closes nothing. In `F<fn() -> T>` it follows a joint `-` and is
        // skipped, so the depth returns to 0 only at the last `>`.
        bool arrow = prev && prev->is_punct('-') && prev->spacing == Spacing::Joint;
        if (!arrow && --depth == 0) break;
      }
    }
    ++i;
  }
  return peek_single(s, '=', i) || peek_single(s, ':', i);
}

WEXEL_PARSE_COLD Result<GenericArgument> parse_lifetime_arg(ParseStream& s) {
  WEXEL_PARSE_TRY(Lifetime lt, parse_lifetime(s));
  return GenericArgument{std::move(lt)};
}

WEXEL_PARSE_COLD Result<GenericArgument> parse_const_generic_arg(Parser& p, ParseStream& s) {
  WEXEL_PARSE_TRY(Expr e, parse_const_arg(p, s, false));
  return GenericArgument{Box<Expr>(std::move(e))};
}

// A fragment variable: a type when its contents are one, else a const expression.
WEXEL_PARSE_COLD Result<GenericArgument> parse_group_arg(Parser& p, ParseStream& s) {
  // The group is tried as a type first. The position is saved because a failed attempt may have
  // consumed the group, which the fallback must read again.
  size_t start = s.position();
  Result<Type> ty = parse_type(p, s, TypeCtx{.allow_plus = true, .allow_bare = true});
  if (ty.ok()) return GenericArgument{Box<Type>(std::move(ty.value()))};
  // Running out of nesting depth does not show that the contents are no type, so that error is
  // passed on instead of being hidden by the expression fallback.
  if (p.overflowed) return std::move(ty.error());
  s.reset(start);
  return GenericArgument{Box<Expr>(Expr{ExprVerbatim{TokenStream{s.next()}}})};
}

// AssocBinding : IDENTIFIER GenericArgs? (`=` Type | `=` ConstArg | `:` Bounds?)
WEXEL_PARSE_COLD Result<GenericArgument> parse_assoc_arg(Parser& p, ParseStream& s) {
  // Bounds nest through constraints without passing a type: count the level here.
  DepthGuard guard(p);
  // `A<B: C<D: E>>` comes back here through parse_bounds, parse_trait_bound and parse_angle_args,
  // so without this guard such input could recurse without limit.
  if (guard.exceeded()) return too_deep(s);
  WEXEL_PARSE_TRY(Ident ident, s.expect_ident());
  Option<AngleBracketedGenericArguments> generics;
  if (s.peek_punct('<')) {
    WEXEL_PARSE_TRY(generics, parse_angle_args(p, s, std::nullopt));
  }
  if (peek_single(s, '=')) {
    Span eq = s.next().span;
    // The const form is tested before the type form, in the same order as in parse_generic_arg.
    if (peek_const_arg(s)) {
      AssocConst c{
          .ident = std::move(ident), .generics = std::move(generics), .eq = eq, .value = {}};
      WEXEL_PARSE_TRY(Expr e, parse_const_arg(p, s, false));
      c.value = std::move(e);
      return GenericArgument{Box<AssocConst>(std::move(c))};
    }
    AssocType a{.ident = std::move(ident), .generics = std::move(generics), .eq = eq, .ty = {}};
    WEXEL_PARSE_TRY(Type ty, parse_type(p, s, TypeCtx{.allow_plus = true, .allow_bare = true}));
    a.ty = std::move(ty);
    return GenericArgument{Box<AssocType>(std::move(a))};
  }
  // No `=` was found, and peek_assoc_binding has seen one of `=` or `:` after the name and
  // arguments, so the token taken here is the colon.
  Constraint c{.ident = std::move(ident),
               .generics = std::move(generics),
               .colon = s.next().span,
               .bounds = {}};
  WEXEL_PARSE_TRY(c.bounds, parse_bounds(p, s, true, true));
  return GenericArgument{Box<Constraint>(std::move(c))};
}

Result<GenericArgument> parse_type_arg(Parser& p, ParseStream& s) {
  Result<Type> ty = parse_type(p, s, TypeCtx{.allow_plus = true, .allow_bare = true});
  if (!ty.ok()) return std::move(ty.error());
  return GenericArgument{Box<Type>(std::move(ty.value()))};
}

// GenericArg : Lifetime | ConstArg | AssocBinding | Type
Result<GenericArgument> parse_generic_arg(Parser& p, ParseStream& s) {
  if (s.peek_lifetime()) return parse_lifetime_arg(s);
  if (peek_const_arg(s)) return parse_const_generic_arg(p, s);
  const TokenTree* t = s.peek();
  if (t && t->is_group(Delimiter::None)) return parse_group_arg(p, s);
  // This test has to come before the plain type. Otherwise `Item = T` would read `Item` as a type,
  // and parse_angle_args would then reject the `=`.
  if (peek_assoc_binding(s)) return parse_assoc_arg(p, s);
  return parse_type_arg(p, s);
}

}  // namespace

// Path : `::`? Segments
Result<Path> parse_path(Parser& p, ParseStream& s, PathStyle style) {
  Path path;
  if (s.peek_puncts("::")) {
    path.leading_colon = s.next().span;
    s.next();
  }
  WEXEL_PARSE_TRY(bool done, parse_segments(p, s, style, path));
  (void)done;
  return path;
}

// GenericArgs : `::`? `<` (GenericArg `,`)* GenericArg? `>`
Result<AngleBracketedGenericArguments> parse_angle_args(Parser& p, ParseStream& s,
                                                        Option<Span> colon2) {
  AngleBracketedGenericArguments args;
  // A turbofish's `::` is already consumed by the caller; only its span arrives here, and it is
  // empty when the list was written without one.
  args.colon2 = colon2;
  if (!s.peek_punct('<')) return s.error_here("expected `<`");
  args.lt = s.next().span;
  while (true) {
    // Testing for `>` at the top of the loop accepts both the empty list `<>` and a trailing
    // comma. One token is taken per list, so in `A<B<C>>` the inner call takes the first `>` and
    // the outer call the second.
    if (s.peek_punct('>')) {
      args.gt = s.next().span;
      return args;
    }
    if (s.is_empty()) return s.error_here("expected `>`");
    WEXEL_PARSE_TRY(GenericArgument arg, parse_generic_arg(p, s));
    args.args.items.push_back(std::move(arg));
    if (s.peek_punct('>')) continue;
    if (!peek_single(s, ',')) return s.error_here("expected `,` or `>`");
    args.args.seps.push_back(s.next().span);
  }
}

// QualifiedPath : `<` Type (`as` TypePath)? `>` `::` Segments
Result<std::pair<QSelf, Path>> parse_qpath(Parser& p, ParseStream& s, PathStyle style) {
  QSelf q;
  if (!s.peek_punct('<')) return s.error_here("expected `<`");
  q.lt = s.next().span;
  WEXEL_PARSE_TRY(Type ty, parse_type(p, s, TypeCtx{.allow_plus = true, .allow_bare = true}));
  q.ty = std::move(ty);
  Path path;
  if (peek_keyword(s, "as")) {
    q.as_token = s.next().span;
    WEXEL_PARSE_TRY(path, parse_path(p, s, PathStyle::Type));
    // Counts the segments of the trait path before the rest is appended. `<T as a::B>::C` gives
    // position 2 and a final path of three segments, `a`, `B` and `C`.
    q.position = path.segments.size();
  }
  if (!s.peek_punct('>')) return s.error_here("expected `>`");
  q.gt = s.next().span;
  WEXEL_PARSE_TRY(Span colon2, s.expect_puncts("::"));
  // With a trait, this `::` is the separator between its last segment and the rest: `a::B` brought
  // two segments and one separator, and this adds the second. Without a trait no segment comes
  // before it, so it is kept as the leading colon. qualified_path in the printer relies on both
  // cases.
  if (q.as_token) {
    path.segments.seps.push_back(colon2);
  } else {
    path.leading_colon = colon2;
  }
  WEXEL_PARSE_TRY(bool done, parse_segments(p, s, style, path));
  (void)done;
  return std::pair<QSelf, Path>(std::move(q), std::move(path));
}

// ForLifetimes : `for` `<` (Lifetime `,`)* Lifetime? `>`
Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& s) {
  BoundLifetimes bl;
  WEXEL_PARSE_TRY(bl.for_token, s.expect_keyword("for"));
  if (!s.peek_punct('<')) return s.error_here("expected `<`");
  bl.lt = s.next().span;
  while (true) {
    // As in parse_angle_args, an empty `for<>` and a trailing comma are accepted. Bounds on the
    // lifetimes are not: after `'a` only `,` or `>` may follow.
    if (s.peek_punct('>')) {
      bl.gt = s.next().span;
      return bl;
    }
    WEXEL_PARSE_TRY(Lifetime lt, parse_lifetime(s));
    bl.lifetimes.items.push_back(std::move(lt));
    if (s.peek_punct('>')) continue;
    if (!peek_single(s, ',')) return s.error_here("expected `,` or `>`");
    bl.lifetimes.seps.push_back(s.next().span);
  }
}

bool peek_bound_start(const ParseStream& s) {
  const TokenTree* t = s.peek();
  if (!t) return false;
  // A quick look that decides whether a bound list is empty or has ended after a `+`. A true
  // answer does not promise that the bound will parse.
  if (s.peek_lifetime()) return true;
  if (t->is_group(Delimiter::Parenthesis) || t->is_group(Delimiter::None)) return true;
  if (t->is_punct('?') || t->is_punct('~') || peek_single(s, '!')) return true;
  if (s.peek_puncts("::")) return true;
  if (!t->is_ident()) return false;
  // A name that is no keyword starts a bound, except for a plain `_`.
  if (t->raw || !is_keyword(t->text())) return t->raw || t->text() != "_";
  return is_path_keyword(t->text()) || t->text() == "for" || t->text() == "const" || t->text() == "async" ||
         (t->text() == "use" && s.peek_punct('<', 1));
}

namespace {

// TraitBound : Modifier* ForLifetimes? TypePath
// Modifier   : `?` | `!` | `~` | `const` | `async`
Result<TraitBound> parse_trait_bound(Parser& p, ParseStream& s) {
  TraitBound tb;
  while (true) {
    if (s.peek_punct('?') || s.peek_punct('~') || peek_single(s, '!') || peek_keyword(s, "const") ||
        peek_keyword(s, "async")) {
      // Modifiers are stored as tokens in written order, so `~const Tr` keeps two of them. They
      // have to come before `for`, which is tested only after this loop.
      tb.modifier.push_back(s.next());
    } else {
      break;
    }
  }
  if (peek_keyword(s, "for")) {
    WEXEL_PARSE_TRY(tb.lifetimes, parse_bound_lifetimes(s));
  }
  WEXEL_PARSE_TRY(tb.path, parse_path(p, s, PathStyle::Type));
  return tb;
}

}  // namespace

// TypeParamBound : Lifetime | `(` TraitBound `)` | TraitBound | `use` `<` ... `>`
Result<TypeParamBound> parse_bound(Parser& p, ParseStream& s) {
  if (s.peek_lifetime()) {
    WEXEL_PARSE_TRY(Lifetime lt, parse_lifetime(s));
    return TypeParamBound{std::move(lt)};
  }
  if (peek_keyword(s, "use") && s.peek_punct('<', 1)) {
    // Precise capturing `use<'a, T>`: kept as written.
    TokenStream tokens;
    tokens.push_back(s.next());
    tokens.push_back(s.next());
    // The first `>` ends the list, with no count of nesting. For `use<'a, T>` the two tokens above
    // are followed by `'`, `a`, `,`, `T` and `>`, seven in all.
    while (true) {
      if (s.is_empty()) return s.error_here("expected `>`");
      bool close = s.peek_punct('>');
      tokens.push_back(s.next());
      if (close) break;
    }
    return TypeParamBound{std::move(tokens)};
  }
  const TokenTree* t = s.peek();
  if (t && t->is_group(Delimiter::None)) {
    // A `$b:path` (or `$b:ty`) fragment used as a bound.
    DepthGuard guard(p);
    // Groups nested in groups recurse through parse_bound without reaching parse_type, so the
    // level is counted here.
    if (guard.exceeded()) return too_deep(s);
    const TokenTree& group = s.next();
    ParseStream inner(group.stream(), group.span);
    WEXEL_PARSE_TRY(TypeParamBound b, parse_bound(p, inner));
    WEXEL_PARSE_TRY(bool ended, expect_end(inner));
    (void)ended;
    return b;
  }
  if (t && t->is_group(Delimiter::Parenthesis)) {
    const TokenTree& group = s.next();
    ParseStream inner(group.stream(), group.span);
    // Reads a trait bound directly, so a lifetime in parentheses is an error. The span stored
    // below makes the printer write the parentheses again.
    WEXEL_PARSE_TRY(TraitBound tb, parse_trait_bound(p, inner));
    WEXEL_PARSE_TRY(bool ended, expect_end(inner));
    (void)ended;
    tb.paren = group.span;
    return TypeParamBound{std::move(tb)};
  }
  if (!peek_bound_start(s)) return s.error_here("expected trait or lifetime");
  WEXEL_PARSE_TRY(TraitBound tb, parse_trait_bound(p, s));
  return TypeParamBound{std::move(tb)};
}

// Bounds : TypeParamBound (`+` TypeParamBound)* `+`?
Result<Punctuated<TypeParamBound>> parse_bounds(Parser& p, ParseStream& s, bool allow_empty,
                                                bool allow_plus) {
  Punctuated<TypeParamBound> bounds;
  if (!peek_bound_start(s)) {
    if (allow_empty) return bounds;
    return s.error_here("expected trait or lifetime");
  }
  while (true) {
    WEXEL_PARSE_TRY(TypeParamBound b, parse_bound(p, s));
    bounds.items.push_back(std::move(b));
    // With allow_plus off the list ends after one bound and a following `+` stays unread for the
    // caller.
    if (!allow_plus || !peek_single(s, '+')) break;
    bounds.seps.push_back(s.next().span);
    // A `+` with no bound after it is a trailing one: `A + B +` gives two bounds and two
    // separators.
    if (!peek_bound_start(s)) break;
  }
  return bounds;
}

// LifetimeBounds : (Lifetime `+`)* Lifetime?
Result<Punctuated<Lifetime>> parse_lifetime_bounds(ParseStream& s) {
  Punctuated<Lifetime> bounds;
  // An empty list is no error here. After `'a +` the loop simply ends if no lifetime follows, and
  // the `+` is kept as a trailing separator.
  while (s.peek_lifetime()) {
    WEXEL_PARSE_TRY(Lifetime lt, parse_lifetime(s));
    bounds.items.push_back(std::move(lt));
    if (!peek_single(s, '+')) break;
    bounds.seps.push_back(s.next().span);
  }
  return bounds;
}

}  // namespace wexel::syntax::parse_detail
