// Internals shared by the parser's translation units (parse_*.cpp): the parser state with its
// nesting-depth counter, the error-propagation macros and the productions each file offers the
// others. Not part of the syntax layer's interface; include parse.h instead.
//
// Every production takes the parser state and the cursor it reads from. A production that
// fails leaves the cursor wherever it stopped; callers that backtrack save and restore the
// position themselves.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nesting.h"
#include "option.h"
#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/parse.h"

// `WEXEL_PARSE_TRY(lhs, expr)`: evaluates `expr` (a `Result`), returns its error from the
// enclosing function on failure, else assigns or declares `lhs` with the value.
#define WEXEL_PARSE_CAT2(a, b) a##b
#define WEXEL_PARSE_CAT(a, b) WEXEL_PARSE_CAT2(a, b)
#define WEXEL_PARSE_TRY_IMPL(tmp, lhs, expr)    \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp.error()); \
  lhs = std::move(tmp.value())
#define WEXEL_PARSE_TRY(lhs, expr) \
  WEXEL_PARSE_TRY_IMPL(WEXEL_PARSE_CAT(parse_try_, __LINE__), lhs, expr)

// Productions on the recursive path (type -> path -> generic argument -> type, expression ->
// operand -> expression) keep their frames small: a branch with sizeable temporaries lives in
// a helper of its own that the compiler must not merge back into the recursive caller.
#define WEXEL_PARSE_COLD [[gnu::noinline]]

namespace wexel::syntax::parse_detail {

// The parser state. Beyond `kMaxNesting` (nesting.h) nested types, expressions, bounds or meta
// lists the parser gives up with "nesting too deep" instead of risking the stack. Input enters
// with its groups already bounded by that limit; the parser still counts, because what it
// builds also nests without groups (`Box<Box<u8>>`, `&&u8`, left-nested operator chains).
struct Parser {
  int depth = 0;
  // Set once the depth limit was hit: the places that fall back to verbatim tokens after a
  // failed parse must pass this error on instead.
  bool overflowed = false;
};

// Counts nesting levels (one unless told otherwise) for as long as it lives. `bump` adds a
// level: a left-nested chain such as `a + b + c` or `a.b.c` builds a tree as deep as it is
// long, so each link counts like a nested level.
class DepthGuard {
 public:
  explicit DepthGuard(Parser& p, int levels = 1) : p_(p), levels_(levels) { p_.depth += levels_; }
  ~DepthGuard() { p_.depth -= levels_; }
  bool bump() {
    ++levels_;
    ++p_.depth;
    return exceeded();
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool exceeded() const {
    if (p_.depth > static_cast<int>(kMaxNesting)) p_.overflowed = true;
    return p_.overflowed;
  }

 private:
  Parser& p_;
  int levels_;
};

Error too_deep(const ParseStream& s);

// ---- Token-level helpers (parse.cpp) --------------------------------------------------------

// The punct `c` standing alone as an operator: not the first character of a longer joint
// operator such as `::`, `==`, `=>`, `->`, `+=`, `..`.
bool peek_single(const ParseStream& s, char c, size_t ahead = 0);
// The next token is the (non-raw) identifier `kw`.
bool peek_keyword(const ParseStream& s, std::string_view kw, size_t ahead = 0);
// The tokens [from, to) of the stream the cursor reads; the cursor is left where it was.
TokenStream slice(ParseStream& s, size_t from, size_t to);
// "unexpected token" at the next token unless the cursor is at the end.
Result<bool> expect_end(const ParseStream& s);
// A single-character punct `c` (not part of a longer operator); else "expected `c`".
Result<Span> expect_single(ParseStream& s, char c);

// `self`, `Self`, `super`, `crate`: keywords that may still name a path segment.
bool is_path_keyword(std::string_view ident);

// `'name` (the name may be a keyword: `'static`).
Result<Lifetime> parse_lifetime(ParseStream& s);

// OuterAttribute* : `#` `[` AttrPath AttrArgs `]`
Result<std::vector<Attribute>> parse_outer_attrs(Parser& p, ParseStream& s);

// ---- Paths, generic arguments and bounds (parse_path.cpp) -----------------------------------

enum class PathStyle : uint8_t {
  // Module-style, any identifier (keywords too), no arguments: attribute and meta paths.
  Mod,
  // Type position: `a::b<T>`, `Vec::<T>`, `Fn(A) -> B`.
  Type,
  // Expression position: arguments only with turbofish `f::<T>`.
  Expr,
};

Result<Path> parse_path(Parser& p, ParseStream& s, PathStyle style);
// `<` ... `>` once `<` is next; `colon2` is the turbofish `::` already consumed, if any.
Result<AngleBracketedGenericArguments> parse_angle_args(Parser& p, ParseStream& s,
                                                        Option<Span> colon2);
// QSelf `::` segments: `<T as Trait>::A::B` or `<T>::A` once `<` is next.
Result<std::pair<QSelf, Path>> parse_qpath(Parser& p, ParseStream& s, PathStyle style);
// `for` `<` Lifetime,* `>`
Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& s);
// A token that can begin a TypeParamBound.
bool peek_bound_start(const ParseStream& s);
Result<TypeParamBound> parse_bound(Parser& p, ParseStream& s);
// Bound (`+` Bound)* `+`? ; with `allow_empty` no bound at all is accepted; without
// `allow_plus` exactly one bound.
Result<Punctuated<TypeParamBound>> parse_bounds(Parser& p, ParseStream& s, bool allow_empty,
                                                bool allow_plus);
// Lifetime (`+` Lifetime)* `+`?, possibly empty: the bounds of a lifetime.
Result<Punctuated<Lifetime>> parse_lifetime_bounds(ParseStream& s);

// ---- Types (parse_type.cpp) -----------------------------------------------------------------

struct TypeCtx {
  // `+` may continue `dyn A + B` / `impl A + B` at this level.
  bool allow_plus = true;
  // A path followed by `+` is a trait object without `dyn` (`Box<Trait + Send>`).
  bool allow_bare = false;
};
inline constexpr TypeCtx kNoBounds{.allow_plus = false, .allow_bare = false};
inline constexpr TypeCtx kFullType{.allow_plus = true, .allow_bare = false};
inline constexpr TypeCtx kBoundsContext{.allow_plus = true, .allow_bare = true};

// Some segment of the path has generic arguments.
inline bool has_arguments(const Path& path) {
  for (const PathSegment& seg : path.segments) {
    if (!seg.arguments.is_none()) return true;
  }
  return false;
}

inline bool peek_group(const ParseStream& s, Delimiter d, size_t ahead = 0) {
  const TokenTree* t = s.peek(ahead);
  return t && t->is_group(d);
}

Result<Type> parse_type(Parser& p, ParseStream& s, TypeCtx ctx);

// ---- Expressions (parse_expr.cpp) -----------------------------------------------------------

Result<Expr> parse_expr(Parser& p, ParseStream& s);
// A const generic argument or const parameter default: a literal, `-` literal, `true`/`false`
// or a block; with `allow_path` also a path.
bool peek_const_arg(const ParseStream& s);
Result<Expr> parse_const_arg(Parser& p, ParseStream& s, bool allow_path);
// An expression that ends where the enclosing list goes on: parsed when it can be, else its
// tokens up to the next top-level `,` (or the end) verbatim.
Result<Expr> parse_embedded_expr(Parser& p, ParseStream& s);

// ---- Items (parse_item.cpp) -----------------------------------------------------------------

Result<Generics> parse_generics(Parser& p, ParseStream& s);
Result<WhereClause> parse_where_clause(Parser& p, ParseStream& s);
Result<Visibility> parse_visibility(Parser& p, ParseStream& s);
Result<DeriveInput> parse_derive_input(Parser& p, ParseStream& s);

}  // namespace wexel::syntax::parse_detail
