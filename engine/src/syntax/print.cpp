// Printer: syntax nodes back to the tokens they were parsed from, with the stored spans.
//
// Spacing follows what a lexer of the same text gives where it matters to the compiler: the
// first character of a two-character operator the printer writes itself (`::`, `->`) is
// `Joint`; every other punctuation character the printer writes is `Alone`, including each
// `&` of a `&&T` that the parser split into two references. Tokens kept as written
// (verbatim nodes, operators of expressions, modifiers) keep their own spacing.
//
// Where a node lacks a token that its contents require (bounds without their `:`, a default
// without its `=`), the token is written with the call-site span, so that nodes built by the
// engine itself print as valid Rust.
#include "syntax/print.h"

#include <type_traits>
#include <utility>

#include "fault.h"

namespace wexel::syntax {

namespace {

void punct(TokenStream& out, char ch, Span span) {
  // Marked `Alone` so that the compiler does not glue it to the next character: a `=` followed by
  // `&` stays two tokens.
  out.push_back(TokenTree::punct(ch, Spacing::Alone, span));
}

// A multi-character operator such as `::` or `->`: one span for all of its characters, all
// but the last one joined to the next.
void op(TokenStream& out, std::string_view chars, Span span) {
  // For `->`, `i` = 0 gives a joint `-` and `i` = 1, the last, an `Alone` `>`. If such tokens are
  // parsed again, the joint `-` is what tells peek_assoc_binding that this `>` closes no list.
  for (size_t i = 0; i < chars.size(); ++i) {
    out.push_back(
        TokenTree::punct(chars[i], i + 1 < chars.size() ? Spacing::Joint : Spacing::Alone, span));
  }
}

void keyword(TokenStream& out, std::string_view word, Span span) {
  // Also serves for `_` and for the words `true` and `false`, which are identifier tokens as well.
  out.push_back(TokenTree::ident(word, span));
}

void group(TokenStream& out, Delimiter delim, Span span, TokenStream inner) {
  // Takes the contents by value, since a group token holds its finished stream; callers build the
  // inside first and wrap it afterwards.
  out.push_back(TokenTree::group(delim, std::move(inner), span));
}

void attributes(const std::vector<Attribute>& attrs, TokenStream& out) {
  for (const Attribute& attr : attrs) to_tokens(attr, out);
}

// The span of the separator after item `i`, or the call site when the list has none there.
template <class T>
Span sep_span(const Punctuated<T>& list, size_t i) {
  // A list built by the engine may have fewer separators than gaps, so the index is checked before
  // it is used.
  return i < list.seps.size() ? list.seps[i] : Span{};
}

// Segments [begin, end) of a path with the `::` between them (none after the last).
void segments(const Path& path, size_t begin, size_t end, TokenStream& out) {
  for (size_t i = begin; i < end; ++i) {
    to_tokens(path.segments.items[i], out);
    // No `::` is written after the last segment of the range, even when the path goes on beyond
    // `end`. qualified_path places the `>` there and writes that separator itself.
    if (i + 1 < end) op(out, "::", sep_span(path.segments, i));
  }
}

// A path, qualified or not.
//   `<` Type `>` `::` rest                  (position 0: the path holds the leading `::`)
//   `<` Type `as` prefix `>` `::` rest      (prefix: the first `position` segments)
void qualified_path(const Option<QSelf>& qself, const Path& path, TokenStream& out) {
  if (!qself) {
    to_tokens(path, out);
    return;
  }
  const size_t count = path.segments.size();
  // The position is used below as the end of a range of segments, so a larger value would read
  // past the list.
  WEXEL_CHECK(qself->position <= count, "qualified path: trait position beyond the path");
  punct(out, '<', qself->lt);
  to_tokens(*qself->ty, out);
  if (qself->position == 0) {
    punct(out, '>', qself->gt);
    // The `::` after the `>` comes from the path's leading colon, where parse_qpath put it for
    // `<T>::C`.
    to_tokens(path, out);
    return;
  }
  keyword(out, "as", qself->as_token.value_or(Span{}));
  // Here the leading colon belongs to the trait path inside the brackets, as in `<T as
  // ::a::B>::C`, and not to the part after the `>`.
  if (path.leading_colon) op(out, "::", *path.leading_colon);
  segments(path, 0, qself->position, out);
  punct(out, '>', qself->gt);
  if (qself->position < count) {
    // The separator after the last trait segment has index position - 1. For `<T as a::B>::C`
    // position is 2: separator 0 stands inside `a::B`, separator 1 is written here after the `>`,
    // and then segment 2, `C`, follows.
    op(out, "::", sep_span(path.segments, qself->position - 1));
    segments(path, qself->position, count, out);
  }
}

// `: bounds` when anything is bound or the colon was written (`T:` is valid Rust).
template <class T>
void colon_bounds(const Option<Span>& colon, const Punctuated<T>& bounds, TokenStream& out) {
  // A colon that was written is kept even without bounds, and bounds without a stored colon get
  // one at the call site; only when both are missing is nothing printed.
  if (!colon && bounds.empty()) return;
  punct(out, ':', colon.value_or(Span{}));
  to_tokens(bounds, out, "+");
}

// `<` params `>` with each parameter printed by `param`; nothing when there are no params.
template <class F>
void angle_params(const Generics& generics, TokenStream& out, F param) {
  // A written but empty `<>` is dropped as well, so callers can print generics without testing for
  // parameters first.
  if (generics.params.empty()) return;
  punct(out, '<', generics.lt.value_or(Span{}));
  for (size_t i = 0; i < generics.params.size(); ++i) {
    param(generics.params.items[i], out);
    // A comma is written only where the list holds a separator, so a hand-built list needs one for
    // each gap between parameters. A trailing one is printed too.
    if (i < generics.params.seps.size()) punct(out, ',', generics.params.seps[i]);
  }
  punct(out, '>', generics.gt.value_or(Span{}));
}

void where_of(const Generics& generics, TokenStream& out) {
  // Printing the clause writes nothing when it has no predicates, so both a missing and an empty
  // clause leave `out` unchanged.
  if (generics.where_clause) to_tokens(*generics.where_clause, out);
}

// Overload set for `visit` over node variants.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// Lets the lambda types be deduced from the braces, so a visitor can be written in place as
// `Overload{...}`.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// ---- Tokens, identifiers, literals ------------------------------------------------------

void to_tokens(const TokenStream& tokens, TokenStream& out) { extend(out, tokens); }

void to_tokens(const TokenTree& token, TokenStream& out) { out.push_back(token); }

TokenTree ident_token(const Ident& ident) {
  // The raw flag has to travel with the text: without it `r#type` would come out as the keyword
  // `type`.
  return TokenTree::ident(ident.text, ident.span, ident.raw);
}

void to_tokens(const Ident& ident, TokenStream& out) {
  out.push_back(ident_token(ident));
}

void to_tokens(const Lifetime& lifetime, TokenStream& out) {
  // A lifetime is two tokens, an apostrophe and a name. The apostrophe must be joint, because that
  // is how the compiler recognises the pair as a lifetime.
  out.push_back(TokenTree::punct('\'', Spacing::Joint, lifetime.apostrophe));
  to_tokens(lifetime.ident, out);
}

void to_tokens(const Lit& lit, TokenStream& out) {
  // `true` and `false` are identifiers in a token stream, not literal tokens.
  if (lit.kind == LitKind::Bool) {
    // A Bool is printed from its written form, or from its value when that form is empty. The
    // other kinds go by `repr` alone, so a literal built by the engine has to fill it.
    keyword(out, lit.repr.empty() ? std::string_view(lit.value) : std::string_view(lit.repr),
            lit.span);
    return;
  }
  out.push_back(TokenTree::literal(lit.repr, lit.span));
}

// ---- Paths ------------------------------------------------------------------------------

void to_tokens(const Path& path, TokenStream& out) {
  if (path.leading_colon) op(out, "::", *path.leading_colon);
  to_tokens(path.segments, out, "::");
}

void to_tokens(const PathSegment& segment, TokenStream& out) {
  to_tokens(segment.ident, out);
  to_tokens(segment.arguments, out);
}

void to_tokens(const PathArguments& arguments, TokenStream& out) {
  // A segment without arguments writes nothing here, so `a::b` prints as names and separators
  // alone.
  syntax::visit(Overload{
                 [](const syntax::Empty&) {},
                 [&](const AngleBracketedGenericArguments& args) { to_tokens(args, out); },
                 [&](const ParenthesizedGenericArguments& args) {
                   // Only the inputs go inside the parentheses. The return type follows the group,
                   // as in `Fn(A) -> B`.
                   group(out, Delimiter::Parenthesis, args.paren, tokens_of(args.inputs));
                   to_tokens(args.output, out);
                 },
             },
             arguments.value);
}

void to_tokens(const AngleBracketedGenericArguments& args, TokenStream& out) {
  // The `::` is printed only when the node has one. Code that builds a path for use in an
  // expression has to set colon2 itself, or `f::<T>` would print as `f<T>`.
  if (args.colon2) op(out, "::", *args.colon2);
  punct(out, '<', args.lt);
  to_tokens(args.args, out);
  punct(out, '>', args.gt);
}

void to_tokens(const GenericArgument& arg, TokenStream& out) {
  syntax::visit(Overload{
                 [&](const Lifetime& lifetime) { to_tokens(lifetime, out); },
                 [&](const Box<Type>& ty) { to_tokens(*ty, out); },
                 [&](const Box<Expr>& expr) { to_tokens(*expr, out); },
                 [&](const Box<AssocType>& assoc) {
                   // The three kinds of binding share their beginning, name and optional
                   // arguments, in the order in which parse_assoc_arg reads them.
                   to_tokens(assoc->ident, out);
                   if (assoc->generics) to_tokens(*assoc->generics, out);
                   punct(out, '=', assoc->eq);
                   to_tokens(*assoc->ty, out);
                 },
                 [&](const Box<AssocConst>& assoc) {
                   to_tokens(assoc->ident, out);
                   if (assoc->generics) to_tokens(*assoc->generics, out);
                   punct(out, '=', assoc->eq);
                   to_tokens(*assoc->value, out);
                 },
                 [&](const Box<Constraint>& constraint) {
                   to_tokens(constraint->ident, out);
                   if (constraint->generics) to_tokens(*constraint->generics, out);
                   // The colon is written even when no bounds follow, since without it `Item:`
                   // would turn into a plain type argument.
                   punct(out, ':', constraint->colon);
                   to_tokens(constraint->bounds, out, "+");
                 },
             },
             arg.value);
}

void to_tokens(const ReturnType& output, TokenStream& out) {
  // An arrow span without a type prints nothing: the type alone decides whether there is a return
  // type.
  if (!output.ty) return;
  op(out, "->", output.arrow.value_or(Span{}));
  to_tokens(**output.ty, out);
}

// ---- Expressions ------------------------------------------------------------------------

void to_tokens(const ExprPath& path, TokenStream& out) {
  qualified_path(path.qself, path.path, out);
}

void to_tokens(const Expr& expr, TokenStream& out) {
  syntax::visit(Overload{
                 [&](const ExprPath& e) { to_tokens(e, out); },
                 [&](const ExprLit& e) { to_tokens(e.lit, out); },
                 [&](const ExprBinary& e) {
                   // No parentheses are added for precedence. A sum used as an operand of `*` must
                   // be wrapped in an ExprParen by whoever builds it, or `(a + b) * c` prints as
                   // `a + b * c`.
                   to_tokens(*e.left, out);
                   // The operator is a token stream because it may have two characters, such as
                   // `<<`, whose own spacing has to be kept.
                   extend(out, e.op);
                   to_tokens(*e.right, out);
                 },
                 [&](const ExprUnary& e) {
                   out.push_back(e.op);
                   to_tokens(*e.expr, out);
                 },
                 [&](const ExprCall& e) {
                   to_tokens(*e.func, out);
                   group(out, Delimiter::Parenthesis, e.paren, tokens_of(e.args));
                 },
                 [&](const ExprCast& e) {
                   to_tokens(*e.expr, out);
                   keyword(out, "as", e.as_token);
                   to_tokens(*e.ty, out);
                 },
                 [&](const ExprField& e) {
                   to_tokens(*e.base, out);
                   punct(out, '.', e.dot);
                   // The member is stored as a token, so a name and a tuple index such as `.0` are
                   // printed in the same way.
                   out.push_back(e.member);
                 },
                 [&](const ExprIndex& e) {
                   to_tokens(*e.expr, out);
                   group(out, Delimiter::Bracket, e.bracket, tokens_of(*e.index));
                 },
                 [&](const ExprParen& e) {
                   group(out, Delimiter::Parenthesis, e.paren, tokens_of(*e.expr));
                 },
                 [&](const ExprVerbatim& e) { extend(out, e.tokens); },
             },
             expr.value);
}

// ---- Types ------------------------------------------------------------------------------

void to_tokens(const TypePath& path, TokenStream& out) {
  qualified_path(path.qself, path.path, out);
}

void to_tokens(const Type& type, TokenStream& out) {
  syntax::visit(
      Overload{
          [&](const TypeVerbatim& t) { extend(out, t.tokens); },
          [&](const TypeArray& t) {
            // The contents are collected in a stream of their own, because the bracket group can
            // only be made once they are complete.
            TokenStream inner;
            to_tokens(*t.elem, inner);
            punct(inner, ';', t.semi);
            to_tokens(*t.len, inner);
            group(out, Delimiter::Bracket, t.bracket, std::move(inner));
          },
          [&](const TypeBareFn& t) {
            if (t.lifetimes) to_tokens(*t.lifetimes, out);
            // The prefix holds `unsafe`, `extern` and the ABI literal as tokens. It goes between
            // the binder and `fn`, the order that parse_bare_fn expects.
            extend(out, t.prefix);
            keyword(out, "fn", t.fn_token);
            TokenStream inner;
            for (size_t i = 0; i < t.inputs.size(); ++i) {
              const BareFnArg& arg = t.inputs.items[i];
              if (arg.name) {
                to_tokens(arg.name->first, inner);
                punct(inner, ':', arg.name->second);
              }
              to_tokens(*arg.ty, inner);
              // Writes the stored commas, including one after the last argument. For `fn(A, ...)`
              // this already prints the comma that the variadic needs.
              if (i < t.inputs.seps.size()) punct(inner, ',', t.inputs.seps[i]);
            }
            if (t.variadic) {
              // `...` follows the last argument after a comma.
              if (!t.inputs.empty() && !t.inputs.trailing()) punct(inner, ',', Span{});
              extend(inner, *t.variadic);
            }
            group(out, Delimiter::Parenthesis, t.paren, std::move(inner));
            to_tokens(t.output, out);
          },
          [&](const TypeGroup& t) { group(out, Delimiter::None, t.group, tokens_of(*t.elem)); },
          [&](const TypeImplTrait& t) {
            keyword(out, "impl", t.impl_token);
            to_tokens(t.bounds, out, "+");
          },
          [&](const TypeInfer& t) { keyword(out, "_", t.underscore); },
          [&](const TypeMacro& t) { to_tokens(t.mac, out); },
          [&](const TypeNever& t) { punct(out, '!', t.bang); },
          [&](const TypeParen& t) {
            group(out, Delimiter::Parenthesis, t.paren, tokens_of(*t.elem));
          },
          [&](const TypePath& t) { to_tokens(t, out); },
          [&](const TypePtr& t) {
            punct(out, '*', t.star);
            // The word follows is_mut while the span comes from const_or_mut, so changing the flag
            // is enough to turn one pointer kind into the other.
            keyword(out, t.is_mut ? "mut" : "const", t.const_or_mut);
            to_tokens(*t.elem, out);
          },
          [&](const TypeReference& t) {
            punct(out, '&', t.and_token);
            if (t.lifetime) to_tokens(*t.lifetime, out);
            // Without `mut` nothing is written; unlike for a raw pointer, a shared reference has
            // no keyword of its own.
            if (t.mutability) keyword(out, "mut", *t.mutability);
            to_tokens(*t.elem, out);
          },
          [&](const TypeSlice& t) {
            group(out, Delimiter::Bracket, t.bracket, tokens_of(*t.elem));
          },
          [&](const TypeTraitObject& t) {
            // Missing for trait objects that were written without `dyn`, such as `A + B`, which
            // therefore print in that same form.
            if (t.dyn_token) keyword(out, "dyn", *t.dyn_token);
            to_tokens(t.bounds, out, "+");
          },
          [&](const TypeTuple& t) {
            // A tuple with one element differs from a parenthesized type by its comma, which
            // parse_paren_type stores as a separator.
            group(out, Delimiter::Parenthesis, t.paren, tokens_of(t.elems));
          },
      },
      type.value);
}

void to_tokens(const TraitBound& bound, TokenStream& out) {
  // `?Sized`, `for<'a> Fn(&'a T)`, `(?Sized)`: the modifier comes before the binder.
  TokenStream inner;
  // Collected apart from `out` because all three parts belong inside the parentheses when the
  // bound has them, matching how parse_bound reads a parenthesized bound.
  extend(inner, bound.modifier);
  if (bound.lifetimes) to_tokens(*bound.lifetimes, inner);
  to_tokens(bound.path, inner);
  if (bound.paren) {
    group(out, Delimiter::Parenthesis, *bound.paren, std::move(inner));
  } else {
    extend(out, std::move(inner));
  }
}

void to_tokens(const TypeParamBound& bound, TokenStream& out) {
  // The token stream alternative holds a `use<'a, T>` bound, which parse_bound does not take
  // apart, so it is copied back unchanged.
  syntax::visit(Overload{
                 [&](const TraitBound& b) { to_tokens(b, out); },
                 [&](const Lifetime& b) { to_tokens(b, out); },
                 [&](const TokenStream& b) { extend(out, b); },
             },
             bound.value);
}

void to_tokens(const BoundLifetimes& binder, TokenStream& out) {
  keyword(out, "for", binder.for_token);
  // The angle brackets are written even without lifetimes, since `for` needs them: an empty binder
  // prints as `for<>`.
  punct(out, '<', binder.lt);
  to_tokens(binder.lifetimes, out);
  punct(out, '>', binder.gt);
}

void to_tokens(const Macro& mac, TokenStream& out) {
  to_tokens(mac.path, out);
  punct(out, '!', mac.bang);
  // The delimiter is the one stored, and the arguments are copied without being interpreted.
  group(out, mac.delim, mac.delim_span, mac.tokens);
}

// ---- Attributes and meta items ----------------------------------------------------------

void to_tokens(const Attribute& attr, TokenStream& out) {
  punct(out, '#', attr.pound);
  // An inner attribute gets its `!` even if the node has no span for one, since without it `#![a]`
  // would become the outer attribute `#[a]`.
  if (attr.bang || attr.style == AttrStyle::Inner) punct(out, '!', attr.bang.value_or(Span{}));
  TokenStream inner;
  to_tokens(attr.path, inner);
  // The arguments are copied as tokens right after the path, so `(...)` or `= value` has to be in
  // them complete with its delimiters or `=`.
  extend(inner, attr.args);
  group(out, Delimiter::Bracket, attr.bracket, std::move(inner));
}

void to_tokens(const Meta& meta, TokenStream& out) {
  // The three forms are a lone path `a`, a list `a(...)` and a pair `a = literal`; the list keeps
  // its stored delimiter.
  syntax::visit(Overload{
                 [&](const Path& m) { to_tokens(m, out); },
                 [&](const MetaList& m) {
                   to_tokens(m.path, out);
                   group(out, m.delim, m.delim_span, tokens_of(m.nested));
                 },
                 [&](const MetaNameValue& m) {
                   to_tokens(m.path, out);
                   punct(out, '=', m.eq);
                   to_tokens(m.lit, out);
                 },
             },
             meta.value);
}

void to_tokens(const NestedMeta& nested, TokenStream& out) {
  syntax::visit(Overload{
                 [&](const Box<Meta>& m) { to_tokens(*m, out); },
                 [&](const Lit& lit) { to_tokens(lit, out); },
             },
             nested.value);
}

// ---- Generics ---------------------------------------------------------------------------

void to_tokens(const LifetimeParam& param, TokenStream& out) {
  attributes(param.attrs, out);
  to_tokens(param.lifetime, out);
  colon_bounds(param.colon, param.bounds, out);
}

void to_tokens(const TypeParam& param, TokenStream& out) {
  attributes(param.attrs, out);
  to_tokens(param.ident, out);
  colon_bounds(param.colon, param.bounds, out);
  // The default comes after the bounds, as in `T: Bound = u8`. An `=` span without a default
  // prints nothing.
  if (param.default_) {
    punct(out, '=', param.eq.value_or(Span{}));
    to_tokens(*param.default_, out);
  }
}

void to_tokens(const ConstParam& param, TokenStream& out) {
  attributes(param.attrs, out);
  keyword(out, "const", param.const_token);
  to_tokens(param.ident, out);
  punct(out, ':', param.colon);
  // Written without conditions: unlike the bounds of a type parameter, the type of a const
  // parameter is not optional.
  to_tokens(param.ty, out);
  if (param.default_) {
    punct(out, '=', param.eq.value_or(Span{}));
    to_tokens(*param.default_, out);
  }
}

void to_tokens(const GenericParam& param, TokenStream& out) {
  // Each alternative of the variant goes to its own to_tokens overload, so a new kind of parameter
  // does not compile until it has one.
  syntax::visit([&](const auto& p) { to_tokens(p, out); }, param.value);
}

void to_tokens(const WherePredicate& predicate, TokenStream& out) {
  syntax::visit(Overload{
                 [&](const PredicateLifetime& p) {
                   to_tokens(p.lifetime, out);
                   // Unlike in colon_bounds, the colon is unconditional: a predicate without
                   // bounds still prints as `'a:` or `T:`.
                   punct(out, ':', p.colon);
                   to_tokens(p.bounds, out, "+");
                 },
                 [&](const PredicateType& p) {
                   // The binder comes first because its lifetimes may be used in the bounded type
                   // as well as in the bounds, as in `for<'a> &'a T: Tr<'a>`.
                   if (p.lifetimes) to_tokens(*p.lifetimes, out);
                   to_tokens(p.bounded_ty, out);
                   punct(out, ':', p.colon);
                   to_tokens(p.bounds, out, "+");
                 },
             },
             predicate.value);
}

void to_tokens(const WhereClause& where, TokenStream& out) {
  // A lone `where` would be valid Rust too, but generated impls read better without it.
  if (where.predicates.empty()) return;
  keyword(out, "where", where.where_token);
  to_tokens(where.predicates, out);
}

void to_tokens(const Generics& generics, TokenStream& out) {
  // The form for a definition: attributes, bounds and defaults are all kept. impl_generics and
  // type_generics print the same list with less in it.
  angle_params(generics, out,
               [](const GenericParam& param, TokenStream& o) { to_tokens(param, o); });
}

// `<'a: 'b, T: Bound, const N: usize>`: attributes and defaults dropped, bounds kept.
TokenStream impl_generics(const Generics& generics) {
  TokenStream out;
  // Rust does not allow parameter defaults after `impl`, so `T: A = B` must shrink to `T: A`. The
  // bounds stay because the impl has to repeat them.
  angle_params(generics, out, [](const GenericParam& param, TokenStream& o) {
    syntax::visit(Overload{
                   [&](const LifetimeParam& p) {
                     to_tokens(p.lifetime, o);
                     colon_bounds(p.colon, p.bounds, o);
                   },
                   [&](const TypeParam& p) {
                     to_tokens(p.ident, o);
                     colon_bounds(p.colon, p.bounds, o);
                   },
                   [&](const ConstParam& p) {
                     // The keyword and the type are kept, since `impl<N>` would declare a type
                     // parameter instead of a constant.
                     keyword(o, "const", p.const_token);
                     to_tokens(p.ident, o);
                     punct(o, ':', p.colon);
                     to_tokens(p.ty, o);
                   },
               },
               param.value);
  });
  return out;
}

// `<'a, T, N>`: each parameter's name only.
TokenStream type_generics(const Generics& generics) {
  TokenStream out;
  // For naming the type itself, as in `S<'a, T, N>`. Bounds and the `const` keyword are not
  // allowed in that place, so a const parameter is reduced to its name.
  angle_params(generics, out, [](const GenericParam& param, TokenStream& o) {
    syntax::visit(Overload{
                   [&](const LifetimeParam& p) { to_tokens(p.lifetime, o); },
                   [&](const TypeParam& p) { to_tokens(p.ident, o); },
                   [&](const ConstParam& p) { to_tokens(p.ident, o); },
               },
               param.value);
  });
  return out;
}

TokenStream turbofish(const Generics& generics) {
  TokenStream out;
  // Without this test a type with no parameters would give a lone `::`, as type_generics prints
  // nothing for it.
  if (generics.params.empty()) return out;
  op(out, "::", Span{});
  extend(out, type_generics(generics));
  return out;
}

TokenStream where_clause(const Generics& generics) {
  TokenStream out;
  // The result is empty when there is no clause or it has no predicates, so it can be inserted
  // without a test.
  where_of(generics, out);
  return out;
}

// ---- Items ------------------------------------------------------------------------------

void to_tokens(const Visibility& vis, TokenStream& out) { extend(out, vis.tokens); }

void to_tokens(const Field& field, TokenStream& out) {
  attributes(field.attrs, out);
  to_tokens(field.vis, out);
  // A tuple field has no name, and then its colon is left out too, even if a span is stored for
  // one.
  if (field.ident) {
    to_tokens(*field.ident, out);
    punct(out, ':', field.colon.value_or(Span{}));
  }
  to_tokens(field.ty, out);
}

void to_tokens(const Fields& fields, TokenStream& out) {
  // Only the delimited body is written here. The `;` that ends a tuple or unit struct comes from
  // the DeriveInput overload, because a variant with the same fields has none.
  switch (fields.kind) {
    case FieldsKind::Named:
      group(out, Delimiter::Brace, fields.delim_span, tokens_of(fields.fields));
      break;
    case FieldsKind::Unnamed:
      group(out, Delimiter::Parenthesis, fields.delim_span, tokens_of(fields.fields));
      break;
    case FieldsKind::Unit:
      break;
  }
}

void to_tokens(const Variant& variant, TokenStream& out) {
  attributes(variant.attrs, out);
  to_tokens(variant.ident, out);
  to_tokens(variant.fields, out);
  // The pair holds the span of the `=` and then the value. It is printed after the fields, so `A =
  // 3` and `A {} = 3` both come out in order.
  if (variant.discriminant) {
    punct(out, '=', variant.discriminant->first);
    to_tokens(variant.discriminant->second, out);
  }
}

// The where clause sits where each item shape puts it:
//   struct S<G> where W { ... }     struct S<G>(...) where W;     struct S<G> where W;
//   enum E<G> where W { ... }       union U<G> where W { ... }
void to_tokens(const DeriveInput& input, TokenStream& out) {
  attributes(input.attrs, out);
  to_tokens(input.vis, out);
  // Generics and name belong to the input and not to its data, so each branch prints them itself
  // after its own keyword.
  const Generics& generics = input.generics;
  syntax::visit(Overload{
                 [&](const DataStruct& data) {
                   keyword(out, "struct", data.struct_token);
                   to_tokens(input.ident, out);
                   to_tokens(generics, out);
                   switch (data.fields.kind) {
                     case FieldsKind::Named:
                       where_of(generics, out);
                       to_tokens(data.fields, out);
                       break;
                     case FieldsKind::Unnamed:
                       // The one shape whose body comes before the where clause. In the usual
                       // order the compiler would not accept the struct.
                       to_tokens(data.fields, out);
                       where_of(generics, out);
                       // The semicolon is required here, so a node without one gets it at the call
                       // site. Structs with named fields print none, whatever the node holds.
                       punct(out, ';', data.semi.value_or(Span{}));
                       break;
                     case FieldsKind::Unit:
                       where_of(generics, out);
                       punct(out, ';', data.semi.value_or(Span{}));
                       break;
                   }
                 },
                 [&](const DataEnum& data) {
                   keyword(out, "enum", data.enum_token);
                   to_tokens(input.ident, out);
                   to_tokens(generics, out);
                   where_of(generics, out);
                   // The braces are written even for an enum without variants, which prints as
                   // `enum E {}`.
                   group(out, Delimiter::Brace, data.brace, tokens_of(data.variants));
                 },
                 [&](const DataUnion& data) {
                   keyword(out, "union", data.union_token);
                   to_tokens(input.ident, out);
                   to_tokens(generics, out);
                   where_of(generics, out);
                   // No semicolon follows, so the fields should be of the Named kind: Unit fields
                   // would leave the union without a body.
                   to_tokens(data.fields, out);
                 },
             },
             input.data.value);
}

}  // namespace wexel::syntax
