/*
 * Replaces `Self` in a parsed item by mutating its tree in place. The self type is captured as
 * tokens first; the walk then goes through the generics and the data, and each hit parses those
 * tokens again with the span of the `Self` it replaces. Types, paths and expressions call each
 * other recursively: the plain visit methods may rewrite the node itself, then pass it to their
 * `_impl` partner for its parts. The nesting count in the visitor is shared by all of them through
 * scoped guards.
 */
#include "internals/receiver.h"

#include <string>
#include <type_traits>

#include "fault.h"
#include "internals/respan.h"
#include "nesting.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace wexel::internals {

namespace {

using namespace syntax;

// The parser nests types at most `kMaxNesting` levels deep, and each level costs this walk a
// few frames; anything deeper than eight times that was not built by the parser.
constexpr int MAX_WALK_DEPTH = 8 * static_cast<int>(kMaxNesting);

// Inherits the call operator of each lambda, so overload resolution picks the one that takes the
// node's type.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Looks at the first segment alone: `Self` and `Self::Item` match, `m::Self` does not. The empty
// test must come before `front()`.
bool starts_with_self(const Path& path) {
  if (path.segments.empty()) return false;
  const Ident& first = path.segments.items.front().ident;
  return !first.raw && first.text == "Self";
}

}  // namespace

// Counts one level of the walk for as long as it lives.
class ReceiverDepth {
 public:
  // Counts before comparing, so exactly MAX_WALK_DEPTH guards may be open at once and the next one
  // fails the check.
  explicit ReceiverDepth(ReplaceReceiver& r) : r_(r) {
    WEXEL_CHECK(++r_.depth_ <= MAX_WALK_DEPTH, "Self replacement: type nested too deeply");
  }
  // Lowering the count on exit makes it measure the current nesting, not the number of nodes seen;
  // siblings do not add up.
  ~ReceiverDepth() { --r_.depth_; }
  // A copy would lower the count twice for one increment.
  ReceiverDepth(const ReceiverDepth&) = delete;
  ReceiverDepth& operator=(const ReceiverDepth&) = delete;

 private:
  ReplaceReceiver& r_;
};

// The self type's tokens are complete before either walk starts, because the first walk changes
// the same generics they are taken from.
void replace_receiver(DeriveInput& input) {
  TokenStream self_ty;
  to_tokens(input.ident, self_ty);
  extend(self_ty, type_generics(input.generics));
  ReplaceReceiver visitor(std::move(self_ty));
  visitor.visit_generics_mut(input.generics);
  visitor.visit_data_mut(input.data);
}

// Parsing anew for each hit gives every place its own tree, which can be moved in without sharing
// nodes. The tokens come from the item's own name and parameters, so a failed parse is an internal
// fault and not a user error to report.
TypePath ReplaceReceiver::self_ty(Span span) const {
  Result<Type> parsed = parse_type(respan(self_ty_tokens_, span));
  WEXEL_CHECK(parsed.ok(), "Self replacement: the self type does not parse");
  auto* path = syntax::get_if<TypePath>(&parsed->value);
  WEXEL_CHECK(path != nullptr, "Self replacement: the self type is not a type path");
  return std::move(*path);
}

void ReplaceReceiver::self_to_qself(Option<QSelf>& qself, Path& path) const {
  if (qself || !starts_with_self(path)) return;
  // Past this branch the path has at least two segments, so a first separator exists to be moved
  // below.
  if (path.segments.size() == 1) {
    self_to_expr_path(path);
    return;
  }
  // Copied out now, since the segment that holds it is erased below.
  const Span span = path.segments.items.front().ident.span;
  QSelf q;
  q.lt = span;
  q.ty = Type{self_ty(span)};
  q.position = 0;
  q.gt = span;
  qself = std::move(q);
  // The `::` after `Self` now follows the `>`: it becomes the leading `::` of what remains.
  path.leading_colon = path.segments.seps.front();
  // Segment and separator go together to keep the two lists in step: `Self::A::B` has three
  // segments and two separators; `A::B` is left with two and one, behind `<S<T>>::`.
  path.segments.items.erase(path.segments.items.begin());
  path.segments.seps.erase(path.segments.seps.begin());
}

// Overwrites the whole path, so a caller must pass exactly one segment; later ones would be lost.
void ReplaceReceiver::self_to_expr_path(Path& path) const {
  const Span span = path.segments.items.front().ident.span;
  path = self_ty(span).path;
  for (PathSegment& segment : path.segments) {
    if (auto* args = syntax::get_if<AngleBracketedGenericArguments>(&segment.arguments.value)) {
      // In an expression, `S<T>` would read `<` as less-than. The added `::` borrows the location
      // of the `<`.
      if (!args->colon2) args->colon2 = args->lt;
    }
  }
}

void ReplaceReceiver::visit_generics_mut(Generics& generics) {
  for (GenericParam& param : generics.params) {
    if (auto* type_param = syntax::get_if<TypeParam>(&param.value)) {
      for (TypeParamBound& bound : type_param->bounds) visit_type_param_bound_mut(bound);
    }
  }
  if (!generics.where_clause) return;
  for (WherePredicate& predicate : generics.where_clause->predicates) {
    // Both sides are walked: `Self: Tr<Self>` becomes `S<T>: Tr<S<T>>`. Lifetime predicates hold
    // no types and are passed over.
    if (auto* p = syntax::get_if<PredicateType>(&predicate.value)) {
      visit_type_mut(p->bounded_ty);
      for (TypeParamBound& bound : p->bounds) visit_type_param_bound_mut(bound);
    }
  }
}

void ReplaceReceiver::visit_data_mut(Data& data) {
  if (auto* s = syntax::get_if<DataStruct>(&data.value)) {
    for (Field& field : s->fields.fields) visit_type_mut(field.ty);
  } else if (auto* e = syntax::get_if<DataEnum>(&data.value)) {
    for (Variant& variant : e->variants)
      for (Field& field : variant.fields.fields) visit_type_mut(field.ty);
  }
}

// A lone `Self` is handled before the descent, so in type position it becomes plain `S<T>`,
// without the turbofish that self_to_expr_path adds.
void ReplaceReceiver::visit_type_mut(Type& ty) {
  if (auto* path = syntax::get_if<TypePath>(&ty.value)) {
    if (!path->qself && path->path.is_ident("Self")) {
      // The span must be copied before the assignment, which destroys the path it is read from.
      const Span span = path->path.segments.items.front().ident.span;
      ty.value = self_ty(span);
      return;
    }
  }
  visit_type_mut_impl(ty);
}

// Children go back through visit_type_mut, not this method, so that a child that is itself `Self`
// gets replaced.
void ReplaceReceiver::visit_type_mut_impl(Type& ty) {
  ReceiverDepth guard(*this);
  syntax::visit(Overload{
                 [&](TypeArray& t) {
                   visit_type_mut(*t.elem);
                   // The length is an expression: `[u8; Self::LEN]` becomes `[u8; <S<T>>::LEN]`.
                   visit_expr_mut(*t.len);
                 },
                 [&](TypeBareFn& t) {
                   for (BareFnArg& arg : t.inputs) visit_type_mut(*arg.ty);
                   visit_return_type_mut(t.output);
                 },
                 [&](TypeGroup& t) { visit_type_mut(*t.elem); },
                 [&](TypeImplTrait& t) {
                   for (TypeParamBound& bound : t.bounds) visit_type_param_bound_mut(bound);
                 },
                 [&](TypeMacro& t) { visit_macro_mut(t.mac); },
                 [&](TypeParen& t) { visit_type_mut(*t.elem); },
                 [&](TypePath& t) { visit_type_path_mut(t); },
                 [&](TypePtr& t) { visit_type_mut(*t.elem); },
                 [&](TypeReference& t) { visit_type_mut(*t.elem); },
                 [&](TypeSlice& t) { visit_type_mut(*t.elem); },
                 [&](TypeTraitObject& t) {
                   for (TypeParamBound& bound : t.bounds) visit_type_param_bound_mut(bound);
                 },
                 [&](TypeTuple& t) {
                   for (Type& elem : t.elems) visit_type_mut(elem);
                 },
                 // `_`, `!` and unparsed tokens hold no types.
                 [](TypeInfer&) {},
                 [](TypeNever&) {},
                 [](TypeVerbatim&) {},
             },
             ty.value);
}

void ReplaceReceiver::visit_type_path_mut(TypePath& ty) {
  if (!ty.qself) self_to_qself(ty.qself, ty.path);
  visit_type_path_mut_impl(ty);
}

void ReplaceReceiver::visit_type_path_mut_impl(TypePath& ty) {
  // Needed for a qualified path the user wrote: `<Self as Tr>::Out` becomes `<S<T> as Tr>::Out`.
  // After self_to_qself it merely walks the inserted type.
  if (ty.qself) visit_type_mut(*ty.qself->ty);
  visit_path_mut(ty.path);
}

void ReplaceReceiver::visit_expr_path_mut(ExprPath& expr) {
  if (!expr.qself) self_to_qself(expr.qself, expr.path);
  visit_expr_path_mut_impl(expr);
}

void ReplaceReceiver::visit_expr_path_mut_impl(ExprPath& expr) {
  if (expr.qself) visit_type_mut(*expr.qself->ty);
  visit_path_mut(expr.path);
}

// Segment names stay as they are; the arguments of every segment are walked, as in `Vec<Self>`.
void ReplaceReceiver::visit_path_mut(Path& path) {
  for (PathSegment& segment : path.segments) visit_path_arguments_mut(segment.arguments);
}

void ReplaceReceiver::visit_path_arguments_mut(PathArguments& arguments) {
  // Arguments count as a level besides the type that holds them: `Vec<Vec<Self>>` reaches depth 4,
  // two for each `Vec`, while the replaced `Self` adds none.
  ReceiverDepth guard(*this);
  if (auto* angle = syntax::get_if<AngleBracketedGenericArguments>(&arguments.value)) {
    for (GenericArgument& arg : angle->args) {
      if (auto* ty = syntax::get_if<Box<Type>>(&arg.value)) {
        visit_type_mut(**ty);
      } else if (auto* assoc = syntax::get_if<Box<AssocType>>(&arg.value)) {
        // In `Item = Self` only the type on the right is rewritten.
        visit_type_mut(*(*assoc)->ty);
      }
      // Lifetimes, const arguments and `Item: Bound` constraints keep what they say.
    }
  } else if (auto* paren = syntax::get_if<ParenthesizedGenericArguments>(&arguments.value)) {
    for (Type& input : paren->inputs) visit_type_mut(input);
    visit_return_type_mut(paren->output);
  }
}

void ReplaceReceiver::visit_return_type_mut(ReturnType& output) {
  // Without a written return type there is nothing to walk.
  if (output.ty) visit_type_mut(**output.ty);
}

void ReplaceReceiver::visit_type_param_bound_mut(TypeParamBound& bound) {
  // Only the arguments of a trait bound's path: its first segment names a trait, not a type.
  if (auto* trait = syntax::get_if<TraitBound>(&bound.value)) visit_path_mut(trait->path);
}

// Entered from array lengths. A cast leads back into types, so both kinds of node share one depth
// limit.
void ReplaceReceiver::visit_expr_mut(Expr& expr) {
  ReceiverDepth guard(*this);
  syntax::visit(Overload{
                 [&](ExprBinary& e) {
                   visit_expr_mut(*e.left);
                   visit_expr_mut(*e.right);
                 },
                 [&](ExprCall& e) {
                   visit_expr_mut(*e.func);
                   for (Expr& arg : e.args) visit_expr_mut(arg);
                 },
                 [&](ExprCast& e) {
                   visit_expr_mut(*e.expr);
                   visit_type_mut(*e.ty);
                 },
                 [&](ExprField& e) { visit_expr_mut(*e.base); },
                 [&](ExprIndex& e) {
                   visit_expr_mut(*e.expr);
                   visit_expr_mut(*e.index);
                 },
                 [&](ExprParen& e) { visit_expr_mut(*e.expr); },
                 [&](ExprPath& e) { visit_expr_path_mut(e); },
                 [&](ExprUnary& e) { visit_expr_mut(*e.expr); },
                 // Literals, and blocks, macro calls and the rest kept as tokens.
                 [](ExprLit&) {},
                 [](ExprVerbatim&) {},
             },
             expr.value);
}

void ReplaceReceiver::visit_macro_mut(Macro& /*mac*/) {}

}  // namespace wexel::internals
