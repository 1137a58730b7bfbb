// Types: every alternative of `Type`.
#include "syntax/parse_internal.h"

namespace wexel::syntax::parse_detail {

namespace {

// `+` Bounds appended to the bounds already read: the rest of a trait object.
Result<bool> parse_more_bounds(Parser& p, ParseStream& s, Punctuated<TypeParamBound>& bounds) {
  // Both callers have checked that `+` is next. It becomes the separator after the bound already
  // in the list, so for `A + B + C` the list grows from one item to three, with two separators.
  bounds.seps.push_back(s.next().span);
  // An empty rest is allowed, which accepts a trailing `+` as in `A +`.
  WEXEL_PARSE_TRY(Punctuated<TypeParamBound> more, parse_bounds(p, s, true, true));
  for (auto& b : more.items) bounds.items.push_back(std::move(b));
  for (Span sep : more.seps) bounds.seps.push_back(sep);
  return true;
}

// MacroType : SimplePath `!` DelimitedGroup   (the path is read, `!` is next)
WEXEL_PARSE_COLD Result<Type> parse_macro_type(ParseStream& s, Path&& path) {
  TypeMacro m;
  m.mac.path = std::move(path);
  m.mac.bang = s.next().span;
  const TokenTree* g = s.peek();
  // An invisible group is refused along with a missing one, because a macro call needs a delimiter
  // that was really written.
  if (!g || !g->is_group() || g->delim == Delimiter::None)
    return s.error_here("expected `(`, `[` or `{`");
  const TokenTree& group = s.next();
  m.mac.delim = group.delim;
  m.mac.delim_span = group.span;
  // The arguments stay raw tokens. Their grammar belongs to the macro, so nothing is parsed
  // inside.
  m.mac.tokens = group.stream();
  return Type{std::move(m)};
}

// A trait object without `dyn`: TypePath `+` Bounds   (the path is read, `+` is next)
WEXEL_PARSE_COLD Result<Type> parse_bare_trait_object(Parser& p, ParseStream& s, Path&& path) {
  TypeTraitObject obj;
  // The path already read becomes the first bound. dyn_token stays unset, and that is what keeps
  // the printer from adding a `dyn` that was not written.
  obj.bounds.items.push_back(TypeParamBound{
      TraitBound{.paren = {}, .modifier = {}, .lifetimes = {}, .path = std::move(path)}});
  WEXEL_PARSE_TRY(bool ok, parse_more_bounds(p, s, obj.bounds));
  (void)ok;
  return Type{std::move(obj)};
}

// TypePath : Path ; then a macro invocation or, where bounds are allowed, a bare trait object
Result<Type> parse_path_type(Parser& p, ParseStream& s, TypeCtx ctx) {
  Result<Path> path = parse_path(p, s, PathStyle::Type);
  if (!path.ok()) return std::move(path.error());
  // Only a path without generic arguments can name a macro. After `Vec<T>` a `!` is left in the
  // stream.
  if (peek_single(s, '!') && !has_arguments(*path)) return parse_macro_type(s, std::move(*path));
  // Where allow_bare is off, the path alone is the type and the `+` is left for the caller, which
  // may be reading a bound list.
  if (ctx.allow_bare && peek_single(s, '+')) return parse_bare_trait_object(p, s, std::move(*path));
  return Type{TypePath{std::nullopt, std::move(*path)}};
}

// GroupType : invisible-delimited Type (a `$t:ty` fragment)
WEXEL_PARSE_COLD Result<Type> parse_group_type(Parser& p, ParseStream& s) {
  const TokenTree& group = s.next();
  ParseStream inner(group.stream(), group.span);
  // The contents are read with a context of their own, not the caller's, since the group already
  // marks where the type ends. They must be exactly one type, or expect_end reports the rest.
  WEXEL_PARSE_TRY(Type elem, parse_type(p, inner, kBoundsContext));
  WEXEL_PARSE_TRY(bool ended, expect_end(inner));
  (void)ended;
  // The group is kept as a node so that the printer can put the invisible delimiters back and the
  // fragment stays one unit.
  return Type{TypeGroup{group.span, std::move(elem)}};
}

// ParenthesizedType : `(` Type `)` ; TupleType : `(` `)` | `(` (Type `,`)+ Type? `)`
WEXEL_PARSE_COLD Result<Type> parse_paren_type(Parser& p, ParseStream& s) {
  const TokenTree& group = s.next();
  ParseStream inner(group.stream(), group.span);
  // Commas decide the kind: `()` is an empty tuple, `(A)` a parenthesized type, `(A,)` a tuple
  // with one element and one separator, and `(A, B)` a tuple with two elements and one separator.
  if (inner.is_empty()) return Type{TypeTuple{group.span, {}}};
  WEXEL_PARSE_TRY(Type first, parse_type(p, inner, kBoundsContext));
  if (inner.is_empty()) return Type{TypeParen{group.span, std::move(first)}};
  TypeTuple tuple;
  tuple.paren = group.span;
  tuple.elems.items.push_back(std::move(first));
  while (true) {
    // At the top of the loop an element has just been read and tokens remain, so the next one must
    // be a comma.
    WEXEL_PARSE_TRY(Span comma, expect_single(inner, ','));
    tuple.elems.seps.push_back(comma);
    if (inner.is_empty()) break;
    WEXEL_PARSE_TRY(Type elem, parse_type(p, inner, kBoundsContext));
    tuple.elems.items.push_back(std::move(elem));
    if (inner.is_empty()) break;
  }
  return Type{std::move(tuple)};
}

// SliceType : `[` Type `]` ; ArrayType : `[` Type `;` Expression `]`
WEXEL_PARSE_COLD Result<Type> parse_bracket_type(Parser& p, ParseStream& s) {
  const TokenTree& group = s.next();
  ParseStream inner(group.stream(), group.span);
  WEXEL_PARSE_TRY(Type elem, parse_type(p, inner, kFullType));
  if (inner.is_empty()) return Type{TypeSlice{group.span, std::move(elem)}};
  if (!peek_single(inner, ';')) return inner.error_here("expected `;` or `]`");
  TypeArray array;
  array.bracket = group.span;
  array.elem = std::move(elem);
  array.semi = inner.next().span;
  // Marks the start of the length, so that the fallback below can read it again from its first
  // token.
  size_t start = inner.position();
  Result<Expr> len = parse_expr(p, inner);
  // Success alone is not enough. If the expression parser stopped early, the tokens after that
  // point would be lost, so such a length also goes to the verbatim branch.
  if (len.ok() && inner.is_empty()) {
    array.len = std::move(len.value());
  } else if (p.overflowed) {
    return std::move(len.error());
  } else {
    // A length outside the modelled expression subset is kept as written.
    inner.reset(start);
    // `[T; ]` ends up here: the rewind leads back to an empty rest, and a length must not be
    // empty.
    if (inner.is_empty()) return inner.error_here("expected expression");
    TokenStream tokens;
    while (!inner.is_empty()) tokens.push_back(inner.next());
    array.len = Expr{ExprVerbatim{std::move(tokens)}};
  }
  return Type{std::move(array)};
}

// RawPointerType : `*` (`mut` | `const`) TypeNoBounds
WEXEL_PARSE_COLD Result<Type> parse_ptr_type(Parser& p, ParseStream& s) {
  TypePtr ptr;
  ptr.star = s.next().span;
  if (peek_keyword(s, "const")) {
    ptr.const_or_mut = s.next().span;
  } else if (peek_keyword(s, "mut")) {
    // The printer chooses between `mut` and `const` by this flag; const_or_mut holds only the
    // span.
    ptr.is_mut = true;
    ptr.const_or_mut = s.next().span;
  } else {
    return s.error_here("expected `const` or `mut`");
  }
  // A `+` after the pointee is not part of it: `*const A + B` leaves the `+` to the caller.
  WEXEL_PARSE_TRY(Type elem, parse_type(p, s, kNoBounds));
  ptr.elem = std::move(elem);
  return Type{std::move(ptr)};
}

// ReferenceType : `&` Lifetime? `mut`? TypeNoBounds
// `&&T` arrives as two `&` puncts and so reads as a reference to a reference.
WEXEL_PARSE_COLD Result<Type> parse_ref_type(Parser& p, ParseStream& s) {
  TypeReference ref;
  ref.and_token = s.next().span;
  if (s.peek_lifetime()) {
    // The lifetime has to come before `mut`, as in `&'a mut T`. In the other order the pointee
    // parser would meet the lifetime and fail.
    WEXEL_PARSE_TRY(ref.lifetime, parse_lifetime(s));
  }
  if (peek_keyword(s, "mut")) ref.mutability = s.next().span;
  WEXEL_PARSE_TRY(Type elem, parse_type(p, s, kNoBounds));
  ref.elem = std::move(elem);
  return Type{std::move(ref)};
}

bool peek_bare_fn_start(const ParseStream& s) {
  // One of these words commits to a function type. If `unsafe` or `extern` is not followed by `fn`
  // in the end, parse_bare_fn reports it.
  return peek_keyword(s, "fn") || peek_keyword(s, "unsafe") || peek_keyword(s, "extern");
}

// BareFunctionType : ForLifetimes? `unsafe`? (`extern` Abi?)? `fn` `(` Params? `)` (`->`
// TypeNoBounds)? Params : (Param `,`)* (Param | Variadic)? ; Param : ((IDENTIFIER | `_`) `:`)? Type
// Variadic : ((IDENTIFIER | `_`) `:`)? `...`
WEXEL_PARSE_COLD Result<Type> parse_bare_fn(Parser& p, ParseStream& s,
                                            Option<BoundLifetimes> lifetimes) {
  TypeBareFn f;
  f.lifetimes = std::move(lifetimes);
  // The qualifiers are kept as tokens in their fixed order, `unsafe`, then `extern`, then an
  // optional literal for the ABI, and the printer copies them back as they are.
  if (peek_keyword(s, "unsafe")) f.prefix.push_back(s.next());
  if (peek_keyword(s, "extern")) {
    f.prefix.push_back(s.next());
    if (s.peek() && s.peek()->is_literal()) f.prefix.push_back(s.next());
  }
  WEXEL_PARSE_TRY(f.fn_token, s.expect_keyword("fn"));
  const TokenTree* g = s.peek();
  if (!g || !g->is_group(Delimiter::Parenthesis)) return s.error_here("expected `(`");
  const TokenTree& group = s.next();
  f.paren = group.span;
  ParseStream inner(group.stream(), group.span);
  while (!inner.is_empty()) {
    // A name counts only before a single `:`, so `a::B` is read as a type. Keywords are refused as
    // names unless raw.
    bool named = inner.peek() && inner.peek()->is_ident() && peek_single(inner, ':', 1) &&
                 (inner.peek()->raw || !is_keyword(inner.peek()->text()));
    // A name and its colon take two tokens, so the dots of `args: ...` are looked for at offsets
    // 2, 3 and 4, and those of a plain `...` at 0, 1 and 2. The first two dots must be joint for
    // the three to form one `...`.
    size_t name_len = named ? 2 : 0;
    if (inner.peek_punct('.', name_len) && inner.peek_punct('.', name_len + 1) &&
        inner.peek_punct('.', name_len + 2) && inner.peek(name_len)->spacing == Spacing::Joint &&
        inner.peek(name_len + 1)->spacing == Spacing::Joint) {
      TokenStream variadic;
      // Takes five tokens with a name and three without, so the name stays inside the verbatim
      // variadic and is not stored as an argument.
      for (size_t i = 0; i < name_len + 3; ++i) variadic.push_back(inner.next());
      f.variadic = std::move(variadic);
      // The variadic ends the list; not even a comma may follow it.
      WEXEL_PARSE_TRY(bool ended, expect_end(inner));
      (void)ended;
      break;
    }
    BareFnArg arg;
    if (named) {
      const TokenTree& name = inner.next();
      Span colon = inner.next().span;
      arg.name = std::pair<Ident, Span>(Ident{std::string(name.text()), name.raw, name.span}, colon);
    }
    WEXEL_PARSE_TRY(Type ty, parse_type(p, inner, kFullType));
    arg.ty = std::move(ty);
    f.inputs.items.push_back(std::move(arg));
    if (inner.is_empty()) break;
    WEXEL_PARSE_TRY(Span comma, expect_single(inner, ','));
    // The comma before a variadic is stored here as well. The printer later sees it as a trailing
    // separator and does not add a second one.
    f.inputs.seps.push_back(comma);
  }
  if (s.peek_puncts("->")) {
    WEXEL_PARSE_TRY(Span arrow, s.expect_puncts("->"));
    f.output.arrow = arrow;
    // Read without a trailing `+`, so that bounds after the return type stay with the enclosing
    // construct.
    WEXEL_PARSE_TRY(Type ty, parse_type(p, s, kNoBounds));
    f.output.ty = Box<Type>(std::move(ty));
  }
  return Type{std::move(f)};
}

// `for<'a>` then a bare function type or a trait object without `dyn`
WEXEL_PARSE_COLD Result<Type> parse_for_type(Parser& p, ParseStream& s, TypeCtx ctx) {
  WEXEL_PARSE_TRY(BoundLifetimes lifetimes, parse_bound_lifetimes(s));
  // The binder belongs to whatever follows it: a function type keeps it in the node itself, while
  // otherwise it goes to the first trait bound below.
  if (peek_bare_fn_start(s)) return parse_bare_fn(p, s, std::move(lifetimes));
  TypeTraitObject obj;
  TraitBound tb;
  tb.lifetimes = std::move(lifetimes);
  WEXEL_PARSE_TRY(tb.path, parse_path(p, s, PathStyle::Type));
  obj.bounds.items.push_back(TypeParamBound{std::move(tb)});
  // allow_plus decides here, and not allow_bare as in parse_path_type, because the binder has
  // already shown that this is a trait object.
  if (ctx.allow_plus && peek_single(s, '+')) {
    WEXEL_PARSE_TRY(bool ok, parse_more_bounds(p, s, obj.bounds));
    (void)ok;
  }
  return Type{std::move(obj)};
}

WEXEL_PARSE_COLD Result<Type> parse_qpath_type(Parser& p, ParseStream& s) {
  // The context is not passed on: after a qualified path neither a `+` nor a `!` is taken as part
  // of the type.
  WEXEL_PARSE_TRY(auto qpath, parse_qpath(p, s, PathStyle::Type));
  return Type{TypePath{std::move(qpath.first), std::move(qpath.second)}};
}

// ImplTraitType : `impl` Bounds ; TraitObjectType : `dyn` Bounds
WEXEL_PARSE_COLD Result<Type> parse_impl_or_dyn(Parser& p, ParseStream& s, TypeCtx ctx) {
  // Has to be read before the keyword is consumed on the next line.
  bool is_impl = peek_keyword(s, "impl");
  Span kw = s.next().span;
  // At least one bound is required, so a lone `dyn` is an error. With allow_plus off, `dyn A + B`
  // yields just `dyn A`, as after `&` or `*`.
  WEXEL_PARSE_TRY(Punctuated<TypeParamBound> bounds, parse_bounds(p, s, false, ctx.allow_plus));
  if (is_impl) return Type{TypeImplTrait{kw, std::move(bounds)}};
  return Type{TypeTraitObject{kw, std::move(bounds)}};
}

WEXEL_PARSE_COLD Error not_a_type(const ParseStream& s) {
  // Consumes nothing, so the error is reported at the token that could not start a type. At the
  // end of the stream `t` is null and the general message is used.
  const TokenTree* t = s.peek();
  if (t && t->is_ident() && !t->raw && is_keyword(t->text())) {
    return s.error_here("expected type, found keyword `" + std::string(t->text()) + "`");
  }
  return s.error_here("expected type");
}

}  // namespace

// Type : every alternative of the tree; `ctx` says whether `+` may continue it here.
Result<Type> parse_type(Parser& p, ParseStream& s, TypeCtx ctx) {
  // Nested types come back through this function, so one guard here bounds pointers, tuples,
  // arrays, groups and generic arguments alike. It holds its level until the function returns.
  DepthGuard guard(p);
  if (guard.exceeded()) return too_deep(s);
  const TokenTree* t = s.peek();
  if (!t) return not_a_type(s);
  switch (t->kind) {
    case TokenKind::Group:
      switch (t->delim) {
        case Delimiter::None:
          return parse_group_type(p, s);
        case Delimiter::Parenthesis:
          return parse_paren_type(p, s);
        case Delimiter::Bracket:
          return parse_bracket_type(p, s);
        case Delimiter::Brace:
          return not_a_type(s);
      }
      return not_a_type(s);
    case TokenKind::Punct:
      if (peek_single(s, '!')) return Type{TypeNever{s.next().span}};
      if (t->is_punct('*')) return parse_ptr_type(p, s);
      if (t->is_punct('&')) return parse_ref_type(p, s);
      if (t->is_punct('<')) return parse_qpath_type(p, s);
      // After the single-character cases, a leading `::` is the one remaining punctuation that can
      // begin a type.
      if (s.peek_puncts("::")) return parse_path_type(p, s, ctx);
      return not_a_type(s);
    case TokenKind::Literal:
      return not_a_type(s);
    case TokenKind::Ident:
      break;
  }
  // Must come before the keyword tests: `r#fn` or `r#dyn` is an ordinary name and begins a path.
  if (t->raw) return parse_path_type(p, s, ctx);
  if (t->text() == "_") return Type{TypeInfer{s.next().span}};
  // The words that begin other kinds of type are tested before the general keyword check, which
  // would reject them.
  if (peek_bare_fn_start(s)) return parse_bare_fn(p, s, std::nullopt);
  if (t->text() == "for") return parse_for_type(p, s, ctx);
  if (t->text() == "impl" || t->text() == "dyn") return parse_impl_or_dyn(p, s, ctx);
  if (is_keyword(t->text()) && !is_path_keyword(t->text()) && !is_edition_keyword(t->text()))
    return not_a_type(s);
  return parse_path_type(p, s, ctx);
}

}  // namespace wexel::syntax::parse_detail
