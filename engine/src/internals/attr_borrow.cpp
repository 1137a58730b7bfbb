/*
 * Answers two questions about a field's type from its syntax alone: whether it has a shape that is
 * borrowed implicitly, and which lifetimes it names. The shape tests look through `ungroup` and
 * nest by taking a `TypeTest` for the inner type, so `Option<&str>` is one test handed to another.
 * The lifetime walk is a recursion between `collect`, `collect_path` and `collect_tokens`, which
 * share one output set and pass a depth count down. No names are resolved, so an alias of `str` is
 * not recognised, while a user type spelled `str` is.
 */
#include "internals/attr_borrow.h"

#include "internals/respan.h"
#include "nesting.h"

namespace wexel::internals::attr {

using syntax::Type;

namespace {

// Types reach here from the parser, which bounds their nesting; macro arguments are plain
// token trees, bounded by the entry's depth check (both by `kMaxNesting`). This guard, at
// twice that, keeps the walks safe even for models built some other way.
constexpr int kMaxDepth = 2 * static_cast<int>(kMaxNesting);

// Compares only the last segment, so `Cow<'a, str>` and `std::borrow::Cow<'a, str>` both match
// "Cow". Null also covers a matching name without angle brackets, such as a bare `Option`.
const syntax::AngleBracketedGenericArguments* last_segment_args(const Type& ty,
                                                                std::string_view name) {
  const auto* path = syntax::get_if<syntax::TypePath>(&ungroup(ty).value);
  if (path == nullptr || path->path.segments.empty()) return nullptr;
  const syntax::PathSegment& seg = path->path.segments.items.back();
  if (seg.ident.raw || seg.ident.text != name) return nullptr;
  return syntax::get_if<syntax::AngleBracketedGenericArguments>(&seg.arguments.value);
}

// Null when the argument is something other than a type, for example a lifetime or an associated
// type binding.
const Type* type_arg(const syntax::GenericArgument& arg) {
  const auto* ty = syntax::get_if<syntax::Box<Type>>(&arg.value);
  return ty ? ty->get() : nullptr;
}

void collect(const Type& ty, Lifetimes& out, int depth);

void collect_tokens(const syntax::TokenStream& tokens, Lifetimes& out, int depth) {
  // Anything nested deeper is left out without an error, so the set may then be incomplete.
  if (depth > kMaxDepth) return;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const syntax::TokenTree& tt = tokens[i];
    if (tt.is_group()) {
      collect_tokens(tt.stream(), out, depth + 1);
    } else if (tt.is_punct('\'') && tt.spacing == syntax::Spacing::Joint && i + 1 < tokens.size() &&
               tokens[i + 1].is_ident()) {
      // A lifetime in raw tokens is a joint `'` followed by an identifier. In `&'a str` the quote
      // at index 1 pairs with `a` at index 2; the extra increment then resumes the scan at `str`.
      const syntax::TokenTree& name = tokens[i + 1];
      out.insert(syntax::Lifetime{tt.span, syntax::Ident{std::string(name.text()), name.raw, name.span}});
      ++i;
    }
  }
}

// Visits the self type and every segment, not just the last: `<&'a T as Tr<'b>>::Out` yields both
// `'a` and `'b`. Parenthesized arguments, as in `Fn(&'a T)`, are skipped.
void collect_path(const Option<syntax::QSelf>& qself, const syntax::Path& path,
                  Lifetimes& out, int depth) {
  if (qself) collect(*qself->ty, out, depth + 1);
  for (const syntax::PathSegment& seg : path.segments) {
    const auto* args = syntax::get_if<syntax::AngleBracketedGenericArguments>(&seg.arguments.value);
    if (args == nullptr) continue;
    for (const syntax::GenericArgument& arg : args->args) {
      if (const auto* lifetime = syntax::get_if<syntax::Lifetime>(&arg.value)) {
        out.insert(*lifetime);
      } else if (const Type* t = type_arg(arg)) {
        collect(*t, out, depth + 1);
      } else if (const auto* binding = syntax::get_if<syntax::Box<syntax::AssocType>>(&arg.value)) {
        collect(*(*binding)->ty, out, depth + 1);
      }
    }
  }
}

// For `&'a [Cow<'b, str>]` the reference adds `'a`, then the slice leads to the path, which adds
// `'b`. An elided lifetime, as in `&str`, adds nothing.
void collect(const Type& ty, Lifetimes& out, int depth) {
  if (depth > kMaxDepth) return;
  syntax::visit(
      [&](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, syntax::TypeSlice> ||
                      std::is_same_v<T, syntax::TypeArray> || std::is_same_v<T, syntax::TypePtr> ||
                      std::is_same_v<T, syntax::TypeParen> ||
                      std::is_same_v<T, syntax::TypeGroup>) {
          collect(*t.elem, out, depth + 1);
        } else if constexpr (std::is_same_v<T, syntax::TypeReference>) {
          if (t.lifetime) out.insert(*t.lifetime);
          collect(*t.elem, out, depth + 1);
        } else if constexpr (std::is_same_v<T, syntax::TypeTuple>) {
          for (const Type& elem : t.elems) collect(elem, out, depth + 1);
        } else if constexpr (std::is_same_v<T, syntax::TypePath>) {
          // Depth is passed unchanged because `collect_path` adds one itself for each type it
          // enters.
          collect_path(t.qself, t.path, out, depth);
        } else if constexpr (std::is_same_v<T, syntax::TypeMacro>) {
          collect_tokens(t.mac.tokens, out, depth + 1);
        }
        // Function pointers, trait objects, `impl Trait`, `!`, `_` and unparsed types carry
        // no lifetime a field could borrow.
      },
      ty.value);
}

}  // namespace

bool is_primitive_path(const syntax::Path& path, std::string_view name) {
  return path.is_ident(name);
}

// A qualified self type is rejected, since the path after it would not name the primitive.
bool is_primitive_type(const Type& ty, std::string_view name) {
  const auto* path = syntax::get_if<syntax::TypePath>(&ungroup(ty).value);
  return path != nullptr && !path->qself && is_primitive_path(path->path, name);
}

bool is_str(const Type& ty) { return is_primitive_type(ty, "str"); }

bool is_slice_u8(const Type& ty) {
  const auto* slice = syntax::get_if<syntax::TypeSlice>(&ungroup(ty).value);
  return slice != nullptr && is_primitive_type(*slice->elem, "u8");
}

// `&mut` references fail whatever their element; a missing lifetime does not matter.
bool is_reference(const Type& ty, TypeTest elem) {
  const auto* reference = syntax::get_if<syntax::TypeReference>(&ungroup(ty).value);
  return reference != nullptr && !reference->mutability && elem(*reference->elem);
}

bool is_implicitly_borrowed_reference(const Type& ty) {
  return is_reference(ty, is_str) || is_reference(ty, is_slice_u8);
}

// `elem` sees the argument itself, so with a reference test `Option<Option<&str>>` fails.
bool is_option(const Type& ty, TypeTest elem) {
  const auto* args = last_segment_args(ty, "Option");
  if (args == nullptr || args->args.size() != 1) return false;
  const Type* arg = type_arg(args->args.items.front());
  return arg != nullptr && elem(*arg);
}

bool is_implicitly_borrowed(const Type& ty) {
  return is_implicitly_borrowed_reference(ty) || is_option(ty, is_implicitly_borrowed_reference);
}

// Needs the lifetime written out: `Cow<'a, str>` passes with `is_str`, but `Cow<str>` has one
// argument and fails.
bool is_cow(const Type& ty, TypeTest elem) {
  const auto* args = last_segment_args(ty, "Cow");
  if (args == nullptr || args->args.size() != 2) return false;
  if (!syntax::holds_alternative<syntax::Lifetime>(args->args.items[0].value)) return false;
  const Type* arg = type_arg(args->args.items[1]);
  return arg != nullptr && elem(*arg);
}

void collect_lifetimes(const Type& ty, Lifetimes& out) { collect(ty, out, 0); }

void collect_lifetimes_from_tokens(const syntax::TokenStream& tokens, Lifetimes& out) {
  collect_tokens(tokens, out, 0);
}

// An empty result is reported through `cx` here, so on `nullopt` the caller need not report it
// again. `'static` counts like any other lifetime.
Option<Lifetimes> borrowable_lifetimes(const Ctxt& cx, std::string_view name,
                                              const syntax::Field& field) {
  Lifetimes lifetimes;
  collect_lifetimes(field.ty, lifetimes);
  if (lifetimes.empty()) {
    cx.error_spanned_by(field, "field `" + std::string(name) + "` has no lifetimes to borrow");
    return std::nullopt;
  }
  return lifetimes;
}

}  // namespace wexel::internals::attr
