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
  return std::visit(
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
template <class... T>
NodeVariant<T...>::NodeVariant() = default;
template <class... T>
NodeVariant<T...>::NodeVariant(const NodeVariant&) = default;
// The variant's own move does not throw either; that is what the `noexcept` promises.
template <class... T>
NodeVariant<T...>::NodeVariant(NodeVariant&& other) noexcept
    : std::variant<T...>(std::move(other)) {
  static_assert(std::is_nothrow_move_constructible_v<std::variant<T...>>);
}
// Assignment is built from copying, moving and destroying: the variant's own assignments
// expand to a case for every pair of alternatives.
template <class... T>
NodeVariant<T...>& NodeVariant<T...>::operator=(const NodeVariant& other) {
  if (this != &other) *this = NodeVariant(other);
  return *this;
}
template <class... T>
NodeVariant<T...>& NodeVariant<T...>::operator=(NodeVariant&& other) noexcept {
  if (this != &other) {
    this->~NodeVariant();
    ::new (static_cast<void*>(this)) NodeVariant(std::move(other));
  }
  return *this;
}
template <class... T>
NodeVariant<T...>::~NodeVariant() = default;

template class NodeVariant<Lifetime, Box<Type>, Box<Expr>, Box<AssocType>, Box<AssocConst>,
                           Box<Constraint>>;
template class NodeVariant<std::monostate, AngleBracketedGenericArguments,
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
