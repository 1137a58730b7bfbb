// Parser tests. Rust source is lexed with a distinct span per token (the allocator remembers
// each token's byte range, so a span can be turned back into the source text it covers),
// then parsed. Trees are checked through a compact structural rendering (`describe`) that
// shows every node kind and nesting: `(& 'a mut Vec<T>)` is a reference to a path type,
// `(+ 1 (* 2 3))` a binary tree. Errors are checked by exact message and by the source text
// of the token they point at.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "harness.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"

namespace wexel::syntax {
namespace {

using test::lex_spanned;
using test::SpannedSource;

// ---- Structural rendering -------------------------------------------------------------------

std::string d(const Type& t);
// The renderers call each other in cycles: a type renders its path, the path its arguments, and
// those render types, expressions and bounds again. The overloads must also be declared before
// `join`, because a template finds functions of an unnamed namespace by ordinary lookup at its
// definition, not through the argument's type at instantiation. An overload for a new list element
// type therefore belongs in this block.
std::string d(const Expr& e);
std::string d(const Path& p);
std::string d(const TypeParamBound& b);
std::string d(const GenericArgument& arg);
std::string d(const PathSegment& seg);
std::string d(const WherePredicate& pred);
std::string d(const Field& f);
std::string d(const GenericParam& param);
std::string d(const Variant& v);
std::string d(const NestedMeta& n);
std::string d(const BareFnArg& arg);
std::string d(const Lifetime& l);

// A raw identifier keeps its name without the prefix, so `r#` is put back here. This lets a table
// tell `r#type` from `type`, which would otherwise render alike.
std::string d(const Ident& i) { return (i.raw ? "r#" : "") + i.text; }
// The identifier holds the name without its apostrophe, so `'a` is stored as `a` and the quote is
// added back. The raw flag is not shown for a lifetime.
std::string d(const Lifetime& l) { return "'" + l.ident.text; }

// Renders the items with `sep` between them. The separator text comes from the caller, not from
// the separator tokens in the list; those matter only for the trailing check. With `, ` the list
// `u8, u16,` gives `u8, u16,` and an empty list gives an empty string. Needs an overload of `d`
// for T declared above.
template <class T>
std::string join(const Punctuated<T>& list, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (i > 0) out += sep;
    out += d(list.items[i]);
  }
  // A written trailing separator shows as the separator without its padding.
  if (list.trailing()) {
    // Cuts the padding off the separator: ` + ` has its first and last non-blank at index 1, so
    // one character `+` is left, while `, ` leaves `,` and `::` stays whole. The separator must
    // hold at least one non-space character, since `substr` throws when given npos as its start.
    size_t b = sep.find_first_not_of(' ');
    size_t e = sep.find_last_not_of(' ');
    out += sep.substr(b, e - b + 1);
  }
  return out;
}

// Needed ahead of its definition because `d_generics` and the generic argument renderer call it,
// while it renders generic arguments itself through `join`.
std::string d(const AngleBracketedGenericArguments& a);

// Missing arguments render as nothing, so callers can append the result without asking. A list
// that was written but is empty still shows as `<>`, which keeps the two cases apart.
std::string d_generics(const Option<AngleBracketedGenericArguments>& g) {
  return g ? d(*g) : "";
}

// Shows which alternative the parser chose for one argument between angle brackets. This is where
// `Array<u8, N>` and `Array<u8, 3>` part: the first stays a type, because a lone name cannot be
// told from a const by syntax, and the second becomes an expression marked with `const`.
std::string d(const GenericArgument& arg) {
  return syntax::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Lifetime>) {
          return d(v);
        } else if constexpr (std::is_same_v<V, Box<Type>>) {
          return d(*v);
        } else if constexpr (std::is_same_v<V, Box<Expr>>) {
          // The word `const` is added by the renderer and was not in the source: `Array<u8, -1>`
          // renders as `Array<u8, const (- 1)>`. Without it a const argument could look just like
          // a type argument.
          return "const " + d(*v);
        } else if constexpr (std::is_same_v<V, Box<AssocType>>) {
          return d(v->ident) + d_generics(v->generics) + " = " + d(*v->ty);
        } else if constexpr (std::is_same_v<V, Box<AssocConst>>) {
          // The same marker separates `Tr<N = 3>`, rendered `N = const 3`, from an associated type
          // such as `Item = u8`.
          return d(v->ident) + d_generics(v->generics) + " = const " + d(*v->value);
        } else {
          // The remaining alternative is a name with bounds, as in `Iterator<Item: Clone + 'a>`.
          // Being a plain else, this branch also receives an alternative added later, and compiles
          // for it if it has the same three members.
          return d(v->ident) + d_generics(v->generics) + ": " + join(v->bounds, " + ");
        }
      },
      arg.value);
}

std::string d(const AngleBracketedGenericArguments& a) {
  // The optional `::` in front of the bracket is kept visible, so `Vec::<u8>` and `Vec<u8>` do not
  // render alike.
  return std::string(a.colon2 ? "::" : "") + "<" + join(a.args, ", ") + ">";
}

// Renders what follows a segment's name: angle brackets, the parenthesised form of the `Fn`
// traits, or nothing. The text starts directly with its bracket, so it can be glued to the name.
std::string d(const PathArguments& args) {
  if (const auto* a = syntax::get_if<AngleBracketedGenericArguments>(&args.value)) return d(*a);
  if (const auto* p = syntax::get_if<ParenthesizedGenericArguments>(&args.value)) {
    // The parentheses are written even without inputs, so `FnOnce()` stays distinct from a plain
    // `FnOnce`.
    std::string out = "(" + join(p->inputs, ", ") + ")";
    // The first star opens the optional, the second the box around the type. A missing return type
    // adds nothing, not even the arrow.
    if (p->output.ty) out += " -> " + d(**p->output.ty);
    return out;
  }
  // A segment with neither form of arguments is just its name.
  return "";
}

std::string d(const PathSegment& seg) { return d(seg.ident) + d(seg.arguments); }

// A leading `::` is kept, so `::a::b` and `a::b` differ in the output. The other colons come from
// `join`, not from the stored separators.
std::string d(const Path& p) {
  return std::string(p.leading_colon ? "::" : "") + join(p.segments, "::");
}

// `<T as Trait>::rest` from the qself and the combined path; a `<T>::rest` path whose leading
// colon is missing shows `<T>?rest`.
std::string d_qpath(const Option<QSelf>& q, const Path& path) {
  // Paths without a qualified self take the plain route, which lets callers pass any path here
  // without checking first.
  if (!q) return d(path);
  std::string out = "<" + d(*q->ty);
  // The trait's segments and the rest are stored in one path, and `position` says how many at the
  // front belong to the trait. For `<T as a::b::Tr>::A::B` it is 3 of 5, so `a::b::Tr` goes inside
  // the brackets and `A::B` after them.
  size_t pos = q->position;
  if (q->as_token) {
    out += " as ";
    // With `as`, a leading colon belongs to the trait's path, as in `<T as ::a::Tr>::A`, so it is
    // written before the trait and not after the closing bracket.
    if (path.leading_colon) out += "::";
    // The second condition stops at the end of the list if the position were larger than the
    // number of segments; the rendering is then short and the comparison fails, instead of the
    // loop reading outside the vector.
    for (size_t i = 0; i < pos && i < path.segments.size(); ++i)
      out += (i ? "::" : "") + d(path.segments.items[i]);
    out += ">::";
  } else {
    // Without `as` there is no trait path, and the leading colon stands for the `::` after `>`.
    // The `?` makes its absence visible as a mismatch in the expected text.
    out += path.leading_colon ? ">::" : ">?";
  }
  // Starts at the first segment after the trait. The separator test compares with `pos` and not
  // with zero, because the text already ends in `::` before the first of these segments.
  for (size_t i = pos; i < path.segments.size(); ++i)
    out += (i > pos ? "::" : "") + d(path.segments.items[i]);
  return out;
}

// Ends with a space because it is used as a prefix: `for<'a> ` followed by `Fn(&'a u8)` or by
// `fn(...)`.
std::string d(const BoundLifetimes& bl) { return "for<" + join(bl.lifetimes, ", ") + "> "; }

// Covers the three kinds of bound: a lifetime, tokens kept as they are, and a trait. `use<'a, T>`
// is of the second kind and shows as `verbatim(use < 'a , T >)`, with the spacing that `to_string`
// gives to tokens.
std::string d(const TypeParamBound& b) {
  if (const auto* l = syntax::get_if<Lifetime>(&b.value)) return d(*l);
  if (const auto* ts = syntax::get_if<TokenStream>(&b.value))
    return "verbatim(" + to_string(*ts) + ")";
  // What is neither a lifetime nor verbatim tokens has to be a trait bound, since `get` requires
  // that alternative to be the active one.
  const auto& tb = syntax::get<TraitBound>(b.value);
  std::string out;
  // The modifier is a run of tokens, such as `?` or `~ const`, glued together without spaces.
  for (const TokenTree& t : tb.modifier) out += to_string(t);
  // A modifier ending in a word needs a space before the path, one ending in punctuation does not:
  // `~const Tr` but `?Sized`.
  if (!tb.modifier.empty() && tb.modifier.back().is_ident()) out += " ";
  if (tb.lifetimes) out += d(*tb.lifetimes);
  out += d(tb.path);
  // The parentheses go around the whole bound, modifier and `for<...>` included, so `(?Sized)`
  // renders as it was written.
  return tb.paren ? "(" + out + ")" : out;
}

// The name is optional and is the first half of a pair. `name: u16` and `_: u32` keep theirs,
// while a bare `u8` renders as the type alone.
std::string d(const BareFnArg& arg) {
  return (arg.name ? d(arg.name->first) + ": " : std::string()) + d(*arg.ty);
}

// Delimiters other than brace and bracket come out as a parenthesis, `Delimiter::None` included.
// An invisible group would therefore look like a parenthesised one if rendered through this
// function.
char open_char(Delimiter delim) {
  return delim == Delimiter::Brace ? '{' : delim == Delimiter::Bracket ? '[' : '(';
}
// Has to choose by the same rule as `open_char`, or the rendered pairs would not match.
char close_char(Delimiter delim) {
  return delim == Delimiter::Brace ? '}' : delim == Delimiter::Bracket ? ']' : ')';
}

// Gives each kind of type its own look, so a table notices when the parser builds another node for
// the same tokens. `(u8)` is `paren(u8)`, `(u8,)` is a tuple `(u8,)`, and an invisible group
// around `u8` is `group(u8)`.
std::string d(const Type& t) {
  return syntax::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, TypeVerbatim>) {
          return "verbatim(" + to_string(v.tokens) + ")";
        } else if constexpr (std::is_same_v<V, TypeArray>) {
          return "[" + d(*v.elem) + "; " + d(*v.len) + "]";
        } else if constexpr (std::is_same_v<V, TypeBareFn>) {
          // The pieces follow source order: `for<...>`, the words before `fn`, the inputs, the
          // variadic part, then the return type.
          std::string out = v.lifetimes ? d(*v.lifetimes) : "";
          if (!v.prefix.empty()) out += to_string(v.prefix) + " ";
          out += "fn(" + join(v.inputs, ", ");
          // The comma before `...` comes from `join`, because the input list then has a trailing
          // separator; only the space is added here. `fn(*const i8, ...)` thus ends in `, ...)`,
          // while `extern fn(args: ...)` has no inputs and needs no space.
          if (v.variadic) out += std::string(v.inputs.empty() ? "" : " ") + to_string(*v.variadic);
          out += ")";
          if (v.output.ty) out += " -> " + d(**v.output.ty);
          return out;
        } else if constexpr (std::is_same_v<V, TypeGroup>) {
          // An invisible group has no spelling in source, so it gets a word of its own to make it
          // visible in the expected text.
          return "group(" + d(*v.elem) + ")";
        } else if constexpr (std::is_same_v<V, TypeImplTrait>) {
          return "(impl " + join(v.bounds, " + ") + ")";
        } else if constexpr (std::is_same_v<V, TypeInfer>) {
          return "_";
        } else if constexpr (std::is_same_v<V, TypeMacro>) {
          // The macro's arguments are not parsed, just printed as tokens: `a::ty![u8; 3]` becomes
          // `a::ty![u8 ; 3]`. The delimiter is kept, as the three forms are different nodes.
          return d(v.mac.path) + "!" + open_char(v.mac.delim) + to_string(v.mac.tokens) +
                 close_char(v.mac.delim);
        } else if constexpr (std::is_same_v<V, TypeNever>) {
          return "!";
        } else if constexpr (std::is_same_v<V, TypeParen>) {
          // Spelled out because plain parentheses already stand for a tuple.
          return "paren(" + d(*v.elem) + ")";
        } else if constexpr (std::is_same_v<V, TypePath>) {
          return d_qpath(v.qself, v.path);
        } else if constexpr (std::is_same_v<V, TypePtr>) {
          return std::string(v.is_mut ? "(*mut " : "(*const ") + d(*v.elem) + ")";
        } else if constexpr (std::is_same_v<V, TypeReference>) {
          // Lifetime and `mut` each bring their own space, so an absent one leaves no gap: `(&'a
          // mut T)`, `(&mut T)`, `(&T)`. The outer parentheses make nesting visible, as in
          // `(&(&T))` for `&&T`.
          return "(&" + (v.lifetime ? d(*v.lifetime) + " " : "") + (v.mutability ? "mut " : "") +
                 d(*v.elem) + ")";
        } else if constexpr (std::is_same_v<V, TypeSlice>) {
          return "[" + d(*v.elem) + "]";
        } else if constexpr (std::is_same_v<V, TypeTraitObject>) {
          // `bare` marks a trait object written without `dyn`. `Box<Foo + Send>` holds `(bare Foo
          // + Send)`, whereas `Foo` by itself remains a path type.
          return std::string(v.dyn_token ? "(dyn " : "(bare ") + join(v.bounds, " + ") + ")";
        } else {
          // The last alternative is the tuple. `()` is the empty one, and the trailing comma that
          // `join` keeps is what tells `(u8,)` from a parenthesised type.
          return "(" + join(v.elems, ", ") + ")";
        }
      },
      t.value);
}

// Writes expressions in prefix form with the operator first, so precedence and grouping can be
// read off directly: `1 + 2 * 3` is `(+ 1 (* 2 3))`. Parentheses in the output belong to the
// notation; those written in the source show as `(paren ...)`.
std::string d(const Expr& e) {
  return syntax::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, ExprPath>) {
          return d_qpath(v.qself, v.path);
        } else if constexpr (std::is_same_v<V, ExprLit>) {
          // Uses the source spelling and not the decoded value, so `1.5e3f64` keeps its suffix and
          // a string its quotes.
          return v.lit.repr;
        } else if constexpr (std::is_same_v<V, ExprBinary>) {
          std::string op;
          // An operator is a list of single-character tokens; `<=` is stored as `<` and `=` and is
          // put together again here.
          for (const TokenTree& t : v.op) op.push_back(t.ch);
          return "(" + op + " " + d(*v.left) + " " + d(*v.right) + ")";
        } else if constexpr (std::is_same_v<V, ExprUnary>) {
          // A unary operator is one token, so its character is used directly and repeated signs
          // nest: `--x` gives `(- (- x))`.
          return std::string("(") + v.op.ch + " " + d(*v.expr) + ")";
        } else if constexpr (std::is_same_v<V, ExprCall>) {
          std::string out = "(call " + d(*v.func);
          // The arguments are separated by spaces and a trailing comma is not shown, so `f(1, a +
          // b,)` gives `(call f 1 (+ a b))`.
          for (const Expr& a : v.args) out += " " + d(a);
          return out + ")";
        } else if constexpr (std::is_same_v<V, ExprCast>) {
          return "(as " + d(*v.expr) + " " + d(*v.ty) + ")";
        } else if constexpr (std::is_same_v<V, ExprField>) {
          // The member is a single token, either a name or a tuple index: `a.b.0` gives `(. (. a
          // b) 0)`.
          return "(. " + d(*v.base) + " " + to_string(v.member) + ")";
        } else if constexpr (std::is_same_v<V, ExprIndex>) {
          return "(index " + d(*v.expr) + " " + d(*v.index) + ")";
        } else if constexpr (std::is_same_v<V, ExprParen>) {
          // Parentheses in the source are nodes of their own, so `(1 + 2) * 3` shows `(paren (+ 1
          // 2))` as the left operand.
          return "(paren " + d(*v.expr) + ")";
        } else {
          // Blocks, closures, method calls, macros and the like have no node of their own and are
          // kept as tokens. The verbatim part may still be an operand: `x.len() + 1` is `(+
          // verbatim(x . len ()) 1)`.
          return "verbatim(" + to_string(v.tokens) + ")";
        }
      },
      e.value);
}

// Shows kind and decoded value, for example `Str(hi)` for `"hi"`. The suffix is left out, so `1u8`
// gives `Int(1)`; suffixes are checked in the literal tests.
std::string d(const Lit& lit) {
  // Indexed by the numeric value of `LitKind`, so the names must stand in the order of the
  // enumerators. An enumerator added after the last one would index past the end until its name is
  // added here.
  static constexpr const char* kKinds[] = {"Str",  "ByteStr", "CStr",  "Byte",
                                           "Char", "Int",     "Float", "Bool"};
  return std::string(kKinds[static_cast<int>(lit.kind)]) + "(" + lit.value + ")";
}

// Arguments are printed as raw tokens with a space before them: `#[derive(Serialize)]` gives
// `#[derive (Serialize)] `. The text ends in a space so that several attributes and the item can
// follow each other.
std::string d(const Attribute& a) {
  std::string out = "#[" + d(a.path);
  if (!a.args.empty()) out += " " + to_string(a.args);
  return out + "] ";
}

std::string d_attrs(const std::vector<Attribute>& attrs) {
  std::string out;
  for (const Attribute& a : attrs) out += d(a);
  return out;
}

// An inherited visibility adds nothing, not even a space. The tokens are printed with `to_string`,
// which is why `pub(crate)` appears as `pub (crate)` in the expected texts.
std::string d_vis(const Visibility& v) { return v.is_inherited() ? "" : to_string(v.tokens) + " "; }

// Handles lifetime, type and const parameters in this order, each with its attributes in front.
std::string d(const GenericParam& param) {
  if (const auto* lp = syntax::get_if<LifetimeParam>(&param.value)) {
    std::string out = d_attrs(lp->attrs) + d(lp->lifetime);
    // Tests the colon and not the bounds: `'c:` has a colon without bounds and renders as `'c: `
    // with a trailing space, unlike a plain `'c`.
    if (lp->colon) out += ": " + join(lp->bounds, " + ");
    return out;
  }
  if (const auto* tp = syntax::get_if<TypeParam>(&param.value)) {
    std::string out = d_attrs(tp->attrs) + d(tp->ident);
    // Same rule as for lifetimes. A trailing plus is kept by `join`, so `T: Clone +` gives `T:
    // Clone+`.
    if (tp->colon) out += ": " + join(tp->bounds, " + ");
    if (tp->default_) out += " = " + d(*tp->default_);
    return out;
  }
  // The third kind, a const parameter. It has a type in any case, so there is no colon to test.
  const auto& cp = syntax::get<ConstParam>(param.value);
  std::string out = d_attrs(cp.attrs) + "const " + d(cp.ident) + ": " + d(cp.ty);
  // The default is an expression, hence `const X: i32 = -1` renders its value as `(- 1)` and a
  // block as `verbatim(...)`.
  if (cp.default_) out += " = " + d(*cp.default_);
  return out;
}

// A predicate bounds either a lifetime or a type; a `for<...>` prefix exists on the type form
// alone. Empty bounds leave the colon and a space, so `where T:` gives `where T: `.
std::string d(const WherePredicate& pred) {
  if (const auto* pl = syntax::get_if<PredicateLifetime>(&pred.value)) {
    return d(pl->lifetime) + ": " + join(pl->bounds, " + ");
  }
  const auto& pt = syntax::get<PredicateType>(pred.value);
  return (pt.lifetimes ? d(*pt.lifetimes) : "") + d(pt.bounded_ty) + ": " + join(pt.bounds, " + ");
}

// A clause without predicates renders as `where ` with its space, which the table spells out for
// the input `where`.
std::string d(const WhereClause& w) { return "where " + join(w.predicates, ", "); }

// A tuple field has no name and shows as attributes, visibility and type. Named fields put the
// name and a colon before the type.
std::string d(const Field& f) {
  return d_attrs(f.attrs) + d_vis(f.vis) + (f.ident ? d(*f.ident) + ": " : "") + d(f.ty);
}

// Gives the three field forms their own brackets, so `struct Empty {}`, `struct EmptyTuple();` and
// `struct Unit;` stay apart even though none of them has a field.
std::string d(const Fields& f) {
  switch (f.kind) {
    case FieldsKind::Named:
      // Has a leading space because the text is appended directly to a name or a where clause; the
      // tuple form below attaches without one.
      return " {" + join(f.fields, ", ") + "}";
    case FieldsKind::Unnamed:
      return "(" + join(f.fields, ", ") + ")";
    case FieldsKind::Unit:
      return "";
  }
  // The switch returns for each of the three kinds. This line gives the function a result for a
  // value outside them, too.
  return "";
}

std::string d(const Variant& v) {
  std::string out = d_attrs(v.attrs) + d(v.ident) + d(v.fields);
  // The discriminant is a pair of the `=` span and the expression, so the second half is the part
  // to render. It follows the fields, as in `A(u8) = 1`.
  if (v.discriminant) out += " = " + d(v.discriminant->second);
  return out;
}

// Rebuilds the item in source order. Generics and where clause are rendered first into strings of
// their own, because their place in the output depends on the kind of item.
std::string d(const DeriveInput& input) {
  std::string out = d_attrs(input.attrs) + d_vis(input.vis);
  std::string generics;
  // Decided by the presence of `<` and not by the number of parameters, so a written but empty
  // list would still show its brackets.
  if (input.generics.lt) generics = "<" + join(input.generics.params, ", ") + ">";
  std::string where;
  // Carries its own leading space and stays empty without a clause, so it can be inserted at
  // either place below.
  if (input.generics.where_clause) where = " " + d(*input.generics.where_clause);
  if (const auto* s = syntax::get_if<DataStruct>(&input.data.value)) {
    out += "struct " + d(input.ident) + generics;
    // The where clause of a tuple struct follows its fields.
    if (s->fields.kind == FieldsKind::Unnamed) {
      out += d(s->fields) + where;
    } else {
      // For a struct with named fields the clause comes before the braces. A unit struct takes
      // this branch as well: its fields render as nothing, so `struct UnitWhere<T> where T: Copy;`
      // comes out right.
      out += where + d(s->fields);
    }
    // The semicolon is printed when the node has one and not by the kind of struct, so the table
    // also checks that the parser recorded it.
    if (s->semi) out += ";";
  } else if (const auto* e = syntax::get_if<DataEnum>(&input.data.value)) {
    // The variants are a plain list, so the braces are written here; an empty enum gives ` {}`.
    out += "enum " + d(input.ident) + generics + where + " {" + join(e->variants, ", ") + "}";
  } else {
    const auto& u = syntax::get<DataUnion>(input.data.value);
    // A union's fields use the same node as a struct's, which brings the space and the braces
    // itself.
    out += "union " + d(input.ident) + generics + where + d(u.fields);
  }
  return out;
}

std::string d(const NestedMeta& n);

// Renders the three forms of a meta item: a path alone (`skip`), a path with a literal (`rename =
// Str(x)`) and a path with a nested list. It recurses through `join` into the nested items, which
// may be meta items again.
std::string d(const Meta& m) {
  if (const auto* p = syntax::get_if<Path>(&m.value)) return d(*p);
  if (const auto* nv = syntax::get_if<MetaNameValue>(&m.value))
    return d(nv->path) + " = " + d(nv->lit);
  const auto& list = syntax::get<MetaList>(m.value);
  // The delimiter is taken from the list, so `#[a[b]]` gives `a[b]` and `#[a{b = 1}]` gives `a{b =
  // Int(1)}`.
  return d(list.path) + open_char(list.delim) + join(list.nested, ", ") + close_char(list.delim);
}

// A nested item is either a literal or a boxed meta item; the box is opened so that the same
// renderer serves the outer and the inner levels.
std::string d(const NestedMeta& n) {
  if (const auto* lit = syntax::get_if<Lit>(&n.value)) return d(*lit);
  return d(*syntax::get<Box<Meta>>(n.value));
}

// ---- Entry points by name -------------------------------------------------------------------

// Parses `tokens` with the named entry and renders the result, or returns the error.
Result<std::string> run(std::string_view entry, const TokenStream& tokens) {
  // Takes the result of any entry whose value has an overload of `d`, and brings them to one type:
  // an error is passed through unchanged, a value becomes its rendering. The tests then compare
  // strings whatever node was parsed.
  auto render = [](auto result) -> Result<std::string> {
    if (!result.ok()) return result.error();
    return d(result.value());
  };
  if (entry == "derive") return render(parse_derive_input(tokens));
  if (entry == "type") return render(parse_type(tokens));
  if (entry == "expr") return render(parse_expr(tokens));
  if (entry == "path") return render(parse_path(tokens));
  // Rendered by hand because the qualified self and the path have to be combined by `d_qpath`.
  if (entry == "expr_path") {
    Result<ExprPath> r = parse_expr_path(tokens);
    if (!r.ok()) return r.error();
    return d_qpath(r->qself, r->path);
  }
  if (entry == "where") return render(parse_where_clause(tokens));
  // This entry returns a plain vector and not a punctuated list, so `join` does not apply and the
  // ` + ` is put in here.
  if (entry == "lifetimes") {
    Result<std::vector<Lifetime>> r = parse_borrowed_lifetimes(tokens);
    if (!r.ok()) return r.error();
    std::string out;
    // An empty string means that no lifetime was written yet. The test holds because a rendered
    // lifetime has at least its apostrophe.
    for (const Lifetime& l : *r) out += (out.empty() ? "" : " + ") + d(l);
    return out;
  }
  // Each attribute ends in a space, so the expected text for this entry does too, as in `#[a]
  // #[b::c (d)] ... `. No attributes give an empty string, which is a success.
  if (entry == "attrs") {
    Result<std::vector<Attribute>> r = parse_outer_attributes(tokens);
    if (!r.ok()) return r.error();
    return d_attrs(*r);
  }
  if (entry == "meta") {
    // The first attribute of the stream, read as a meta item.
    Result<std::vector<Attribute>> attrs = parse_outer_attributes(tokens);
    if (!attrs.ok()) return attrs.error();
    // Must come before `front()`, which is undefined on an empty vector. The robustness tests
    // reach this with an empty stream; the marker text counts as a value, not as an error.
    if (attrs->empty()) return std::string("<no attribute>");
    return render(parse_meta(attrs->front()));
  }
  // An unknown name is a mistake in a table, not in the parser. It marks the running test as
  // failed and still returns a value, so the remaining rows are checked.
  ADD_FAILURE() << "unknown entry " << entry;
  return std::string();
}

// One input that must parse. The whole rendering is compared, so an expected text has to include
// blanks that come from empty bounds or from attributes.
struct OkCase {
  const char* entry;
  const char* source;
  const char* expected;  // the rendering
};

// One input that must be refused. Text and place are both compared, the place through the source
// text under the error's first span, so a row cannot tell two equal tokens apart: `:` may be
// either half of a `::`.
struct ErrCase {
  const char* entry;
  const char* source;
  const char* message;
  const char* at;  // source text of the error's first span ("" for the call site)
};

// Lexes, parses and renders one row. The source object stays alive for the whole check because it
// translates the error's span back into text.
void check_ok(const OkCase& c) {
  SCOPED_TRACE(std::string(c.entry) + ": " + c.source);
  const SpannedSource src(c.source);
  Result<std::string> r = run(c.entry, src.tokens());
  if (!r.ok()) {
    ADD_FAILURE() << "parse failed: " << r.error().message() << " at `"
                  << src.at(r.error().messages()[0].first) << "`";
    // Leaves before the comparison, since a failed result has no value to read.
    return;
  }
  EXPECT_EQ(*r, c.expected);
}

// The counterpart of `check_ok`: a parse that succeeds is the failure, and its rendering is
// printed to show what the parser took the input for.
void check_err(const ErrCase& c) {
  SCOPED_TRACE(std::string(c.entry) + ": " + c.source);
  const SpannedSource src(c.source);
  Result<std::string> r = run(c.entry, src.tokens());
  if (r.ok()) {
    ADD_FAILURE() << "parsed as: " << *r;
    return;
  }
  // A fatal assertion, as the next lines read the first message. It leaves this function alone, so
  // the loop over the table goes on with the next row.
  ASSERT_EQ(r.error().messages().size(), 1u);
  EXPECT_EQ(r.error().message(), c.message);
  // Compares source text and not numbers, which keeps the table readable. At the end of an empty
  // input the expected text is the empty string.
  EXPECT_EQ(src.at(r.error().messages()[0].first), c.at);
}

// ---- Derive inputs --------------------------------------------------------------------------

const OkCase kDeriveInputs[] = {
    {.entry = "derive", .source = "struct Unit;", .expected = "struct Unit;"},
    {.entry = "derive",
     .source = "pub struct Point { x: i32, y: i32 }",
     .expected = "pub struct Point {x: i32, y: i32}"},
    {.entry = "derive",
     .source = "struct Trailing { a: u8, }",
     .expected = "struct Trailing {a: u8,}"},
    {.entry = "derive", .source = "struct Empty {}", .expected = "struct Empty {}"},
    {.entry = "derive",
     .source = "struct Tuple(u8, pub String);",
     .expected = "struct Tuple(u8, pub String);"},
    {.entry = "derive", .source = "struct EmptyTuple();", .expected = "struct EmptyTuple();"},
    {.entry = "derive",
     .source = "struct Wrapper<T>(T) where T: Clone;",
     .expected = "struct Wrapper<T>(T) where T: Clone;"},
    {.entry = "derive",
     .source = "struct UnitWhere<T> where T: Copy;",
     .expected = "struct UnitWhere<T> where T: Copy;"},
    {.entry = "derive",
     .source = "pub(crate) struct Generic<'a, 'b: 'a, T: ?Sized + Clone + 'a, U = u8> where T: "
               "Send, U: Default "
               "{ pub(crate) a: &'a T, b: &'b U }",
     .expected = "pub (crate) struct Generic<'a, 'b: 'a, T: ?Sized + Clone + 'a, U = u8> where T: "
                 "Send, U: Default "
                 "{pub (crate) a: (&'a T), b: (&'b U)}"},
    {.entry = "derive",
     .source = "/// Docs.\n#[derive(Serialize)]\n#[wexel(rename_all = \"camelCase\")]\nstruct Doc "
               "{\n  /// Field "
               "docs.\n  #[wexel(default)]\n  field: u8,\n}",
     .expected = "#[doc = \" Docs.\"] #[derive (Serialize)] #[wexel (rename_all = \"camelCase\")] "
                 "struct Doc "
                 "{#[doc = \" Field docs.\"] #[wexel (default)] field: u8,}"},
    {.entry = "derive",
     .source = "enum Shape { Unit, Tuple(u8, u16), Struct { a: u8 }, #[wexel(skip)] Skipped, }",
     .expected = "enum Shape {Unit, Tuple(u8, u16), Struct {a: u8}, #[wexel (skip)] Skipped,}"},
    {.entry = "derive",
     .source = "#[repr(u8)] enum Flags { A = 1, B = 1 << 1, C = (1 << 2) | 1, D = -5, E = i32::MAX "
               "as isize, F = "
               "{ 7 } }",
     .expected = "#[repr (u8)] enum Flags {A = 1, B = (<< 1 1), C = (| (paren (<< 1 2)) 1), D = (- "
                 "5), E = (as "
                 "i32::MAX isize), F = verbatim({ 7 })}"},
    {.entry = "derive",
     .source = "enum Weird { A = if X { 1 } else { 2 }, B = m!(x), C = [1, 2].len(), D = || 3 }",
     .expected = "enum Weird {A = verbatim(if X { 1 } else { 2 }), B = verbatim(m ! (x)), C = "
                 "verbatim([1 , 2] . "
                 "len ()), D = verbatim(|| 3)}"},
    {.entry = "derive",
     .source = "enum Generic<'de, T> where T: 'de { Borrowed(&'de T), Owned(T) }",
     .expected = "enum Generic<'de, T> where T: 'de {Borrowed((&'de T)), Owned(T)}"},
    {.entry = "derive", .source = "enum Never {}", .expected = "enum Never {}"},
    {.entry = "derive",
     .source = "pub union Bits<T: Copy> where T: Default { int: u32, float: f32, t: T }",
     .expected = "pub union Bits<T: Copy> where T: Default {int: u32, float: f32, t: T}"},
    {.entry = "derive",
     .source = "pub(in crate::a::b) struct Vis { pub(self) a: u8, pub(super) b: u8, pub c: u8 }",
     .expected =
         "pub (in crate :: a :: b) struct Vis {pub (self) a: u8, pub (super) b: u8, pub c: u8}"},
    {.entry = "derive",
     .source = "struct TupleVis(pub (u8, u16), pub(crate) (u8), pub (crate::X));",
     .expected = "struct TupleVis(pub (u8, u16), pub (crate) paren(u8), pub paren(crate::X));"},
    {.entry = "derive",
     .source = "struct r#Raw { r#type: r#match::r#fn, r#struct: u8 }",
     .expected = "struct r#Raw {r#type: r#match::r#fn, r#struct: u8}"},
    {.entry = "derive",
     .source = "struct Consts<const N: usize, const M: u8 = 3, const B: bool = true, const X: i32 "
               "= -1, const Y: "
               "usize = { N + 1 }, const Z: usize = Self::Z>([u8; N]);",
     .expected = "struct Consts<const N: usize, const M: u8 = 3, const B: bool = true, const X: "
                 "i32 = (- 1), const "
                 "Y: usize = verbatim({ N + 1 }), const Z: usize = Self::Z>([u8; N]);"},
    {.entry = "derive",
     .source = "struct Attrs<#[may_dangle] 'a, #[cfg(x)] T, #[a] const N: u8,>(&'a T);",
     .expected = "struct Attrs<#[may_dangle] 'a, #[cfg (x)] T, #[a] const N: u8,>((&'a T));"},
    {.entry = "derive",
     .source = "struct Lifetimes<'a, 'b: 'a + 'c, 'c:, 'static_like> where 'a: 'b + 'c, 'b:, { x: "
               "&'a &'b &'c u8 }",
     .expected = "struct Lifetimes<'a, 'b: 'a + 'c, 'c: , 'static_like> where 'a: 'b + 'c, 'b: , "
                 "{x: (&'a (&'b "
                 "(&'c u8)))}"},
    {.entry = "derive",
     .source = "struct Hrtb<F> where for<'a> F: Fn(&'a u8) -> &'a u8, F: for<'b> FnMut(&'b str), { "
               "f: F }",
     .expected = "struct Hrtb<F> where for<'a> F: Fn((&'a u8)) -> (&'a u8), F: for<'b> FnMut((&'b "
                 "str)), {f: F}"},
    {.entry = "derive",
     .source =
         "struct Assoc<I: Iterator> where I::Item: Clone, <I as Iterator>::Item: Default, Vec<I>: "
         "Sized, T: { item: <I as Iterator>::Item }",
     .expected = "struct Assoc<I: Iterator> where I::Item: Clone, <I as Iterator>::Item: Default, "
                 "Vec<I>: Sized, "
                 "T:  {item: <I as Iterator>::Item}"},
    {.entry = "derive",
     .source = "struct Bounds<T: Trait<Item = u8> + for<'a> Other<'a> + (?Sized) + ~const Tr + "
               "'static>(T);",
     .expected = "struct Bounds<T: Trait<Item = u8> + for<'a> Other<'a> + (?Sized) + ~const Tr + "
                 "'static>(T);"},
    {.entry = "derive",
     .source = "struct TrailingPlus<T: Clone +>(T) where T: Copy +;",
     .expected = "struct TrailingPlus<T: Clone+>(T) where T: Copy+;"},
    {.entry = "derive",
     .source = "struct Nested<T>(Vec<Vec<T>>, Option<Box<dyn Fn(T) -> T + Send + 'static>>);",
     .expected = "struct Nested<T>(Vec<Vec<T>>, Option<Box<(dyn Fn(T) -> T + Send + 'static)>>);"},
    {.entry = "derive",
     .source = "struct union { union: u8 }",
     .expected = "struct union {union: u8}"},
    {.entry = "derive", .source = "union union { a: u8 }", .expected = "union union {a: u8}"},
};

// The checks sit in a function of their own, so one bad row is reported and the others still run.
// The rows range from unit structs to unions and cover where clauses, defaults and discriminants;
// `union union { a: u8 }` shows that `union` remains usable as a name.
TEST(ParseDeriveInput, Table) {
  for (const OkCase& c : kDeriveInputs) check_ok(c);
}

// Keywords, counts and spans of one fully written item.
TEST(ParseDeriveInput, NodesKeepTheirSpans) {
  // The item has an attribute, a visibility, two parameters, a where clause and a field, so that a
  // wide range of span fields is filled by one parse.
  const SpannedSource src("#[a] pub struct S<'l, T: X> where T: Y { f: &'l T }");
  Result<DeriveInput> r = parse_derive_input(src.tokens());
  // Fatal, because the lines below dereference the result.
  ASSERT_TRUE(r.ok()) << r.error().message();
  const DeriveInput& in = *r;
  ASSERT_EQ(in.attrs.size(), 1u);
  EXPECT_EQ(src.at(in.attrs[0].pound), "#");
  // A span of a group covers its delimiters and its content, so the bracket span reads `[a]` and
  // not `a`.
  EXPECT_EQ(src.at(in.attrs[0].bracket), "[a]");
  EXPECT_EQ(src.at(in.attrs[0].path.segments.items[0].ident.span), "a");
  EXPECT_EQ(src.at(in.ident.span), "S");
  EXPECT_EQ(src.at(*in.generics.lt), "<");
  EXPECT_EQ(src.at(*in.generics.gt), ">");
  // Two parameters and no trailing comma leave one separator. The size is asserted before the
  // separator is indexed.
  ASSERT_EQ(in.generics.params.seps.size(), 1u);
  EXPECT_EQ(src.at(in.generics.params.seps[0]), ",");
  const auto& lp = syntax::get<LifetimeParam>(in.generics.params.items[0].value);
  // A lifetime is two tokens, the apostrophe and the name, and each keeps its own span.
  EXPECT_EQ(src.at(lp.lifetime.apostrophe), "'");
  EXPECT_EQ(src.at(lp.lifetime.ident.span), "l");
  const auto& tp = syntax::get<TypeParam>(in.generics.params.items[1].value);
  EXPECT_EQ(src.at(*tp.colon), ":");
  // Asserted before the arrow below opens the optional.
  ASSERT_TRUE(in.generics.where_clause);
  EXPECT_EQ(src.at(in.generics.where_clause->where_token), "where");
  const auto& ds = syntax::get<DataStruct>(in.data.value);
  EXPECT_EQ(src.at(ds.struct_token), "struct");
  EXPECT_EQ(src.at(ds.fields.delim_span), "{ f: &'l T }");
  // A struct with braces takes no semicolon, so the optional stays empty.
  EXPECT_FALSE(ds.semi);
  const Field& f = ds.fields.fields.items[0];
  EXPECT_EQ(src.at(*f.colon), ":");
  const auto& ref = syntax::get<TypeReference>(f.ty.value);
  EXPECT_EQ(src.at(ref.and_token), "&");
  EXPECT_EQ(src.at(ref.lifetime->ident.span), "l");
  // The visibility keeps its tokens, so it is checked by its text.
  EXPECT_EQ(to_string(in.vis.tokens), "pub");
}

TEST(ParseDeriveInput, EnumAndTupleSpans) {
  const SpannedSource src("enum E { A(u8) = 1, B }");
  Result<DeriveInput> r = parse_derive_input(src.tokens());
  ASSERT_TRUE(r.ok()) << r.error().message();
  const auto& de = syntax::get<DataEnum>(r->data.value);
  EXPECT_EQ(src.at(de.enum_token), "enum");
  // The brace span takes in the whole body, which makes it the place to point at when something
  // about the variants as a whole is wrong.
  EXPECT_EQ(src.at(de.brace), "{ A(u8) = 1, B }");
  ASSERT_EQ(de.variants.size(), 2u);
  const Variant& a = de.variants.items[0];
  EXPECT_EQ(a.fields.kind, FieldsKind::Unnamed);
  // Here too the span includes the parentheses around the variant's fields.
  EXPECT_EQ(src.at(a.fields.delim_span), "(u8)");
  ASSERT_TRUE(a.discriminant);
  // The first half of the pair is the span of `=`, the second the expression; the literal's own
  // span is checked on the next line.
  EXPECT_EQ(src.at(a.discriminant->first), "=");
  EXPECT_EQ(src.at(syntax::get<ExprLit>(a.discriminant->second.value).lit.span), "1");
  // A variant without brackets has the unit kind, not an empty tuple.
  EXPECT_EQ(de.variants.items[1].fields.kind, FieldsKind::Unit);
  // The comma after `A(u8) = 1` separates the two variants; nothing follows `B`, so the list does
  // not count as trailing.
  EXPECT_FALSE(de.variants.trailing());

  // A second source, as each span has to be looked up in the source it was lexed from.
  const SpannedSource tuple("struct T(u8) where u8: X;");
  Result<DeriveInput> t = parse_derive_input(tuple.tokens());
  ASSERT_TRUE(t.ok()) << t.error().message();
  const auto& ds = syntax::get<DataStruct>(t->data.value);
  // The semicolon comes after the where clause in a tuple struct and must still be recorded on the
  // struct's data.
  EXPECT_EQ(tuple.at(*ds.semi), ";");
  // A tuple field has neither name nor colon; both optionals stay empty.
  EXPECT_FALSE(ds.fields.fields.items[0].ident);
  EXPECT_FALSE(ds.fields.fields.items[0].colon);
}

// ---- Types ----------------------------------------------------------------------------------

const OkCase kTypes[] = {
    // Paths and generic arguments.
    {.entry = "type", .source = "u8", .expected = "u8"},
    {.entry = "type", .source = "::std::vec::Vec<u8>", .expected = "::std::vec::Vec<u8>"},
    {.entry = "type", .source = "Vec::<u8>", .expected = "Vec::<u8>"},
    {.entry = "type", .source = "Vec<Vec<Vec<u8>>>", .expected = "Vec<Vec<Vec<u8>>>"},
    {.entry = "type", .source = "HashMap<K, V,>", .expected = "HashMap<K, V,>"},
    {.entry = "type", .source = "Cow<'a, str>", .expected = "Cow<'a, str>"},
    {.entry = "type", .source = "Self", .expected = "Self"},
    {.entry = "type", .source = "Self::Assoc", .expected = "Self::Assoc"},
    {.entry = "type", .source = "crate::a::B", .expected = "crate::a::B"},
    {.entry = "type", .source = "self::a::B", .expected = "self::a::B"},
    {.entry = "type", .source = "super::super::B", .expected = "super::super::B"},
    {.entry = "type", .source = "Array<u8, 3>", .expected = "Array<u8, const 3>"},
    {.entry = "type",
     .source = "Array<u8, { N + 1 }>",
     .expected = "Array<u8, const verbatim({ N + 1 })>"},
    {.entry = "type", .source = "Array<u8, -1>", .expected = "Array<u8, const (- 1)>"},
    {.entry = "type", .source = "Flag<true>", .expected = "Flag<const true>"},
    {.entry = "type", .source = "Array<u8, N>", .expected = "Array<u8, N>"},
    {.entry = "type", .source = "Iterator<Item = u8>", .expected = "Iterator<Item = u8>"},
    {.entry = "type",
     .source = "Iterator<Item: Clone + 'a>",
     .expected = "Iterator<Item: Clone + 'a>"},
    {.entry = "type", .source = "Tr<N = 3>", .expected = "Tr<N = const 3>"},
    {.entry = "type", .source = "Tr<N = { 3 }>", .expected = "Tr<N = const verbatim({ 3 })>"},
    {.entry = "type",
     .source = "Lending<Item<'a> = &'a u8>",
     .expected = "Lending<Item<'a> = (&'a u8)>"},
    {.entry = "type", .source = "Tr<Assoc<u8>: Copy>", .expected = "Tr<Assoc<u8>: Copy>"},
    {.entry = "type", .source = "Tr<Vec<u8>>", .expected = "Tr<Vec<u8>>"},
    {.entry = "type", .source = "Fn(u8, &str) -> bool", .expected = "Fn(u8, (&str)) -> bool"},
    {.entry = "type", .source = "FnOnce()", .expected = "FnOnce()"},
    {.entry = "type", .source = "r#type::r#fn", .expected = "r#type::r#fn"},
    // Qualified paths.
    {.entry = "type", .source = "<T as Trait>::Assoc", .expected = "<T as Trait>::Assoc"},
    {.entry = "type", .source = "<T>::Assoc", .expected = "<T>::Assoc"},
    {.entry = "type",
     .source = "<T as a::b::Tr<u8>>::A::B<u16>",
     .expected = "<T as a::b::Tr<u8>>::A::B<u16>"},
    {.entry = "type",
     .source = "<Vec<T> as ::core::iter::IntoIterator>::IntoIter",
     .expected = "<Vec<T> as ::core::iter::IntoIterator>::IntoIter"},
    {.entry = "type", .source = "Option<<T as Tr>::A>", .expected = "Option<<T as Tr>::A>"},
    {.entry = "type", .source = "<<T as A>::B as C>::D", .expected = "<<T as A>::B as C>::D"},
    {.entry = "type", .source = "<[u8]>::Owned", .expected = "<[u8]>::Owned"},
    // References and pointers; `&&T` is split into two references.
    {.entry = "type", .source = "&'a mut T", .expected = "(&'a mut T)"},
    {.entry = "type", .source = "&&T", .expected = "(&(&T))"},
    {.entry = "type", .source = "&&'a mut &mut T", .expected = "(&(&'a mut (&mut T)))"},
    {.entry = "type", .source = "&'static str", .expected = "(&'static str)"},
    {.entry = "type", .source = "*const u8", .expected = "(*const u8)"},
    {.entry = "type", .source = "*mut *const u8", .expected = "(*mut (*const u8))"},
    // Slices, arrays, tuples, parentheses.
    {.entry = "type", .source = "[u8]", .expected = "[u8]"},
    {.entry = "type", .source = "[u8; 4]", .expected = "[u8; 4]"},
    {.entry = "type", .source = "[[u8; 2]; N * 2]", .expected = "[[u8; 2]; (* N 2)]"},
    {.entry = "type",
     .source = "[u8; size_of::<u64>()]",
     .expected = "[u8; (call size_of::<u64>)]"},
    {.entry = "type", .source = "[u8; N as usize]", .expected = "[u8; (as N usize)]"},
    {.entry = "type", .source = "[u8; { 4 }]", .expected = "[u8; verbatim({ 4 })]"},
    {.entry = "type", .source = "[u8; 1 ..]", .expected = "[u8; verbatim(1 ..)]"},
    {.entry = "type", .source = "()", .expected = "()"},
    {.entry = "type", .source = "(u8,)", .expected = "(u8,)"},
    {.entry = "type", .source = "(u8)", .expected = "paren(u8)"},
    {.entry = "type", .source = "(u8, u16)", .expected = "(u8, u16)"},
    {.entry = "type", .source = "(u8, (u16, u32,),)", .expected = "(u8, (u16, u32,),)"},
    {.entry = "type", .source = "&(dyn A + Send)", .expected = "(&paren((dyn A + Send)))"},
    // Functions.
    {.entry = "type", .source = "fn()", .expected = "fn()"},
    {.entry = "type",
     .source = "fn(u8, name: u16, _: u32) -> !",
     .expected = "fn(u8, name: u16, _: u32) -> !"},
    {.entry = "type",
     .source = "unsafe extern \"C\" fn(*const i8, ...) -> i32",
     .expected = "unsafe extern \"C\" fn((*const i8), ...) -> i32"},
    {.entry = "type", .source = "extern fn(args: ...)", .expected = "extern fn(args : ...)"},
    {.entry = "type",
     .source = "for<'a, 'b> fn(&'a u8, &'b u8) -> &'a u8",
     .expected = "for<'a, 'b> fn((&'a u8), (&'b u8)) -> (&'a u8)"},
    {.entry = "type", .source = "fn(u8,) -> fn() -> u8", .expected = "fn(u8,) -> fn() -> u8"},
    // Trait objects and impl Trait.
    {.entry = "type", .source = "dyn Trait", .expected = "(dyn Trait)"},
    {.entry = "type", .source = "dyn Trait + Send + 'a", .expected = "(dyn Trait + Send + 'a)"},
    {.entry = "type", .source = "dyn for<'a> Fn(&'a u8)", .expected = "(dyn for<'a> Fn((&'a u8)))"},
    {.entry = "type",
     .source = "Box<dyn Fn() -> u8 + Send>",
     .expected = "Box<(dyn Fn() -> u8 + Send)>"},
    {.entry = "type", .source = "Box<Foo + Send>", .expected = "Box<(bare Foo + Send)>"},
    {.entry = "type", .source = "Box<Foo + 'static>", .expected = "Box<(bare Foo + 'static)>"},
    {.entry = "type", .source = "for<'a> Tr<'a>", .expected = "(bare for<'a> Tr<'a>)"},
    {.entry = "type",
     .source = "impl Iterator<Item = u8> + '_",
     .expected = "(impl Iterator<Item = u8> + '_)"},
    {.entry = "type",
     .source = "impl Sized + use<'a, T>",
     .expected = "(impl Sized + verbatim(use < 'a , T >))"},
    {.entry = "type", .source = "&dyn Tr", .expected = "(&(dyn Tr))"},
    // The rest.
    {.entry = "type", .source = "_", .expected = "_"},
    {.entry = "type", .source = "!", .expected = "!"},
    {.entry = "type", .source = "ty!(u8)", .expected = "ty!(u8)"},
    {.entry = "type", .source = "a::ty![u8; 3]", .expected = "a::ty![u8 ; 3]"},
    {.entry = "type", .source = "ty! { x }", .expected = "ty!{x}"},
    {.entry = "type", .source = "PhantomData<fn() -> ()>", .expected = "PhantomData<fn() -> ()>"},
};

// Pairs of close spellings are what make this table useful: `(u8)` against `(u8,)`, `Array<u8, N>`
// against `Array<u8, 3>`, `Box<Foo + Send>` with and without `dyn`. `Vec<Vec<Vec<u8>>>` checks
// that a run of `>` closes one list at a time.
TEST(ParseType, Table) {
  for (const OkCase& c : kTypes) check_ok(c);
}

// The variant a type becomes and what its qualified self records.
TEST(ParseType, QualifiedSelfRepresentation) {
  // One qualified path with what the parser should record about it.
  struct Case {
    const char* source;
    // How many segments at the front of the combined path come from the trait; 0 without `as`.
    size_t position;
    bool as_token;
    // Whether the combined path starts with `::`. This is the colon before the trait path if there
    // is an `as`, and the one after `>` if there is none.
    bool leading_colon;
    // Segments of the trait and of the rest together: `<T as a::b::Tr>::A::B` has 3 + 2 = 5.
    size_t segments;
  };
  const Case cases[] = {
      {.source = "<T as Tr>::A",
       .position = 1,
       .as_token = true,
       .leading_colon = false,
       .segments = 2},
      {.source = "<T as a::b::Tr>::A::B",
       .position = 3,
       .as_token = true,
       .leading_colon = false,
       .segments = 5},
      {.source = "<T as ::a::Tr>::A",
       .position = 2,
       .as_token = true,
       .leading_colon = true,
       .segments = 3},
      {.source = "<T>::A", .position = 0, .as_token = false, .leading_colon = true, .segments = 1},
      {.source = "<T>::A::B",
       .position = 0,
       .as_token = false,
       .leading_colon = true,
       .segments = 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const SpannedSource src(c.source);
    Result<Type> r = parse_type(src.tokens());
    ASSERT_TRUE(r.ok()) << r.error().message();
    const auto* tp = syntax::get_if<TypePath>(&r->value);
    // A qualified path must become a path type; any other alternative makes `get_if` return null,
    // and the test stops before using it.
    ASSERT_NE(tp, nullptr);
    ASSERT_TRUE(tp->qself);
    EXPECT_EQ(tp->qself->position, c.position);
    EXPECT_EQ(tp->qself->as_token.has_value(), c.as_token);
    // For `<T as Tr>::A` the `::` after `>` is not a leading colon: it joins `Tr` and `A` in the
    // combined list. For `<T>::A` there is no trait segment before it, so it takes the leading
    // place.
    EXPECT_EQ(tp->path.leading_colon.has_value(), c.leading_colon);
    EXPECT_EQ(tp->path.segments.size(), c.segments);
    // One separator fewer than segments. In `<T as Tr>::A` that single separator is the `::` after
    // the closing bracket. The cases have at least one segment, so the subtraction does not wrap.
    EXPECT_EQ(tp->path.segments.seps.size(), c.segments - 1);
    EXPECT_EQ(src.at(tp->qself->lt), "<");
    EXPECT_EQ(src.at(tp->qself->gt), ">");
  }
}

// A `$t:ty` fragment arrives as an invisible group: a type group where a type is expected.
TEST(ParseType, InvisibleGroups) {
  // Wraps tokens in a group without delimiters. The fixed span makes the group recognisable later
  // on.
  auto group = [](TokenStream inner) {
    return TokenTree::group(Delimiter::None, std::move(inner), Span{7});
  };
  // Four tokens that are reused below; they are copied into each group, so the cases do not affect
  // one another.
  TokenStream vec_u8 = {TokenTree::ident("Vec"), TokenTree::punct('<'), TokenTree::ident("u8"),
                        TokenTree::punct('>')};

  Result<Type> plain = parse_type({group(vec_u8)});
  ASSERT_TRUE(plain.ok()) << plain.error().message();
  EXPECT_EQ(d(*plain), "group(Vec<u8>)");
  // The type node takes over the span of the group token itself, not that of a token inside it.
  EXPECT_EQ(syntax::get<TypeGroup>(plain->value).group, Span{7});

  Result<Type> twice = parse_type({group({group(vec_u8)})});
  ASSERT_TRUE(twice.ok());
  // Two wrappers stay two nodes; the parser does not flatten them.
  EXPECT_EQ(d(*twice), "group(group(Vec<u8>))");

  TokenStream in_ref = {TokenTree::punct('&'), group(vec_u8)};
  Result<Type> ref = parse_type(in_ref);
  ASSERT_TRUE(ref.ok());
  // After `&` the group is the referent as a whole.
  EXPECT_EQ(d(*ref), "(&group(Vec<u8>))");

  TokenStream in_args = {TokenTree::ident("Option"), TokenTree::punct('<'), group(vec_u8),
                         TokenTree::punct('>')};
  Result<Type> arg = parse_type(in_args);
  ASSERT_TRUE(arg.ok());
  // A group whose content reads as a type is a type argument, so no `const` appears.
  EXPECT_EQ(d(*arg), "Option<group(Vec<u8>)>");

  // A fragment that is not a type is a const argument in generic arguments ...
  TokenStream expr_arg = {
      TokenTree::ident("A"), TokenTree::punct('<'),
      group({TokenTree::literal("1"), TokenTree::punct('+'), TokenTree::literal("2")}),
      TokenTree::punct('>')};
  Result<Type> konst = parse_type(expr_arg);
  ASSERT_TRUE(konst.ok());
  // `1 + 2` without the group would be refused at the `+` in an argument list. The group holds it
  // together, and the result is a verbatim expression, not a binary node.
  EXPECT_EQ(d(*konst), "A<const verbatim(1 + 2)>");

  // ... an expression in an array length, and an error where only a type can stand.
  TokenStream array = {TokenTree::group(
      Delimiter::Bracket,
      {TokenTree::ident("u8"), TokenTree::punct(';'), group({TokenTree::literal("3")})})};
  Result<Type> arr = parse_type(array);
  ASSERT_TRUE(arr.ok());
  // The number is the place of the verbatim alternative in the expression variant, so it has to
  // change when alternatives are added or moved before it.
  EXPECT_EQ(syntax::get<TypeArray>(arr->value).len->value.index(), 9u);  // ExprVerbatim
  EXPECT_FALSE(parse_type({group({TokenTree::literal("3")})}).ok());
  // An empty group holds no type either and is refused like the literal above.
  EXPECT_FALSE(parse_type({group({})}).ok());
}

// ---- Fragments of declarative macros ------------------------------------------------------

// Derive inputs written by `macro_rules!` carry `$vis:vis`, `$m:meta`, `$p:path`, `$t:ty` and
// `$i:item` fragments as invisible groups (`$vis` may be empty).
TokenTree frag(const char* text) { return TokenTree::group(Delimiter::None, lex_spanned(text)); }
// Joins pieces into one stream. In the calls below a braced `{frag(...)}` is a piece of a single
// token, while `lex_spanned(...)` adds as many tokens as the text has.
TokenStream seq(std::vector<TokenStream> parts) {
  TokenStream out;
  // The parameter is the function's own copy, so its parts can be moved out.
  for (TokenStream& part : parts) extend(out, std::move(part));
  return out;
}
// Together with `parens` below, builds the visible groups by hand. They cannot come from lexed
// text here, because invisible groups have to be placed inside them and those have no spelling.
TokenTree braces(TokenStream inner) { return TokenTree::group(Delimiter::Brace, std::move(inner)); }
TokenTree parens(TokenStream inner) {
  return TokenTree::group(Delimiter::Parenthesis, std::move(inner));
}

// Checks that fragments vanish from the tree where they stand for a visibility, a meta item or a
// bound, and stay as `group(...)` where they stand for a type.
TEST(ParseFragments, DeriveInputsFromMacros) {
  // The input is a token stream and not text, so these rows cannot use the tables and `check_ok`.
  struct Case {
    const char* name;
    TokenStream tokens;
    const char* expected;
  };
  // The first case shows the range: an empty group before `struct` is dropped, `pub(crate)` in a
  // group becomes the field's visibility, and `Vec<u8>` in a group stays a type group. The result
  // is `struct S {pub (crate) a: group(Vec<u8>)}`.
  const Case cases[] = {
      {.name = "empty $vis, field $vis and $t",
       .tokens = seq({{frag("")},
                      lex_spanned("struct S"),
                      {braces(seq({{frag("pub(crate)")}, lex_spanned("a:"), {frag("Vec<u8>")}}))}}),
       .expected = "struct S {pub (crate) a: group(Vec<u8>)}"},
      {.name = "$vis before struct",
       .tokens = seq({{frag("pub")}, lex_spanned("struct S;")}),
       .expected = "pub struct S;"},
      {.name = "#[$m]",
       .tokens = seq({lex_spanned("#"),
                      {TokenTree::group(Delimiter::Bracket, {frag("wexel(rename = \"x\")")})},
                      lex_spanned("struct S;")}),
       .expected = "#[wexel (rename = \"x\")] struct S;"},
      {.name = "$b as a bound",
       .tokens = seq({lex_spanned("struct S<T:"),
                      {frag("::core::clone::Clone")},
                      lex_spanned("+ Send>"),
                      {parens(lex_spanned("T"))},
                      lex_spanned(";")}),
       .expected = "struct S<T: ::core::clone::Clone + Send>(T);"},
      {.name = "$t in a tuple field is a type, not a visibility",
       .tokens = seq({lex_spanned("struct S"), {parens({frag("pub_type::T")})}, lex_spanned(";")}),
       .expected = "struct S(group(pub_type::T));"},
      {.name = "$vis in a tuple field",
       .tokens = seq({lex_spanned("struct S"),
                      {parens(seq({{frag("pub")}, lex_spanned("u8")}))},
                      lex_spanned(";")}),
       .expected = "struct S(pub u8);"},
      {.name = "$e discriminant",
       .tokens = seq({lex_spanned("enum E"), {braces(seq({lex_spanned("A ="), {frag("1 + 2")}}))}}),
       .expected = "enum E {A = verbatim(1 + 2)}"},
      {.name = "$i:item",
       .tokens = {frag("#[a] struct S { x: u8 }")},
       .expected = "#[a] struct S {x: u8}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<DeriveInput> r = parse_derive_input(c.tokens);
    // Fatal inside the test body itself, so the first case that fails to parse ends the loop; the
    // trace names it.
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(d(*r), c.expected);
  }
  // An empty `$vis` is no visibility at all.
  Result<DeriveInput> inherited = parse_derive_input(seq({{frag("")}, lex_spanned("struct S;")}));
  ASSERT_TRUE(inherited.ok());
  // Asks the node directly, because in a rendering a missing visibility and an overlooked one look
  // much the same.
  EXPECT_TRUE(inherited->vis.is_inherited());
  // The meta item of `#[$m]` reads like any other.
  Result<DeriveInput> with_meta =
      parse_derive_input(seq({lex_spanned("#"),
                              {TokenTree::group(Delimiter::Bracket, {frag("wexel(skip)")})},
                              lex_spanned("struct S;")}));
  // The attribute parser has already looked through the group in the brackets, so `parse_meta`
  // receives a path and arguments as usual.
  ASSERT_TRUE(with_meta.ok());
  Result<Meta> meta = parse_meta(with_meta->attrs.front());
  ASSERT_TRUE(meta.ok());
  EXPECT_EQ(d(*meta), "wexel(skip)");
}

// `async`, `await`, `dyn`, `try` (and `gen`) are identifiers in edition 2015; a token the
// compiler handed over as an identifier is one where a name stands. Raw names stay raw;
// keywords of every edition are still refused.
TEST(ParseDeriveInput, EditionKeywordsAreNames) {
  // Uses the later keywords in several roles: item name, type parameter, variant, field and first
  // path segment. `r#try` appears next to `try` to show that the raw mark is neither lost nor
  // added.
  Result<DeriveInput> r = parse_derive_input(
      lex_spanned("enum try<async> { await { dyn: async, gen: try::X }, r#try(u8) }"));
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(d(*r), "enum try<async> {await {dyn: async, gen: try::X}, r#try(u8)}");
  // `fn` is reserved in each edition, so the tolerance above must not extend to it.
  Result<DeriveInput> fn_named = parse_derive_input(lex_spanned("struct S { fn: u8 }"));
  ASSERT_FALSE(fn_named.ok());
  EXPECT_EQ(fn_named.error().message(), "expected identifier, found keyword `fn`");
}

// `$l:lifetime` and `$f:ident` fragments are one token (two for a lifetime) in an invisible
// group, wherever a lifetime or a name stands; `$m:meta` may stand inside a meta list.
TEST(ParseFragments, LifetimesNamesAndNestedMeta) {
  // The same layout as in the test before: a name for the trace, the tokens, and the rendering.
  struct Case {
    const char* name;
    TokenStream tokens;
    const char* expected;
  };
  // A wrapped lifetime or name leaves no trace in the rendering, not even when wrapped twice:
  // `struct S<` plus a group in a group around `'a` gives a plain `S<'a>`.
  const Case cases[] = {
      {.name = "$l as a parameter, a bound and a reference's lifetime",
       .tokens = seq({lex_spanned("struct S<"),
                      {frag("'a")},
                      lex_spanned(", T:"),
                      {frag("'a")},
                      lex_spanned(">"),
                      {braces(seq({lex_spanned("a: &"), {frag("'a")}, lex_spanned("T")}))}}),
       .expected = "struct S<'a, T: 'a> {a: (&'a T)}"},
      {.name = "$l in generic arguments and a where clause",
       .tokens =
           seq({lex_spanned("struct S<'b>"),
                lex_spanned("where 'b:"),
                {frag("'static")},
                {braces(seq({lex_spanned("a: Cow<"), {frag("'b")}, lex_spanned(", str>")}))}}),
       .expected = "struct S<'b> where 'b: 'static {a: Cow<'b, str>}"},
      {.name = "wrapped twice",
       .tokens = seq({lex_spanned("struct S<"),
                      {TokenTree::group(Delimiter::None, {frag("'a")})},
                      lex_spanned("> { a: &'a u8 }")}),
       .expected = "struct S<'a> {a: (&'a u8)}"},
      {.name = "$f as the item's, a parameter's, a field's and a variant's name",
       .tokens =
           seq({lex_spanned("enum"),
                {frag("E")},
                lex_spanned("<"),
                {frag("T")},
                lex_spanned(">"),
                {braces(seq({{frag("A")}, {braces(seq({{frag("x")}, lex_spanned(": T")}))}}))}}),
       .expected = "enum E<T> {A {x: T}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<DeriveInput> r = parse_derive_input(c.tokens);
    // Ends the test at the first case that is refused, before the value is read.
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(d(*r), c.expected);
  }
  // A group holding anything else is no lifetime and no name.
  EXPECT_FALSE(parse_derive_input(
                   seq({lex_spanned("struct S<"), {frag("'a + 'b")}, lex_spanned("> { a: u8 }")}))
                   .ok());
  // Two identifiers in one group cannot stand for a single name.
  EXPECT_FALSE(
      parse_derive_input(seq({lex_spanned("struct"), {frag("a b")}, lex_spanned(";")})).ok());

  // `#[wexel($m)]`: the fragment is one nested item of the list.
  Result<std::vector<Attribute>> attrs = parse_outer_attributes(
      seq({lex_spanned("#"),
           {TokenTree::group(Delimiter::Bracket,
                             seq({lex_spanned("wexel"),
                                  {parens(seq({{frag("rename = \"x\"")},
                                               lex_spanned(","),
                                               {frag("default")},
                                               lex_spanned(","),
                                               {frag("bound(serialize = \"T: A\")")}}))}}))}}));
  // This step succeeds without looking at the fragments, since an attribute keeps its arguments as
  // tokens.
  ASSERT_TRUE(attrs.ok()) << attrs.error().message();
  // The nested groups are opened here, one item for each, with the commas between them outside the
  // groups.
  Result<Meta> meta = parse_meta(attrs->front());
  ASSERT_TRUE(meta.ok()) << meta.error().message();
  EXPECT_EQ(d(*meta), "wexel(rename = Str(x), default, bound(serialize = Str(T: A)))");
  // A `$x:literal` stays a literal; an empty group or one of two items is an error.
  Result<std::vector<Attribute>> lit = parse_outer_attributes(
      seq({lex_spanned("#"),
           {TokenTree::group(Delimiter::Bracket,
                             seq({lex_spanned("a"), {parens({frag("\"s\"")})}}))}}));
  ASSERT_TRUE(lit.ok());
  Result<Meta> lit_meta = parse_meta(lit->front());
  ASSERT_TRUE(lit_meta.ok());
  // The literal inside the group becomes a literal item and not a meta item.
  EXPECT_EQ(d(*lit_meta), "a(Str(s))");
  // Nothing at all, and two items with a comma between them. A fragment stands for exactly one
  // item.
  for (const char* bad : {"", "a, b"}) {
    SCOPED_TRACE(bad);
    Result<std::vector<Attribute>> a = parse_outer_attributes(seq(
        {lex_spanned("#"),
         {TokenTree::group(Delimiter::Bracket, seq({lex_spanned("a"), {parens({frag(bad)})}}))}}));
    // The attribute itself is still accepted; the refusal is due from `parse_meta` on the next
    // line.
    ASSERT_TRUE(a.ok());
    EXPECT_FALSE(parse_meta(a->front()).ok());
  }
}

// A field type (and `parse_type`) followed by `+` needs `dyn`; in generic arguments it does not.
TEST(ParseType, BarePlusOnlyWhereBoundsAreAllowed) {
  // The path `Foo` is a complete type, so the `+` is left over and refused.
  EXPECT_FALSE(parse_type(lex_spanned("Foo + Send")).ok());
  // After `dyn`, as after `impl` below, a list of bounds is expected and takes in the `+`.
  EXPECT_TRUE(parse_type(lex_spanned("dyn Foo + Send")).ok());
  EXPECT_TRUE(parse_type(lex_spanned("impl Foo + Send")).ok());
  // The referent of a reference takes one bound only, so the `+` is left over; `&(dyn Foo + Send)`
  // is the accepted spelling. The return type in the next line follows the same rule.
  EXPECT_FALSE(parse_type(lex_spanned("&dyn Foo + Send")).ok());
  EXPECT_FALSE(parse_type(lex_spanned("fn() -> dyn A + B")).ok());
}

// ---- Expressions ----------------------------------------------------------------------------

const OkCase kExprs[] = {
    {.entry = "expr", .source = "1 + 2 * 3", .expected = "(+ 1 (* 2 3))"},
    {.entry = "expr", .source = "1 * 2 + 3", .expected = "(+ (* 1 2) 3)"},
    {.entry = "expr", .source = "1 - 2 - 3", .expected = "(- (- 1 2) 3)"},
    {.entry = "expr", .source = "8 / 4 / 2 % 3", .expected = "(% (/ (/ 8 4) 2) 3)"},
    {.entry = "expr", .source = "1 << 2 + 3", .expected = "(<< 1 (+ 2 3))"},
    {.entry = "expr", .source = "a & b ^ c | d", .expected = "(| (^ (& a b) c) d)"},
    {.entry = "expr", .source = "a | b ^ c & d", .expected = "(| a (^ b (& c d)))"},
    {.entry = "expr",
     .source = "a == b && c != d || e",
     .expected = "(|| (&& (== a b) (!= c d)) e)"},
    {.entry = "expr", .source = "a || b && c", .expected = "(|| a (&& b c))"},
    {.entry = "expr", .source = "a < b && c >= d", .expected = "(&& (< a b) (>= c d))"},
    {.entry = "expr", .source = "a <= b || a > b", .expected = "(|| (<= a b) (> a b))"},
    {.entry = "expr", .source = "1 >> 2 >> 3", .expected = "(>> (>> 1 2) 3)"},
    {.entry = "expr", .source = "a | b << 1 == 2", .expected = "(== (| a (<< b 1)) 2)"},
    {.entry = "expr", .source = "-1", .expected = "(- 1)"},
    {.entry = "expr", .source = "-a * b", .expected = "(* (- a) b)"},
    {.entry = "expr", .source = "!a && b", .expected = "(&& (! a) b)"},
    {.entry = "expr", .source = "*p + 1", .expected = "(+ (* p) 1)"},
    {.entry = "expr", .source = "--x", .expected = "(- (- x))"},
    {.entry = "expr", .source = "x - -1", .expected = "(- x (- 1))"},
    {.entry = "expr", .source = "x==-1", .expected = "(== x (- 1))"},
    {.entry = "expr", .source = "-x as u8", .expected = "(as (- x) u8)"},
    {.entry = "expr", .source = "a + b as u8 * c", .expected = "(+ a (* (as b u8) c))"},
    {.entry = "expr", .source = "x as u8 as u16", .expected = "(as (as x u8) u16)"},
    {.entry = "expr", .source = "(1 + 2) * 3", .expected = "(* (paren (+ 1 2)) 3)"},
    {.entry = "expr", .source = "f(1, a + b,)", .expected = "(call f 1 (+ a b))"},
    {.entry = "expr", .source = "f()(2)", .expected = "(call (call f) 2)"},
    {.entry = "expr", .source = "a.b.0", .expected = "(. (. a b) 0)"},
    {.entry = "expr", .source = "-a.b", .expected = "(- (. a b))"},
    {.entry = "expr", .source = "a[i + 1][0]", .expected = "(index (index a (+ i 1)) 0)"},
    {.entry = "expr", .source = "a::b::<u8>::C", .expected = "a::b::<u8>::C"},
    {.entry = "expr", .source = "<T as Tr>::C + 1", .expected = "(+ <T as Tr>::C 1)"},
    {.entry = "expr", .source = "<T>::f(x)", .expected = "(call <T>::f x)"},
    {.entry = "expr", .source = "::a::B", .expected = "::a::B"},
    {.entry = "expr", .source = "Self::N * 2", .expected = "(* Self::N 2)"},
    {.entry = "expr", .source = "true || false", .expected = "(|| true false)"},
    {.entry = "expr", .source = "\"s\"", .expected = "\"s\""},
    {.entry = "expr", .source = "1.5e3f64", .expected = "1.5e3f64"},
    // Outside the modelled subset: kept verbatim, operands included.
    {.entry = "expr", .source = "{ 1 }", .expected = "verbatim({ 1 })"},
    {.entry = "expr", .source = "{ a } + 1", .expected = "(+ verbatim({ a }) 1)"},
    {.entry = "expr", .source = "m!(x) * 2", .expected = "(* verbatim(m ! (x)) 2)"},
    {.entry = "expr", .source = "a::m![1]", .expected = "verbatim(a :: m ! [1])"},
    {.entry = "expr", .source = "[1, 2, 3]", .expected = "verbatim([1 , 2 , 3])"},
    {.entry = "expr", .source = "(1, 2)", .expected = "verbatim((1 , 2))"},
    {.entry = "expr", .source = "()", .expected = "verbatim(())"},
    {.entry = "expr", .source = "unsafe { f() }", .expected = "verbatim(unsafe { f () })"},
    {.entry = "expr", .source = "const { 3 }", .expected = "verbatim(const { 3 })"},
    {.entry = "expr", .source = "x.len() + 1", .expected = "(+ verbatim(x . len ()) 1)"},
    {.entry = "expr", .source = "x.f::<u8>().g", .expected = "(. verbatim(x . f ::< u8 > ()) g)"},
    {.entry = "expr", .source = "x? + 1", .expected = "(+ verbatim(x ?) 1)"},
    {.entry = "expr", .source = "&x + 1", .expected = "(+ verbatim(& x) 1)"},
    {.entry = "expr", .source = "&mut x.y", .expected = "verbatim(& mut x . y)"},
    {.entry = "expr", .source = "S { a: 1 }", .expected = "verbatim(S { a : 1 })"},
    {.entry = "expr", .source = "|x| x + 1", .expected = "verbatim(| x | x + 1)"},
    {.entry = "expr", .source = "move || -> u8 { 1 }", .expected = "verbatim(move || -> u8 { 1 })"},
    {.entry = "expr",
     .source = "if a { 1 } else if b { 2 } else { 3 }",
     .expected = "verbatim(if a { 1 } else if b { 2 } else { 3 })"},
    {.entry = "expr",
     .source = "match x { _ => 1 } + 1",
     .expected = "(+ verbatim(match x { _ => 1 }) 1)"},
    {.entry = "expr", .source = "loop { break 1 }", .expected = "verbatim(loop { break 1 })"},
    {.entry = "expr",
     .source = "'a: loop { break 'a 1 }",
     .expected = "verbatim('a : loop { break 'a 1 })"},
};

// Fixes precedence, associativity and the border of what has nodes. `1 - 2 - 3` groups to the
// left, `as` binds tighter than `*`, and `a | b << 1 == 2` puts the comparison outermost, which is
// Rust's order and not that of C.
TEST(ParseExpr, Table) {
  for (const OkCase& c : kExprs) check_ok(c);
}

TEST(ParseExpr, OperatorTokensAreKept) {
  const SpannedSource src("a <= b");
  Result<Expr> r = parse_expr(src.tokens());
  ASSERT_TRUE(r.ok());
  const auto& bin = syntax::get<ExprBinary>(r->value);
  // An operator of two characters stays two tokens and is not merged into one.
  ASSERT_EQ(bin.op.size(), 2u);
  // Joint spacing on `<` says that `=` follows without a gap. It is what separates `<=` from `< =`
  // in a token stream.
  EXPECT_EQ(bin.op[0].spacing, Spacing::Joint);
  EXPECT_EQ(src.at(bin.op[0].span), "<");
  EXPECT_EQ(src.at(bin.op[1].span), "=");
}

// ---- Paths, where clauses, lifetimes, attributes --------------------------------------------

const OkCase kOther[] = {
    {.entry = "path", .source = "a", .expected = "a"},
    {.entry = "path", .source = "::a::b<T>::c", .expected = "::a::b<T>::c"},
    {.entry = "path", .source = "Fn(A) -> B", .expected = "Fn(A) -> B"},
    {.entry = "path", .source = "crate::x", .expected = "crate::x"},
    {.entry = "expr_path", .source = "f", .expected = "f"},
    {.entry = "expr_path", .source = "a::f::<T, U>", .expected = "a::f::<T, U>"},
    {.entry = "expr_path", .source = "<T as Tr>::f", .expected = "<T as Tr>::f"},
    {.entry = "expr_path", .source = "<T>::f", .expected = "<T>::f"},
    {.entry = "expr_path", .source = "Self::f", .expected = "Self::f"},
    {.entry = "where", .source = "where", .expected = "where "},
    {.entry = "where", .source = "where T: Clone", .expected = "where T: Clone"},
    {.entry = "where", .source = "where T: Clone,", .expected = "where T: Clone,"},
    {.entry = "where",
     .source = "where 'a: 'b + 'c, T: 'a + Tr<'a>, T::A: Default",
     .expected = "where 'a: 'b + 'c, T: 'a + Tr<'a>, T::A: Default"},
    {.entry = "where",
     .source = "where T:, U: ::std::fmt::Debug",
     .expected = "where T: , U: ::std::fmt::Debug"},
    {.entry = "where",
     .source = "where for<'de> T: Deserialize<'de>",
     .expected = "where for<'de> T: Deserialize<'de>"},
    {.entry = "where",
     .source = "where <T as Tr>::A: Copy, [u8; N]: Sized, &'a T: Send",
     .expected = "where <T as Tr>::A: Copy, [u8; N]: Sized, (&'a T): Send"},
    {.entry = "where",
     .source = "where F: Fn(u8) -> u8 + Send",
     .expected = "where F: Fn(u8) -> u8 + Send"},
    {.entry = "lifetimes", .source = "'a", .expected = "'a"},
    {.entry = "lifetimes", .source = "'a + 'b + 'static", .expected = "'a + 'b + 'static"},
    {.entry = "attrs", .source = "", .expected = ""},
    {.entry = "attrs",
     .source = "#[a] #[b::c(d)] #[e = 1] /** doc */",
     .expected = "#[a] #[b::c (d)] #[e = 1] #[doc = \" doc \"] "},
    {.entry = "attrs",
     .source = "#[::a::b] #[crate::x] #[r#type] #[unsafe(no_mangle)]",
     .expected = "#[::a::b] #[crate::x] #[r#type] #[unsafe (no_mangle)] "},
};

// Rows for the remaining entries; the `entry` field of each row picks the parser. Paths without a
// qualified self and expression paths differ in the generics they take: `b<T>` in the first,
// `f::<T, U>` in the second.
TEST(ParseOther, Table) {
  for (const OkCase& c : kOther) check_ok(c);
}

TEST(ParseOther, BorrowedLifetimesKeepTheirSpans) {
  const SpannedSource src("'a + 'b");
  Result<std::vector<Lifetime>> r = parse_borrowed_lifetimes(src.tokens());
  ASSERT_TRUE(r.ok());
  // Asserted before the second element is used.
  ASSERT_EQ(r->size(), 2u);
  // Looks at the second lifetime, so a parser that reported the start of the list for each of them
  // would not pass.
  EXPECT_EQ(src.at((*r)[1].apostrophe), "'");
  EXPECT_EQ(src.at((*r)[1].ident.span), "b");
}

// ---- Meta items -----------------------------------------------------------------------------

const OkCase kMetas[] = {
    {.entry = "meta", .source = "#[skip]", .expected = "skip"},
    {.entry = "meta", .source = "#[a::b]", .expected = "a::b"},
    {.entry = "meta", .source = "#[doc = \"hi\"]", .expected = "doc = Str(hi)"},
    {.entry = "meta", .source = "#[a = true]", .expected = "a = Bool(true)"},
    {.entry = "meta", .source = "#[a = 1u8]", .expected = "a = Int(1)"},
    {.entry = "meta", .source = "#[wexel()]", .expected = "wexel()"},
    {.entry = "meta", .source = "#[wexel(rename = \"x\")]", .expected = "wexel(rename = Str(x))"},
    {.entry = "meta",
     .source = "#[wexel(skip, rename(serialize = \"a\", deserialize = \"b\"),)]",
     .expected = "wexel(skip, rename(serialize = Str(a), deserialize = Str(b)),)"},
    {.entry = "meta",
     .source = "#[wexel(\"lit\", 1, 2.5, true, b'x')]",
     .expected = "wexel(Str(lit), Int(1), Float(2.5), Bool(true), Byte(x))"},
    {.entry = "meta",
     .source = "#[wexel(crate = \"w\", type = \"t\", r#fn, self, super::x)]",
     .expected = "wexel(crate = Str(w), type = Str(t), r#fn, self, super::x)"},
    {.entry = "meta",
     .source = "#[wexel(true = 1, false(x))]",
     .expected = "wexel(true = Int(1), false(x))"},
    {.entry = "meta",
     .source = "#[wexel(bound(serialize = \"T: X\"))]",
     .expected = "wexel(bound(serialize = Str(T: X)))"},
    {.entry = "meta", .source = "#[a[b]]", .expected = "a[b]"},
    {.entry = "meta", .source = "#[a{b = 1}]", .expected = "a{b = Int(1)}"},
    {.entry = "meta", .source = "#[a(b(c(d)))]", .expected = "a(b(c(d)))"},
    {.entry = "meta", .source = "#[a(::b::c = \"x\")]", .expected = "a(::b::c = Str(x))"},
};

// Sources are complete attributes, because the `meta` entry first reads the outer attributes and
// then the first of them as a meta item. Both steps have to succeed for a row to pass.
TEST(ParseMeta, Table) {
  for (const OkCase& c : kMetas) check_ok(c);
}

TEST(ParseMeta, SpansOfNestedItems) {
  const SpannedSource src("#[wexel(rename = \"x\", 3)]");
  Result<std::vector<Attribute>> attrs = parse_outer_attributes(src.tokens());
  ASSERT_TRUE(attrs.ok());
  // The spans checked below are those of the original tokens, carried along through the
  // attribute's arguments.
  Result<Meta> m = parse_meta(attrs->front());
  ASSERT_TRUE(m.ok());
  const auto& list = syntax::get<MetaList>(m->value);
  EXPECT_EQ(src.at(list.delim_span), "(rename = \"x\", 3)");
  EXPECT_EQ(list.delim, Delimiter::Parenthesis);
  // Two steps down: the nested item holds a boxed meta item, and that holds the name with its
  // value.
  const auto& nv = syntax::get<MetaNameValue>(syntax::get<Box<Meta>>(list.nested.items[0].value)->value);
  EXPECT_EQ(src.at(nv.eq), "=");
  EXPECT_EQ(src.at(nv.lit.span), "\"x\"");
  // A literal is held directly in the nested item, without the box.
  EXPECT_EQ(src.at(syntax::get<Lit>(list.nested.items[1].value).span), "3");
  EXPECT_EQ(src.at(list.nested.seps[0]), ",");
}

// A `$x:literal` fragment may arrive wrapped in an invisible group.
TEST(ParseMeta, LiteralInInvisibleGroup) {
  // Built by hand, because an invisible group cannot be written in source text.
  Attribute attr;
  // A path of one segment, `doc`, not raw and without arguments.
  attr.path.segments.push(PathSegment{Ident{"doc", false, Span{}}, {}});
  // The arguments start at the `=`, as the path is stored separately. The literal gets a span of
  // its own, the group around it does not.
  attr.args = {TokenTree::punct('='),
               TokenTree::group(Delimiter::None, {TokenTree::literal("\"x\"", Span{4})})};
  Result<Meta> m = parse_meta(attr);
  ASSERT_TRUE(m.ok()) << m.error().message();
  EXPECT_EQ(d(*m), "doc = Str(x)");
  // The span must be the one of the literal and not that of the group it came in.
  EXPECT_EQ(syntax::get<MetaNameValue>(m->value).lit.span, Span{4});
}

// ---- Errors ---------------------------------------------------------------------------------

const ErrCase kErrors[] = {
    // Derive inputs.
    {.entry = "derive",
     .source = "",
     .message = "unexpected end of input, expected one of: `struct`, `enum`, `union`",
     .at = ""},
    {.entry = "derive",
     .source = "struct",
     .message = "unexpected end of input, expected identifier",
     .at = "struct"},
    {.entry = "derive",
     .source = "fn f() {}",
     .message = "expected one of: `struct`, `enum`, `union`",
     .at = "fn"},
    {.entry = "derive",
     .source = "pub(crate) trait T {}",
     .message = "expected one of: `struct`, `enum`, `union`",
     .at = "trait"},
    {.entry = "derive",
     .source = "struct fn;",
     .message = "expected identifier, found keyword `fn`",
     .at = "fn"},
    {.entry = "derive",
     .source = "struct _;",
     .message = "expected identifier, found `_`",
     .at = "_"},
    {.entry = "derive", .source = "struct S { a u8 }", .message = "expected `:`", .at = "u8"},
    {.entry = "derive", .source = "struct S { a:: u8 }", .message = "expected `:`", .at = ":"},
    {.entry = "derive", .source = "struct S { a: u8 b: u8 }", .message = "expected `,`", .at = "b"},
    {.entry = "derive",
     .source = "struct S { a: }",
     .message = "unexpected end of input, expected type",
     .at = "{ a: }"},
    {.entry = "derive",
     .source = "struct S { fn: u8 }",
     .message = "expected identifier, found keyword `fn`",
     .at = "fn"},
    {.entry = "derive",
     .source = "struct S { x: Foo + Send }",
     .message = "expected `,`",
     .at = "+"},
    {.entry = "derive",
     .source = "struct S { x: &dyn A + B }",
     .message = "expected `,`",
     .at = "+"},
    {.entry = "derive",
     .source = "struct S(u8)",
     .message = "unexpected end of input, expected `;`",
     .at = "(u8)"},
    {.entry = "derive", .source = "struct S(u8 u16);", .message = "expected `,`", .at = "u16"},
    {.entry = "derive",
     .source = "struct S(u8) where u8: X",
     .message = "unexpected end of input, expected `;`",
     .at = "X"},
    {.entry = "derive",
     .source = "struct S where T: X",
     .message = "unexpected end of input, expected `{` or `;`",
     .at = "X"},
    {.entry = "derive",
     .source = "struct S where T: X U: Y {}",
     .message = "expected `,`",
     .at = "U"},
    {.entry = "derive",
     .source = "struct S = 1;",
     .message = "expected one of: `where`, `{`, `(`, `;`",
     .at = "="},
    {.entry = "derive",
     .source = "struct S { x: u8 } extra",
     .message = "unexpected token",
     .at = "extra"},
    {.entry = "derive", .source = "struct S;;", .message = "unexpected token", .at = ";"},
    {.entry = "derive",
     .source = "#![inner] struct S;",
     .message = "an inner attribute is not permitted in this context",
     .at = "#"},
    {.entry = "derive", .source = "# struct S;", .message = "expected `[`", .at = "struct"},
    {.entry = "derive",
     .source = "struct S<T",
     .message = "unexpected end of input, expected `,` or `>`",
     .at = "T"},
    {.entry = "derive", .source = "struct S<T;", .message = "expected `,` or `>`", .at = ";"},
    {.entry = "derive",
     .source = "struct S<3>;",
     .message = "expected generic parameter",
     .at = "3"},
    {.entry = "derive", .source = "struct S<const N>;", .message = "expected `:`", .at = ">"},
    {.entry = "derive",
     .source = "struct S<const N: usize = x + 1>;",
     .message = "expected `,` or `>`",
     .at = "+"},
    {.entry = "derive",
     .source = "struct S<const N: usize = [1]>;",
     .message = "expected a literal, block or path",
     .at = "[1]"},
    {.entry = "derive", .source = "struct S<'a: b>;", .message = "expected `,` or `>`", .at = "b"},
    {.entry = "derive", .source = "struct S<T: ?>;", .message = "expected identifier", .at = ">"},
    {.entry = "derive",
     .source = "struct S<T: Tr +>(T) where T: 'a 'b;",
     .message = "expected `,`",
     .at = "'"},
    {.entry = "derive", .source = "enum E;", .message = "expected `{`", .at = ";"},
    {.entry = "derive",
     .source = "enum E { A = }",
     .message = "unexpected end of input, expected expression",
     .at = "{ A = }"},
    {.entry = "derive",
     .source = "enum E { A = , B }",
     .message = "expected expression",
     .at = ","},
    {.entry = "derive", .source = "enum E { A B }", .message = "expected `,`", .at = "B"},
    {.entry = "derive",
     .source = "enum E { pub A }",
     .message = "expected identifier, found keyword `pub`",
     .at = "pub"},
    {.entry = "derive", .source = "enum E { A(u8 u8) }", .message = "expected `,`", .at = "u8"},
    {.entry = "derive", .source = "union U(u8);", .message = "expected `{`", .at = "(u8)"},
    {.entry = "derive", .source = "union U;", .message = "expected `{`", .at = ";"},
    {.entry = "derive",
     .source = "struct S(pub(in) u8);",
     .message = "expected type, found keyword `in`",
     .at = "in"},
    {.entry = "derive",
     .source = "struct S(pub(in 3) u8);",
     .message = "expected identifier",
     .at = "3"},
    // Types.
    {.entry = "type", .source = "", .message = "unexpected end of input, expected type", .at = ""},
    {.entry = "type",
     .source = "Vec<",
     .message = "unexpected end of input, expected `>`",
     .at = "<"},
    {.entry = "type",
     .source = "Vec<u8",
     .message = "unexpected end of input, expected `,` or `>`",
     .at = "u8"},
    {.entry = "type", .source = "Vec<u8 u16>", .message = "expected `,` or `>`", .at = "u16"},
    {.entry = "type", .source = "u8 u16", .message = "unexpected token", .at = "u16"},
    {.entry = "type", .source = "a::", .message = "unexpected token", .at = ":"},
    {.entry = "type", .source = "3", .message = "expected type", .at = "3"},
    {.entry = "type", .source = "{ u8 }", .message = "expected type", .at = "{ u8 }"},
    {.entry = "type",
     .source = "struct",
     .message = "expected type, found keyword `struct`",
     .at = "struct"},
    {.entry = "type",
     .source = "a::fn",
     .message = "expected identifier, found keyword `fn`",
     .at = "fn"},
    {.entry = "type", .source = "*u8", .message = "expected `const` or `mut`", .at = "u8"},
    {.entry = "type",
     .source = "&",
     .message = "unexpected end of input, expected type",
     .at = "&"},
    {.entry = "type",
     .source = "[u8; ]",
     .message = "unexpected end of input, expected expression",
     .at = "[u8; ]"},
    {.entry = "type", .source = "[u8 3]", .message = "expected `;` or `]`", .at = "3"},
    {.entry = "type", .source = "(u8 u16)", .message = "expected `,`", .at = "u16"},
    {.entry = "type",
     .source = "fn",
     .message = "unexpected end of input, expected `(`",
     .at = "fn"},
    {.entry = "type", .source = "unsafe u8", .message = "expected `fn`", .at = "u8"},
    {.entry = "type", .source = "fn(...,)", .message = "unexpected token", .at = ","},
    {.entry = "type",
     .source = "<T as Tr>",
     .message = "unexpected end of input, expected `::`",
     .at = ">"},
    {.entry = "type",
     .source = "<T as Tr::A",
     .message = "unexpected end of input, expected `>`",
     .at = "A"},
    {.entry = "type",
     .source = "<T>::",
     .message = "unexpected end of input, expected identifier",
     .at = ":"},
    {.entry = "type",
     .source = "dyn",
     .message = "unexpected end of input, expected trait or lifetime",
     .at = "dyn"},
    {.entry = "type", .source = "impl 3", .message = "expected trait or lifetime", .at = "3"},
    {.entry = "type", .source = "for<a> fn()", .message = "expected lifetime", .at = "a"},
    {.entry = "type", .source = "for<'a 'b> fn()", .message = "expected `,` or `>`", .at = "'"},
    {.entry = "type", .source = "Foo<'a 'b>", .message = "expected `,` or `>`", .at = "'"},
    {.entry = "type",
     .source = "m!",
     .message = "unexpected end of input, expected `(`, `[` or `{`",
     .at = "!"},
    {.entry = "type",
     .source = "Box<dyn use<'a>",
     .message = "unexpected end of input, expected `,` or `>`",
     .at = ">"},
    {.entry = "type",
     .source = "impl use<'a",
     .message = "unexpected end of input, expected `>`",
     .at = "a"},
    {.entry = "type", .source = "Tr<Item = >", .message = "expected type", .at = ">"},
    {.entry = "type", .source = "Foo + Send", .message = "unexpected token", .at = "+"},
    {.entry = "type", .source = "$crate::X", .message = "expected type", .at = "$"},
    // Expressions.
    {.entry = "expr",
     .source = "",
     .message = "unexpected end of input, expected expression",
     .at = ""},
    {.entry = "expr",
     .source = "1 +",
     .message = "unexpected end of input, expected expression",
     .at = "+"},
    {.entry = "expr", .source = "1 2", .message = "unexpected token", .at = "2"},
    {.entry = "expr", .source = "1 = 2", .message = "unexpected token", .at = "="},
    {.entry = "expr", .source = "a += 2", .message = "unexpected token", .at = "+"},
    {.entry = "expr", .source = "(1 2)", .message = "expected `,` or `)`", .at = "2"},
    {.entry = "expr", .source = "f(1 2)", .message = "expected `,`", .at = "2"},
    {.entry = "expr", .source = "a[1 2]", .message = "unexpected token", .at = "2"},
    {.entry = "expr", .source = "a.", .message = "unexpected token", .at = "."},
    {.entry = "expr",
     .source = "a.b::<u8>",
     .message = "unexpected end of input, expected `(`",
     .at = ">"},
    {.entry = "expr",
     .source = "x as",
     .message = "unexpected end of input, expected type",
     .at = "as"},
    {.entry = "expr", .source = "return 1", .message = "expected expression", .at = "return"},
    {.entry = "expr",
     .source = "if x",
     .message = "unexpected end of input, expected `{`",
     .at = "x"},
    {.entry = "expr",
     .source = "|x",
     .message = "unexpected end of input, expected `|`",
     .at = "x"},
    {.entry = "expr", .source = "..", .message = "expected expression", .at = "."},
    // Paths, where clauses, lifetimes.
    {.entry = "path", .source = "", .message = "unexpected end of input, expected path", .at = ""},
    {.entry = "path", .source = "a b", .message = "unexpected token", .at = "b"},
    {.entry = "path",
     .source = "fn",
     .message = "expected identifier, found keyword `fn`",
     .at = "fn"},
    {.entry = "path", .source = "<T>::a", .message = "expected identifier", .at = "<"},
    {.entry = "expr_path",
     .source = "<T>",
     .message = "unexpected end of input, expected `::`",
     .at = ">"},
    {.entry = "expr_path", .source = "a<b>", .message = "unexpected token", .at = "<"},
    {.entry = "where",
     .source = "",
     .message = "unexpected end of input, expected `where`",
     .at = ""},
    {.entry = "where", .source = "T: X", .message = "expected `where`", .at = "T"},
    {.entry = "where",
     .source = "where T",
     .message = "unexpected end of input, expected `:`",
     .at = "T"},
    {.entry = "where",
     .source = "where 'a",
     .message = "unexpected end of input, expected `:`",
     .at = "a"},
    {.entry = "where", .source = "where T: X U: Y", .message = "expected `,`", .at = "U"},
    {.entry = "where", .source = "where T: X {}", .message = "unexpected token", .at = "{}"},
    {.entry = "where", .source = "where T: X,,", .message = "expected type", .at = ","},
    {.entry = "lifetimes",
     .source = "",
     .message = "unexpected end of input, expected lifetime",
     .at = ""},
    {.entry = "lifetimes",
     .source = "'a +",
     .message = "unexpected end of input, expected lifetime",
     .at = "+"},
    {.entry = "lifetimes", .source = "+ 'a", .message = "expected lifetime", .at = "+"},
    {.entry = "lifetimes", .source = "'a 'b", .message = "unexpected token", .at = "'"},
    {.entry = "lifetimes", .source = "'a, 'b", .message = "unexpected token", .at = ","},
    {.entry = "lifetimes", .source = "a", .message = "expected lifetime", .at = "a"},
    // Attributes and meta items.
    {.entry = "attrs",
     .source = "#",
     .message = "unexpected end of input, expected `[`",
     .at = "#"},
    {.entry = "attrs", .source = "#[a] x", .message = "unexpected token", .at = "x"},
    {.entry = "attrs",
     .source = "#[]",
     .message = "unexpected end of input, expected identifier",
     .at = "[]"},
    {.entry = "attrs", .source = "#[1]", .message = "expected identifier", .at = "1"},
    {.entry = "attrs",
     .source = "#![a]",
     .message = "an inner attribute is not permitted in this context",
     .at = "#"},
    {.entry = "meta",
     .source = "#[a = ]",
     .message = "unexpected end of input, expected literal",
     .at = "[a = ]"},
    {.entry = "meta", .source = "#[a = b]", .message = "expected literal", .at = "b"},
    {.entry = "meta", .source = "#[a = 1 2]", .message = "unexpected token", .at = "2"},
    {.entry = "meta", .source = "#[a b]", .message = "unexpected token", .at = "b"},
    {.entry = "meta", .source = "#[a(b) c]", .message = "unexpected token", .at = "c"},
    {.entry = "meta", .source = "#[a(b c)]", .message = "expected `,`", .at = "c"},
    {.entry = "meta",
     .source = "#[a(b = )]",
     .message = "unexpected end of input, expected literal",
     .at = "(b = )"},
    {.entry = "meta", .source = "#[a(b = -1)]", .message = "expected literal", .at = "-"},
    {.entry = "meta", .source = "#[a(b = c)]", .message = "expected literal", .at = "c"},
    {.entry = "meta", .source = "#[a(=)]", .message = "expected identifier or literal", .at = "="},
    {.entry = "meta",
     .source = "#[a(b,,)]",
     .message = "expected identifier or literal",
     .at = ","},
    {.entry = "meta", .source = "#[a(b(c d))]", .message = "expected `,`", .at = "d"},
    {.entry = "meta", .source = "#[a(\"x\" \"y\")]", .message = "expected `,`", .at = "\"y\""},
    {.entry = "meta", .source = "#[a::<T>]", .message = "unexpected token", .at = ":"},
};

// The rows also fix where an error points. At the end of input it is the last token read, `+` for
// `1 +`; at the end of a group it is the whole group, `{ a: }` for a missing field type; otherwise
// it is the first token that does not fit.
TEST(ParseErrors, MessagesAndSpans) {
  for (const ErrCase& c : kErrors) check_err(c);
}

// A message has a first and a last span, and the table compares just the first. This test checks
// the second one, which here reaches from `#` to the bracket group.
TEST(ParseErrors, InnerAttributeSpansTheWholeAttribute) {
  const SpannedSource src("#![a] struct S;");
  Result<DeriveInput> r = parse_derive_input(src.tokens());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(src.at(r.error().messages()[0].first), "#");
  EXPECT_EQ(src.at(r.error().messages()[0].last), "[a]");
}

// ---- Literals -------------------------------------------------------------------------------

TEST(ParseLit, Values) {
  // One literal token's text and the parts it should be split into.
  struct Case {
    const char* text;
    LitKind kind;
    // A string object and not a pointer, because a value may contain a zero byte. Such cases pass
    // the length: `b"\xFF\x00a"` decodes to 3 bytes, which a C string would cut after the first.
    std::string value;
    const char* suffix;
  };
  // Values are decoded for text and only tidied for numbers: underscores go, the radix prefix and
  // the exponent stay. `0x1F_u8` gives `0x1F` with suffix `u8`, and `1_0.0_1E+1_0` gives
  // `10.01E+10`. A suffix can also decide the kind, as `1f32` is a float.
  const Case cases[] = {
      {.text = "\"a\\nb\"", .kind = LitKind::Str, .value = "a\nb", .suffix = ""},
      {.text = "\"\\x41\\u{1F600}\\t\\r\\\\\\0\\'\\\"\"",
       .kind = LitKind::Str,
       .value = std::string("A\xF0\x9F\x98\x80\t\r\\\0'\"", 11),
       .suffix = ""},
      {.text = "\"\\u{e9}\\u{1_0}\"", .kind = LitKind::Str, .value = "\xC3\xA9\x10", .suffix = ""},
      {.text = "\"line \\\n    cont\"", .kind = LitKind::Str, .value = "line cont", .suffix = ""},
      {.text = "\"a\\\n\n\t b\"", .kind = LitKind::Str, .value = "ab", .suffix = ""},
      {.text = "\"caf\xC3\xA9\"", .kind = LitKind::Str, .value = "caf\xC3\xA9", .suffix = ""},
      {.text = "\"x\"suf", .kind = LitKind::Str, .value = "x", .suffix = "suf"},
      {.text = "\"\"", .kind = LitKind::Str, .value = "", .suffix = ""},
      {.text = "r\"a\\n\"", .kind = LitKind::Str, .value = "a\\n", .suffix = ""},
      {.text = "r##\"a\"#b\"##", .kind = LitKind::Str, .value = "a\"#b", .suffix = ""},
      {.text = "b\"\\xFF\\x00a\"",
       .kind = LitKind::ByteStr,
       .value = std::string("\xFF\0a", 3),
       .suffix = ""},
      {.text = "br\"x\\y\"", .kind = LitKind::ByteStr, .value = "x\\y", .suffix = ""},
      {.text = "br#\"q\"#", .kind = LitKind::ByteStr, .value = "q", .suffix = ""},
      {.text = "c\"hi\\xFF\\u{e9}\"",
       .kind = LitKind::CStr,
       .value = "hi\xFF\xC3\xA9",
       .suffix = ""},
      {.text = "cr#\"hi\"#", .kind = LitKind::CStr, .value = "hi", .suffix = ""},
      {.text = "'a'", .kind = LitKind::Char, .value = "a", .suffix = ""},
      {.text = "'\\''", .kind = LitKind::Char, .value = "'", .suffix = ""},
      {.text = "'\\u{E9}'", .kind = LitKind::Char, .value = "\xC3\xA9", .suffix = ""},
      {.text = "'\xC3\xA9'", .kind = LitKind::Char, .value = "\xC3\xA9", .suffix = ""},
      {.text = "b'a'", .kind = LitKind::Byte, .value = "a", .suffix = ""},
      {.text = "b'\\xFF'", .kind = LitKind::Byte, .value = "\xFF", .suffix = ""},
      {.text = "3", .kind = LitKind::Int, .value = "3", .suffix = ""},
      {.text = "1_000u32", .kind = LitKind::Int, .value = "1000", .suffix = "u32"},
      {.text = "1_u8", .kind = LitKind::Int, .value = "1", .suffix = "u8"},
      {.text = "0x1F_u8", .kind = LitKind::Int, .value = "0x1F", .suffix = "u8"},
      {.text = "0xff", .kind = LitKind::Int, .value = "0xff", .suffix = ""},
      {.text = "0b1010_1010", .kind = LitKind::Int, .value = "0b10101010", .suffix = ""},
      {.text = "0o17i64", .kind = LitKind::Int, .value = "0o17", .suffix = "i64"},
      {.text = "1.5e3", .kind = LitKind::Float, .value = "1.5e3", .suffix = ""},
      {.text = "1e-7f64", .kind = LitKind::Float, .value = "1e-7", .suffix = "f64"},
      {.text = "2.5_f32", .kind = LitKind::Float, .value = "2.5", .suffix = "f32"},
      {.text = "1_0.0_1E+1_0", .kind = LitKind::Float, .value = "10.01E+10", .suffix = ""},
      {.text = "1f32", .kind = LitKind::Float, .value = "1", .suffix = "f32"},
      {.text = "1.", .kind = LitKind::Float, .value = "1.", .suffix = ""},
      {.text = "-1i32", .kind = LitKind::Int, .value = "-1", .suffix = "i32"},
      {.text = "-2.5", .kind = LitKind::Float, .value = "-2.5", .suffix = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Hands the text over as a ready token instead of lexing it. This allows `-1i32`, where the
    // sign is part of the literal token.
    Result<Lit> r = parse_lit(TokenTree::literal(c.text, Span{9}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->value, c.value);
    EXPECT_EQ(r->suffix, c.suffix);
    // The original text is kept unchanged beside the decoded value, underscores and escapes
    // included.
    EXPECT_EQ(r->repr, c.text);
    // The span of the token must be passed on; 9 is arbitrary, but differs from a default span.
    EXPECT_EQ(r->span, Span{9});
  }
}

TEST(ParseLit, BoolsAndNonLiterals) {
  // `true` reaches the parser as an identifier and not as a literal token, and must still be read
  // as a literal.
  Result<Lit> t = parse_lit(TokenTree::ident("true", Span{3}));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->kind, LitKind::Bool);
  EXPECT_EQ(t->value, "true");
  EXPECT_EQ(t->span, Span{3});
  // The last argument marks the identifier as raw. `r#true` is a name, so it must not count as a
  // boolean.
  Result<Lit> raw = parse_lit(TokenTree::ident("true", Span{3}, true));
  ASSERT_FALSE(raw.ok());
  EXPECT_EQ(raw.error().message(), "expected literal");
  // A sign that is a token of its own is not a literal; it is accepted as part of a literal
  // token's text alone.
  EXPECT_FALSE(parse_lit(TokenTree::punct('-')).ok());
}

TEST(ParseLit, Malformed) {
  const char* cases[] = {
      "",
      "x",
      "\"abc",
      "\"\\q\"",
      "\"\\x80\"",
      "\"\\x4\"",
      "\"\\u{D800}\"",
      "\"\\u{110000}\"",
      "\"\\u{}\"",
      "\"\\u{1234567}\"",
      "\"\\u41\"",
      "\"\\u{_1}\"",
      "\"a\"1",
      "'ab'",
      "''",
      "'a",
      "b'\xC3\xA9'",
      "b\"\\u{41}\"",
      "b\"\xC3\xA9\"",
      "br\"\xC3\xA9\"",
      "c\"a\\0\"",
      "c\"a\\x00\"",
      "r#\"abc\"",
      "r\"abc",
      "0x",
      "0b102",
      "0o8",
      "0x1.5",
      "1.5.",
      "0x_",
      "-",
      "--1",
      "-x",
      "1e5u8+",
      "\"\xFF\"",
      "'\\\n'",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Result<Lit> r = parse_lit(TokenTree::literal(text, Span{5}));
    // The message is evaluated on failure alone, when there is a value to print.
    ASSERT_FALSE(r.ok()) << "parsed as value " << r->value;
    // One message serves for each kind of damage, and the span is that of the whole token, since
    // there is none for a place inside it.
    EXPECT_EQ(r.error().message(), "invalid literal");
    EXPECT_EQ(r.error().messages()[0].first, Span{5});
  }
}

// ---- Keywords and the cursor ----------------------------------------------------------------

TEST(ParseStreamTest, KeywordsAndIdentifiers) {
  for (const char* kw :
       {"as", "fn", "Self", "self", "dyn", "async", "try", "gen", "yield", "union_not"}) {
    SCOPED_TRACE(kw);
    // The last word of the list is the one that is no keyword; it begins with `union` and is there
    // to give the loop a negative case.
    EXPECT_EQ(is_keyword(kw), std::string_view(kw) != "union_not");
  }
  // `union` and `macro_rules` have meaning in certain places but remain ordinary names, as in
  // `struct union`.
  EXPECT_FALSE(is_keyword("union"));
  EXPECT_FALSE(is_keyword("macro_rules"));
  // Starts with a keyword without being one, so a comparison of prefixes would fail here.
  EXPECT_FALSE(is_keyword("static_"));

  // A raw `fn`, a plain `fn` and a joined `::`, with spans 1 to 4. The calls below use them up in
  // this order, so each step depends on the position the step before left.
  TokenStream tokens = {TokenTree::ident("fn", Span{1}, true), TokenTree::ident("fn", Span{2}),
                        TokenTree::punct(':', Spacing::Joint, Span{3}),
                        TokenTree::punct(':', Spacing::Alone, Span{4})};
  // The second argument is the span to report once the tokens have run out; 99 belongs to no
  // token.
  ParseStream s(tokens, Span{99});
  Result<Ident> raw = s.expect_ident();
  ASSERT_TRUE(raw.ok());
  EXPECT_TRUE(raw->raw);
  // The plain `fn` is refused as a name. The failed call must not consume it, which the position
  // of 1 confirms, and `expect_keyword` then reads the same token.
  EXPECT_FALSE(s.expect_ident().ok());
  EXPECT_EQ(s.position(), 1u);
  EXPECT_TRUE(s.expect_keyword("fn").ok());
  // Looks at two tokens without consuming them. The first colon is joint, so the two form one
  // operator.
  EXPECT_TRUE(s.peek_puncts("::"));
  // Three colons are asked for and two are left; looking past the end is a plain no.
  EXPECT_FALSE(s.peek_puncts(":::"));
  Result<Span> colon2 = s.expect_puncts("::");
  ASSERT_TRUE(colon2.ok());
  // An operator of several tokens reports the span of its first one.
  EXPECT_EQ(*colon2, Span{3});
  EXPECT_TRUE(s.is_empty());
  // At the end of the stream the message gets its `unexpected end of input` prefix, and the span
  // is the one given to the constructor.
  Error end = s.error_here("expected type");
  EXPECT_EQ(end.message(), "unexpected end of input, expected type");
  EXPECT_EQ(end.messages()[0].first, Span{99});
  EXPECT_EQ(s.span_here(), Span{99});

  // An alone `:` followed by `:` is not `::`.
  TokenStream apart = {TokenTree::punct(':'), TokenTree::punct(':')};
  ParseStream a(apart);
  EXPECT_FALSE(a.peek_puncts("::"));
  // The second argument is an offset from the current position, so this looks at the second colon.
  // Both are there; only the spacing keeps them from being `::`.
  EXPECT_TRUE(a.peek_punct(':', 1));
  Result<Span> missing = a.expect_puncts("->");
  ASSERT_FALSE(missing.ok());
  // The message is made from the operator that was asked for.
  EXPECT_EQ(missing.error().message(), "expected `->`");
}

// ---- Robustness -----------------------------------------------------------------------------

// Every prefix of every table input, and every input with one top-level token dropped, gives a
// value or an error; nothing crashes or throws.
TEST(ParseRobustness, PrefixesAndDeletions) {
  // Pairs of entry and source. The entry serves for the trace alone, since the loops below try
  // each source with the whole list of entries.
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const OkCase& c : kDeriveInputs) inputs.emplace_back(c.entry, c.source);
  for (const OkCase& c : kTypes) inputs.emplace_back(c.entry, c.source);
  for (const OkCase& c : kExprs) inputs.emplace_back(c.entry, c.source);
  for (const OkCase& c : kOther) inputs.emplace_back(c.entry, c.source);
  for (const OkCase& c : kMetas) inputs.emplace_back(c.entry, c.source);
  // The refused sources belong in here as well; they already stop in unusual places, and cutting
  // them gives further ones.
  for (const ErrCase& c : kErrors) inputs.emplace_back(c.entry, c.source);
  // Has to list the names that `run` knows. A new entry is not covered here until it is added, and
  // the random test below keeps a list of its own.
  static const char* kEntries[] = {"derive", "type",      "expr",  "path", "expr_path",
                                   "where",  "lifetimes", "attrs", "meta"};
  for (const auto& [entry, source] : inputs) {
    SCOPED_TRACE(entry + ": " + source);
    const SpannedSource src(source);
    // Runs up to and including the size, so the last prefix is the whole input. A group counts as
    // one token: `struct S { a: u8 }` has three, giving prefixes of 0 to 3 tokens and three
    // deletions.
    for (size_t n = 0; n <= src.tokens().size(); ++n) {
      TokenStream prefix(src.tokens().begin(),
                         src.tokens().begin() + static_cast<std::ptrdiff_t>(n));
      TokenStream dropped = src.tokens();
      // For the last n there is no token to drop, and the stream is used whole.
      if (n < dropped.size()) dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(n));
      // Every entry on every stream: inputs meant for one entry are garbage for the others.
      for (const char* e : kEntries) {
        // The result is thrown away on purpose. Value or error are both fine; what is checked is
        // that the call comes back without an exception.
        EXPECT_NO_THROW((void)run(e, prefix));
        EXPECT_NO_THROW((void)run(e, dropped));
      }
    }
  }
}

// Random streams over the tokens the grammar cares about (keywords, joint and alone puncts,
// literals, all four delimiters), fed to every entry: values or errors, never a throw.
TEST(ParseRobustness, RandomTokenStreams) {
  // Mostly keywords, with a few names, so that streams often enter a rule of the grammar before
  // they go wrong.
  static const char* kWords[] = {"struct", "enum", "union", "pub",  "crate",  "in",     "where",
                                 "for",    "dyn",  "impl",  "fn",   "unsafe", "extern", "const",
                                 "mut",    "as",   "Self",  "self", "use",    "T",      "u8",
                                 "_",      "true", "if",    "else", "move",   "async",  "a"};
  static const char kPuncts[] = {':', '<',  '>', ',', ';', '=', '+', '-', '*',
                                 '&', '\'', '#', '!', '?', '~', '.', '|', '$'};
  // Includes literals whose text is malformed, `0x_` and `"\q"`. They reach the parser as literal
  // tokens all the same.
  static const char* kLits[] = {"1", "\"s\"", "'c'", "1.5", "b'x'", "0x_", "\"\\q\""};
  // The fixed seed repeats the same streams on each run of a build, so a failure can be
  // reproduced.
  uint64_t state = 12345;
  auto next = [&state](uint64_t n) {
    // A linear congruential step; the multiplication wraps modulo 2 to the 64th, which is defined
    // for unsigned integers.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the upper 31 bits, because the low bits of such a generator repeat after short periods.
    // The argument must not be zero.
    return (state >> 33) % n;
  };
  // A `std::function`, because the lambda has to call itself for the content of groups.
  std::function<TokenStream(int)> gen = [&](int depth) {
    TokenStream out;
    size_t len = next(12);
    for (size_t i = 0; i < len; ++i) {
      // Below depth 3 there are five outcomes and the last one makes a group. At depth 3 the value
      // 4 cannot occur, so groups nest at most three deep and the recursion ends. Punctuation owns
      // two of the outcomes and is twice as likely as words or literals.
      switch (next(depth < 3 ? 5 : 4)) {
        case 0:
          // One word in ten is marked raw, keywords included.
          out.push_back(TokenTree::ident(kWords[next(std::size(kWords))], {}, next(10) == 0));
          break;
        case 1:
        case 2:
          // Half of the puncts are joint whatever follows them, so operators appear whole, broken
          // apart, and joined to something that is no punct.
          out.push_back(TokenTree::punct(kPuncts[next(std::size(kPuncts))],
                                         next(2) ? Spacing::Joint : Spacing::Alone));
          break;
        case 3:
          out.push_back(TokenTree::literal(kLits[next(std::size(kLits))]));
          break;
        default:
          // The cast relies on the four delimiters having the values 0 to 3; invisible groups are
          // among them.
          out.push_back(TokenTree::group(static_cast<Delimiter>(next(4)), gen(depth + 1)));
          break;
      }
    }
    return out;
  };
  static const char* kEntries[] = {"derive", "type",      "expr",  "path", "expr_path",
                                   "where",  "lifetimes", "attrs", "meta"};
  // Counts successes, so the test would notice if the parser refused everything.
  size_t parsed = 0;
  for (int i = 0; i < 20000; ++i) {
    TokenStream tokens = gen(0);
    for (const char* e : kEntries) {
      // Declared outside the macro, which runs its statement in a scope of its own; the result is
      // needed on the line after it.
      Result<std::string> r = std::string();
      EXPECT_NO_THROW(r = run(e, tokens)) << to_string(tokens);
      // Adds 1 for a success and 0 for an error.
      parsed += r.ok();
    }
  }
  // Some of the streams are valid for some entry (the empty one at least).
  EXPECT_GT(parsed, 0u);
}

// Builds the long inputs below: `repeat("&", 3)` is `&&&`, and a count of zero gives an empty
// string.
std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Deep nesting ends with "nesting too deep" instead of exhausting the stack; moderate nesting
// parses. Source nested more than `kMaxNesting` groups deep does not even lex (the one
// nesting limit stops it where it enters); the parser is then tried on such trees built
// directly.
TEST(ParseRobustness, NestingDepth) {
  // The same construct twice: `shallow` has to parse, `deep` has to end in the nesting error.
  struct Case {
    const char* entry;
    std::string shallow;
    std::string deep;
  };
  // Angle brackets, `&`, `-` and `as` nest without being token groups, so the lexer lets them pass
  // and the parser's own limit must stop them. A pattern may count more than once: 50 times `Tr<A:
  // Tr<` opens 100 levels.
  const Case cases[] = {
      {.entry = "type",
       .shallow = repeat("Box<", 100) + "u8" + repeat(">", 100),
       .deep = repeat("Box<", 300) + "u8" + repeat(">", 300)},
      {.entry = "type", .shallow = repeat("&", 100) + "u8", .deep = repeat("&", 1000) + "u8"},
      {.entry = "type",
       .shallow = repeat("(", 100) + "u8" + repeat(")", 100),
       .deep = repeat("(", 200) + "u8" + repeat(")", 200)},
      {.entry = "type",
       .shallow = repeat("[", 100) + "u8" + repeat("]", 100),
       .deep = repeat("[", 200) + "u8" + repeat("]", 200)},
      {.entry = "type",
       .shallow = repeat("<", 100) + "T" + repeat(" as A>::B", 100),
       .deep = repeat("<", 300) + "T" + repeat(" as A>::B", 300)},
      {.entry = "type",
       .shallow = repeat("dyn Tr<", 100) + "u8" + repeat(">", 100),
       .deep = repeat("dyn Tr<", 300) + "u8" + repeat(">", 300)},
      {.entry = "type",
       .shallow = repeat("Tr<A: Tr<", 50) + "u8" + repeat(">>", 50),
       .deep = repeat("Tr<A: Tr<", 150) + "u8" + repeat(">>", 150)},
      {.entry = "type",
       .shallow = repeat("[", 100) + "u8" + repeat("; 1]", 100),
       .deep = repeat("[", 200) + "u8" + repeat("; 1]", 200)},
      {.entry = "type",
       .shallow = "[u8; " + repeat("1 as [u8; ", 60) + "1" + repeat("]", 61),
       .deep = "[u8; " + repeat("1 as [u8; ", 200) + "1" + repeat("]", 201)},
      {.entry = "expr",
       .shallow = repeat("(", 100) + "1" + repeat(")", 100),
       .deep = repeat("(", 200) + "1" + repeat(")", 200)},
      {.entry = "expr", .shallow = repeat("-", 100) + "1", .deep = repeat("-", 1000) + "1"},
      {.entry = "expr",
       .shallow = repeat("f(", 60) + "1" + repeat(")", 60),
       .deep = repeat("f(", 200) + "1" + repeat(")", 200)},
      {.entry = "meta",
       .shallow = "#[" + repeat("a(", 100) + repeat(")", 100) + "]",
       .deep = "#[" + repeat("a(", 200) + repeat(")", 200) + "]"},
  };
  for (const Case& c : cases) {
    // The inputs can be over a thousand characters long, so the trace shows just the start.
    SCOPED_TRACE(c.deep.substr(0, 40));
    const SpannedSource shallow(c.shallow);
    Result<std::string> ok = run(c.entry, shallow.tokens());
    // The text after the check is evaluated on failure alone, so `error()` is not called on a
    // success.
    EXPECT_TRUE(ok.ok()) << ok.error().message();
    // Round, square and curly brackets are token groups, and the lexer may refuse them first. Its
    // message has to be the same as the parser's, and the case is then done.
    if (Result<TokenStream> lexed = lex(c.deep); !lexed.ok()) {
      EXPECT_EQ(lexed.error().message(), "nesting too deep");
      continue;
    }
    // Built after the trial above, when the source is known to lex.
    const SpannedSource deep(c.deep);
    Result<std::string> err = run(c.entry, deep.tokens());
    ASSERT_FALSE(err.ok());
    EXPECT_EQ(err.error().message(), "nesting too deep");
  }
  // Streams from the bridge are not bounded by the lexer's own nesting limit.
  TokenStream nested = {TokenTree::ident("u8")};
  // Each round wraps the stream in one more pair of parentheses, so the loop ends with 1000 groups
  // around `u8`.
  for (int i = 0; i < 1000; ++i) {
    TokenStream outer;
    outer.push_back(TokenTree::group(Delimiter::Parenthesis, std::move(nested)));
    // Gives `nested` a defined content again after it was moved from in the line above.
    nested = std::move(outer);
  }
  Result<Type> deep_type = parse_type(nested);
  ASSERT_FALSE(deep_type.ok());
  EXPECT_EQ(deep_type.error().message(), "nesting too deep");
  // The same tokens read as an expression, where parentheses go through other code than in a type.
  Result<Expr> deep_expr = parse_expr(nested);
  ASSERT_FALSE(deep_expr.ok());
  EXPECT_EQ(deep_expr.error().message(), "nesting too deep");
  TokenStream meta;
  // Builds `a(a(...a()...))` from the inside out. The first round starts with an empty stream, so
  // the innermost list is empty.
  for (int i = 0; i < 1000; ++i) {
    TokenStream outer{TokenTree::ident("a")};
    outer.push_back(TokenTree::group(Delimiter::Parenthesis, std::move(meta)));
    meta = std::move(outer);
  }
  // Adds `#[...]` around it, as the `meta` entry expects a whole attribute.
  TokenStream attr{TokenTree::punct('#'), TokenTree::group(Delimiter::Bracket, std::move(meta))};
  Result<std::string> deep_meta = run("meta", attr);
  ASSERT_FALSE(deep_meta.ok());
  EXPECT_EQ(deep_meta.error().message(), "nesting too deep");
  // Operator and postfix chains build left-nested trees as deep as they are long.
  for (std::string link : {" + 1", " as u8", ".f", "[0]", "()", " * -1"}) {
    SCOPED_TRACE(link);
    // A chain of 100 links must stay within the limit, so ordinary long expressions are not
    // refused.
    EXPECT_TRUE(parse_expr(lex_spanned("1" + repeat(link, 100))).ok());
    // The tree is as deep as the chain is long even though the tokens are flat: `1 + 1 + 1` is `(+
    // (+ 1 1) 1)`. Code that walks the result, like the renderer here, recurses once per level, so
    // the depth has to be bounded while parsing.
    Result<Expr> long_chain = parse_expr(lex_spanned("1" + repeat(link, 5000)));
    ASSERT_FALSE(long_chain.ok());
    EXPECT_EQ(long_chain.error().message(), "nesting too deep");
  }
  // Lists are flat however long.
  EXPECT_TRUE(parse_where_clause(lex_spanned("where T: A" + repeat(" + A", 5000))).ok());
  // Ends in a trailing comma, so this is one tuple of 5000 elements and one level deep.
  EXPECT_TRUE(parse_type(lex_spanned("(" + repeat("u8, ", 5000) + ")")).ok());
  // 5001 segments side by side in one path.
  EXPECT_TRUE(parse_path(lex_spanned("a" + repeat("::a", 5000))).ok());
  // Each variant has a small expression of its own. This shows that the depth used by one
  // discriminant is given back before the next. The equal names do not matter, as the parser does
  // not compare them.
  EXPECT_TRUE(parse_derive_input(lex_spanned("enum E {" + repeat("A = 1 + 2, ", 5000) + "}")).ok());
}

}  // namespace
}  // namespace wexel::syntax
