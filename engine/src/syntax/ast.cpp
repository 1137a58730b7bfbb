// Small queries on syntax nodes that several modules share.
#include "syntax/ast.h"

#include <type_traits>

namespace wexel::syntax {

namespace {

// The one identifier of a path written as a bare name: no leading `::`, a single segment and
// no generic arguments.
const Ident* single_ident(const Path& path) {
  if (path.leading_colon || path.segments.size() != 1) return nullptr;
  const PathSegment& segment = path.segments.items.front();
  if (!segment.arguments.is_none()) return nullptr;
  return &segment.ident;
}

}  // namespace

bool Path::is_ident(std::string_view name) const {
  // A raw identifier `r#name` is written to escape a keyword; it is not the word itself.
  const Ident* ident = single_ident(*this);
  return ident != nullptr && !ident->raw && ident->text == name;
}

const Ident* Path::get_ident() const { return single_ident(*this); }

const Path& Meta::path() const {
  return visit(
      [](const auto& meta) -> const Path& {
        using T = std::decay_t<decltype(meta)>;
        if constexpr (std::is_same_v<T, Path>) {
          return meta;
        } else {
          return meta.path;
        }
      },
      value);
}

// The special functions of every `NodeVariant`, instantiated here once.
namespace {
template <class X>
void destroy_one(X& value) noexcept {
  value.~X();
}
}  // namespace

template <class... T>
NodeVariant<T...>::NodeVariant() : index_(0) {
  ::new (static_cast<void*>(storage_)) Alt<0>();
}
template <class... T>
NodeVariant<T...>::NodeVariant(const NodeVariant& other) : index_(other.index_) {
  copy_from_(other, std::index_sequence_for<T...>{});
}
template <class... T>
NodeVariant<T...>::NodeVariant(NodeVariant&& other) noexcept : index_(other.index_) {
  move_from_(other, std::index_sequence_for<T...>{});
}
// Copy assignment copies first and then moves, so a throwing copy leaves the target as it was.
template <class... T>
NodeVariant<T...>& NodeVariant<T...>::operator=(const NodeVariant& other) {
  if (this != &other) *this = NodeVariant(other);
  return *this;
}
template <class... T>
NodeVariant<T...>& NodeVariant<T...>::operator=(NodeVariant&& other) noexcept {
  if (this != &other) {
    destroy_();
    index_ = other.index_;
    move_from_(other, std::index_sequence_for<T...>{});
  }
  return *this;
}
template <class... T>
NodeVariant<T...>::~NodeVariant() {
  destroy_();
}

template <class... T>
template <size_t... I>
void NodeVariant<T...>::copy_from_(const NodeVariant& other, std::index_sequence<I...>) {
  (void)((index_ == I &&
          (::new (static_cast<void*>(storage_)) Alt<I>(other.template unchecked<I>()), true)) ||
         ...);
}
// Moving leaves `other` holding its alternative in the moved-from state, as a move does.
template <class... T>
template <size_t... I>
void NodeVariant<T...>::move_from_(NodeVariant& other, std::index_sequence<I...>) noexcept {
  static_assert((std::is_nothrow_move_constructible_v<T> && ...));
  (void)((index_ == I &&
          (::new (static_cast<void*>(storage_)) Alt<I>(std::move(other.template unchecked<I>())),
           true)) ||
         ...);
}
template <class... T>
template <size_t... I>
void NodeVariant<T...>::destroy_(std::index_sequence<I...>) noexcept {
  (void)((index_ == I && (destroy_one(unchecked<I>()), true)) || ...);
}
template <class... T>
void NodeVariant<T...>::destroy_() noexcept {
  destroy_(std::index_sequence_for<T...>{});
}

template class NodeVariant<Lifetime, Box<Type>, Box<Expr>, Box<AssocType>, Box<AssocConst>,
                           Box<Constraint>>;
template class NodeVariant<Empty, AngleBracketedGenericArguments,
                           ParenthesizedGenericArguments>;
template class NodeVariant<ExprPath, ExprLit, ExprBinary, ExprUnary, ExprCall, ExprCast, ExprField,
                           ExprIndex, ExprParen, ExprVerbatim>;
template class NodeVariant<TraitBound, Lifetime, TokenStream>;
template class NodeVariant<TypeVerbatim, TypeArray, TypeBareFn, TypeGroup, TypeImplTrait, TypeInfer,
                           TypeMacro, TypeNever, TypeParen, TypePath, TypePtr, TypeReference,
                           TypeSlice, TypeTraitObject, TypeTuple>;
template class NodeVariant<Box<Meta>, Lit>;
template class NodeVariant<Path, MetaList, MetaNameValue>;
template class NodeVariant<LifetimeParam, TypeParam, ConstParam>;
template class NodeVariant<PredicateLifetime, PredicateType>;
template class NodeVariant<DataStruct, DataEnum, DataUnion>;

}  // namespace wexel::syntax
