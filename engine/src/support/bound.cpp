/*
 * Computes the where clauses and parameter lists of generated impls by copying generics and
 * extending the copy. The core is `with_bound`: `FindTyParams` walks the types of the chosen
 * fields and collects the type parameters and associated paths they name, `higher_ranked_bounded`
 * lists the types to leave out, and one predicate is appended for each remaining type.
 * `inferred_bounded_types` runs the same path on stripped generics to learn only what inference
 * adds. Types are compared by their printed text, and collected paths are pointers into the
 * container's trees, so the container must stay alive and unchanged during a call.
 */
#include "support/bound.h"

#include <set>
#include <string>
#include <vector>

#include "fault.h"
#include "nesting.h"
#include "internals/respan.h"
#include "syntax/print.h"

namespace wexel::bound {

namespace {

using namespace syntax;

// Joins several lambdas into one visitor whose call operator is picked by the type of the visited
// alternative.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// Lets `Overload{...}` deduce its base classes from the lambdas passed to it.
template <class... F>
Overload(F...) -> Overload<F...>;

// Parsed trees nest at most `kMaxNesting` levels, each a few levels of this walk; deeper than
// eight times that means they were not built by the parser.
constexpr int MAX_WALK_DEPTH = 8 * static_cast<int>(kMaxNesting);

// The where clause is created on first use, so generics that gain no predicate keep none.
// `inferred_bounded_types` relies on that to detect an empty result.
void append_predicate(Generics& generics, WherePredicate predicate) {
  if (!generics.where_clause) generics.where_clause = WhereClause{};
  generics.where_clause->predicates.push(std::move(predicate));
}

WherePredicate predicate(Type bounded, const Path& bound) {
  PredicateType p;
  p.bounded_ty = std::move(bounded);
  p.bounds.push(TypeParamBound{TraitBound{std::nullopt, {}, std::nullopt, bound}});
  return WherePredicate{std::move(p)};
}

// A path of one segment without arguments. `type_of_item` uses it for const parameters too, as a
// lone name has the same form.
Type ident_type(const Ident& ident) {
  TypePath path;
  path.path.segments.push(PathSegment{ident, {}});
  return Type{std::move(path)};
}

// Which type parameters the walked field types name, and which whole field types are
// associated paths of a type parameter.
class FindTyParams {
 public:
  // Lifetime and const parameters are left out, so a name such as `N` in `Foo<N>` matches nothing
  // later and gets no bound.
  explicit FindTyParams(const Generics& generics) {
    for (const GenericParam& param : generics.params)
      if (const auto* t = syntax::get_if<TypeParam>(&param.value))
        type_param_idents_.insert(t->ident.text);
  }

  void visit_field(const Field& field) {
    // `T::Assoc` as the whole type: only here, never for types nested inside it.
    if (const auto* ty = syntax::get_if<TypePath>(&internals::ungroup(field.ty).value)) {
      const auto& segments = ty->path.segments;
      // For a parameter `T`, a field of type `T::Item` is recorded, while `Vec<T::Item>` is not,
      // as its path starts with `Vec`. The stored pointer refers to the field's own tree.
      if (segments.size() >= 2 && type_param_idents_.count(segments.items.front().ident.text))
        assoc_type_paths_.push_back(ty);
    }
    // This also runs for a recorded path, to reach types in its arguments. `T::Item` does not mark
    // `T` as used, because `visit_path` accepts only a single segment, so the bound lands on the
    // associated type alone.
    visit_type(field.ty);
  }

  bool used(const Ident& ident) const { return used_type_params_.count(ident.text) != 0; }
  const std::vector<const TypePath*>& assoc_type_paths() const { return assoc_type_paths_; }

 private:
  // Counts the current nesting, not the number of types seen: the destructor lowers the counter on
  // every exit from `visit_type`. It can't be copied, since a second destructor call would lower
  // the counter twice.
  class Depth {
   public:
    explicit Depth(int& depth) : depth_(depth) {
      WEXEL_CHECK(++depth_ <= MAX_WALK_DEPTH, "bound inference: type nested too deeply");
    }
    ~Depth() { --depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

   private:
    int& depth_;
  };

  void visit_type(const Type& ty) {
    Depth guard(depth_);
    syntax::visit(Overload{
                   [&](const TypeArray& t) { visit_type(*t.elem); },
                   [&](const TypeBareFn& t) {
                     // `fn(A) -> B` names both `A` and `B`; a missing return type is skipped.
                     for (const BareFnArg& arg : t.inputs) visit_type(*arg.ty);
                     if (t.output.ty) visit_type(**t.output.ty);
                   },
                   [&](const TypeGroup& t) { visit_type(*t.elem); },
                   [&](const TypeImplTrait& t) { visit_bounds(t.bounds); },
                   [&](const TypeParen& t) { visit_type(*t.elem); },
                   [&](const TypePath& t) {
                     // In `<T as Trait>::Out` the `T` is held by the qualified self type and not
                     // by the path, so it needs a visit of its own.
                     if (t.qself) visit_type(*t.qself->ty);
                     visit_path(t.path);
                   },
                   [&](const TypePtr& t) { visit_type(*t.elem); },
                   [&](const TypeReference& t) { visit_type(*t.elem); },
                   [&](const TypeSlice& t) { visit_type(*t.elem); },
                   [&](const TypeTraitObject& t) { visit_bounds(t.bounds); },
                   [&](const TypeTuple& t) {
                     for (const Type& elem : t.elems) visit_type(elem);
                   },
                   // A macro's tokens are not looked into; `_`, `!` and raw tokens name nothing.
                   [](const TypeMacro&) {},
                   [](const TypeInfer&) {},
                   [](const TypeNever&) {},
                   [](const TypeVerbatim&) {},
               },
               ty.value);
  }

  // Lifetime bounds name no type; only the paths of trait bounds are followed, so `dyn Trait<T>`
  // still reaches `T`.
  void visit_bounds(const Punctuated<TypeParamBound>& bounds) {
    for (const TypeParamBound& bound : bounds)
      if (const auto* trait = syntax::get_if<TraitBound>(&bound.value)) visit_path(trait->path);
  }

  void visit_path(const Path& path) {
    // A `PhantomData` holds no value of its arguments, so they need no bound.
    if (!path.segments.empty() && path.segments.items.back().ident.text == "PhantomData") return;
    // A bare parameter is one segment without a leading `::`. Requiring both keeps a longer path
    // from counting as a use merely because a parameter's name occurs in it.
    if (!path.leading_colon && path.segments.size() == 1) {
      const Ident& ident = path.segments.items.front().ident;
      if (type_param_idents_.count(ident.text)) used_type_params_.insert(ident.text);
    }
    // Arguments may sit on any segment, so each one is searched. For `Option<Vec<T>>` the walk
    // goes from `Option` to the type `Vec<T>`, then to its argument `T`, which the check above
    // records.
    for (const PathSegment& segment : path.segments) {
      syntax::visit(Overload{
                     [](const syntax::Empty&) {},
                     [&](const AngleBracketedGenericArguments& args) {
                       // Both plain type arguments and bindings such as `Item = T` are followed.
                       // Other kinds of argument, lifetimes among them, are passed over.
                       for (const GenericArgument& arg : args.args) {
                         if (const auto* ty = syntax::get_if<Box<Type>>(&arg.value)) {
                           visit_type(**ty);
                         } else if (const auto* assoc = syntax::get_if<Box<AssocType>>(&arg.value)) {
                           visit_type(*(*assoc)->ty);
                         }
                       }
                     },
                     [&](const ParenthesizedGenericArguments& args) {
                       // The call form of a trait path, as in `Fn(A) -> B`, where inputs and
                       // output are types to search.
                       for (const Type& input : args.inputs) visit_type(input);
                       if (args.output.ty) visit_type(**args.output.ty);
                     },
                 },
                 segment.arguments.value);
    }
  }

  std::set<std::string> type_param_idents_;
  // A subset of `type_param_idents_`; being a set, it holds a parameter once however many fields
  // name it.
  std::set<std::string> used_type_params_;
  // In field order, with repeats kept: two fields of type `T::Item` give two entries.
  std::vector<const TypePath*> assoc_type_paths_;
  int depth_ = 0;
};

// The text of a type, for comparing bounded types.
std::string type_text(const Type& ty) { return syntax::to_string(syntax::tokens_of(ty)); }

// Whether `param_bound` is a higher-ranked bound (`for<'a> Trait<'a>`, or under a `for<'a>` of
// its predicate) of the trait `bound` names (their last segments are equal), or
// `DeserializeOwned` for `Deserialize`: the framework's name for `for<'de> Deserialize<'de>`.
bool is_higher_ranked_bound_of(const TypeParamBound& param_bound, bool predicate_ranked,
                               const Path& bound) {
  const auto* trait = syntax::get_if<TraitBound>(&param_bound.value);
  // A bound with a modifier, such as `?Sized`, relaxes a requirement and proves nothing, so it
  // can't stand in for the inferred bound.
  if (trait == nullptr || !trait->modifier.empty()) return false;
  if (trait->path.segments.empty() || bound.segments.empty()) return false;
  const std::string& name = trait->path.segments.items.back().ident.text;
  const std::string& wanted = bound.segments.items.back().ident.text;
  // This holds without a `for<...>` in sight, because the lifetime quantifier is inside the
  // definition of `DeserializeOwned`.
  if (wanted == "Deserialize" && name == "DeserializeOwned") return true;
  return (predicate_ranked || trait->lifetimes) && name == wanted;
}

// The texts of the types `generics` bounds with a higher-ranked bound of `bound`'s trait, in
// a type parameter's bounds or in the where clause. Such a bound already holds for every
// lifetime; the inferred `T: Deserialize<'de>` next to it would give the compiler two ways to
// prove `T: Deserialize<'de>` and leave it unable to choose (type annotations needed).
std::set<std::string> higher_ranked_bounded(const Generics& generics, const Path& bound) {
  std::set<std::string> out;
  for (const GenericParam& param : generics.params) {
    const auto* t = syntax::get_if<TypeParam>(&param.value);
    if (t == nullptr) continue;
    for (const TypeParamBound& b : t->bounds)
      if (is_higher_ranked_bound_of(b, false, bound)) out.insert(t->ident.text);
  }
  if (!generics.where_clause) return out;
  for (const WherePredicate& predicate : generics.where_clause->predicates) {
    const auto* p = syntax::get_if<PredicateType>(&predicate.value);
    if (p == nullptr) continue;
    for (const TypeParamBound& b : p->bounds) {
      // `for<'de> T: Deserialize<'de>` carries its lifetimes on the predicate, not on the bound,
      // so the predicate's own must be passed along.
      if (is_higher_ranked_bound_of(b, p->lifetimes.has_value(), bound)) {
        out.insert(type_text(p->bounded_ty));
        // One matching bound is enough to exclude the type.
        break;
      }
    }
  }
  return out;
}

}  // namespace

Generics without_defaults(const Generics& generics) {
  Generics out = generics;
  for (GenericParam& param : out.params) {
    if (auto* t = syntax::get_if<TypeParam>(&param.value)) {
      // The equals sign and the default go together, so `T = u8` becomes plain `T`. Rust does not
      // accept parameter defaults on an impl.
      t->eq.reset();
      t->default_.reset();
    }
  }
  return out;
}

Generics with_where_predicates(const Generics& generics, const attr::WherePredicates& predicates) {
  Generics out = generics;
  for (const WherePredicate& p : predicates) append_predicate(out, p);
  return out;
}

Generics with_where_predicates_from_fields(const ast::Container& cont, const Generics& generics,
                                           const FieldBounds& from_field) {
  Generics out = generics;
  for (const ast::Field* field : cont.data.all_fields()) {
    // A null result means the field has no predicates of its own and adds nothing.
    if (const attr::WherePredicates* predicates = from_field(field->attrs)) {
      for (const WherePredicate& p : *predicates) append_predicate(out, p);
    }
  }
  return out;
}

Generics with_where_predicates_from_variants(const ast::Container& cont, const Generics& generics,
                                             const VariantBounds& from_variant) {
  Generics out = generics;
  if (!cont.data.is_enum()) return out;
  for (const ast::Variant& variant : cont.data.variants) {
    if (const attr::WherePredicates* predicates = from_variant(variant.attrs)) {
      for (const WherePredicate& p : *predicates) append_predicate(out, p);
    }
  }
  return out;
}

// Works in three steps: collect what the filtered fields name, find the types that already have a
// higher-ranked bound, then append the rest. For `struct S<T, U> { a: Vec<T>, b: PhantomData<U> }`
// with both fields passing the filter, only `T` gets a predicate.
Generics with_bound(const ast::Container& cont, const Generics& generics, const FieldFilter& filter,
                    const Path& bound) {
  // Only type parameters get bounds: without any, no field type needs walking.
  bool has_type_param = false;
  for (const GenericParam& param : generics.params)
    has_type_param = has_type_param || syntax::holds_alternative<TypeParam>(param.value);
  if (!has_type_param) return generics;
  FindTyParams visitor(generics);
  if (cont.data.is_enum()) {
    for (const ast::Variant& variant : cont.data.variants)
      for (const ast::Field& field : variant.fields)
        if (filter(field.attrs, &variant.attrs)) visitor.visit_field(*field.original);
  } else {
    for (const ast::Field& field : cont.data.fields)
      if (filter(field.attrs, nullptr)) visitor.visit_field(*field.original);
  }

  // Taken from the incoming generics, so bounds added by earlier steps, such as `bound`
  // attributes, count here as well.
  const std::set<std::string> bounded = higher_ranked_bounded(generics, bound);
  Generics out = generics;
  // Going through the parameters rather than the visitor's set gives declaration order; the set is
  // sorted by name.
  for (const GenericParam& param : generics.params) {
    const auto* t = syntax::get_if<TypeParam>(&param.value);
    if (t != nullptr && visitor.used(t->ident) && bounded.count(t->ident.text) == 0)
      append_predicate(out, predicate(ident_type(t->ident), bound));
  }
  for (const TypePath* path : visitor.assoc_type_paths()) {
    // Copies the path, because the visitor only points into the container's tree and the predicate
    // needs a type it can own.
    Type assoc{*path};
    // The test for an empty set comes first so that the type is printed only when there is
    // something to compare it with.
    if (bounded.empty() || bounded.count(type_text(assoc)) == 0)
      append_predicate(out, predicate(std::move(assoc), bound));
  }
  return out;
}

// Each result points at a bound inside `generics`, so it is usable only while that object lives
// unchanged. Passing a temporary would leave the pointers dangling.
std::vector<LifetimeBound> lifetime_bounds_of(const Generics& generics, const Path& bound) {
  std::vector<LifetimeBound> out;
  if (bound.segments.empty()) return out;
  const std::string& wanted = bound.segments.items.back().ident.text;
  auto check = [&](const std::string& bounded, const TypeParamBound& b, bool ranked) {
    const auto* trait = syntax::get_if<TraitBound>(&b.value);
    // Higher-ranked bounds, whether ranked on the predicate or on the bound, hold for every
    // lifetime and so are not tied to a particular one.
    if (trait == nullptr || ranked || trait->lifetimes || !trait->modifier.empty()) return;
    if (trait->path.segments.empty()) return;
    const PathSegment& last = trait->path.segments.items.back();
    if (last.ident.text != wanted) return;
    const auto* args = syntax::get_if<AngleBracketedGenericArguments>(&last.arguments.value);
    if (args == nullptr) return;
    for (const GenericArgument& arg : args->args) {
      // The first lifetime argument settles it. Returning here leaves the lambda, so a bound with
      // several lifetimes is still recorded once.
      const auto* lifetime = syntax::get_if<Lifetime>(&arg.value);
      if (lifetime != nullptr) {
        out.push_back(LifetimeBound{bounded, trait});
        return;
      }
    }
  };
  for (const GenericParam& param : generics.params)
    if (const auto* t = syntax::get_if<TypeParam>(&param.value))
      for (const TypeParamBound& b : t->bounds) check(t->ident.text, b, false);
  if (generics.where_clause) {
    for (const WherePredicate& predicate : generics.where_clause->predicates) {
      const auto* p = syntax::get_if<PredicateType>(&predicate.value);
      if (p == nullptr) continue;
      // Printed once per predicate, as all its bounds share the same bounded type.
      const std::string bounded = type_text(p->bounded_ty);
      for (const TypeParamBound& b : p->bounds) check(bounded, b, p->lifetimes.has_value());
    }
  }
  return out;
}

std::vector<std::string> inferred_bounded_types(const ast::Container& cont,
                                                const Generics& generics,
                                                const FieldFilter& filter, const Path& bound) {
  Generics bare = generics;
  // The existing predicates must go, or they would be listed below as if inferred. Clearing the
  // parameters' bounds too leaves `higher_ranked_bounded` with nothing to find, so a `T:
  // DeserializeOwned` that normally suppresses the inferred bound does not hide `T` from this
  // list.
  bare.where_clause.reset();
  for (GenericParam& param : bare.params)
    if (auto* t = syntax::get_if<TypeParam>(&param.value)) t->bounds = {};
  const Generics inferred = with_bound(cont, bare, filter, bound);
  std::vector<std::string> out;
  // The copy started without a where clause, so its absence now means that nothing was inferred.
  if (!inferred.where_clause) return out;
  for (const WherePredicate& predicate : inferred.where_clause->predicates)
    if (const auto* p = syntax::get_if<PredicateType>(&predicate.value))
      out.push_back(type_text(p->bounded_ty));
  return out;
}

Generics with_self_bound(const ast::Container& cont, const Generics& generics, const Path& bound) {
  Generics out = generics;
  // The bounded type comes from the container's own generics, while `generics` only receives the
  // predicate.
  append_predicate(out, predicate(type_of_item(cont), bound));
  return out;
}

Generics with_lifetime_bound(const Generics& generics, std::string_view lifetime) {
  // The identifier stores the name without the apostrophe, so "'__a" becomes "__a". Text without
  // one is taken as it is, and empty text skips the test of its first character.
  if (!lifetime.empty() && lifetime.front() == '\'') lifetime.remove_prefix(1);
  const Lifetime bound{Span{}, Ident{std::string(lifetime), false, Span{}}};

  Generics out;
  out.lt = generics.lt;
  out.gt = generics.gt;
  out.where_clause = generics.where_clause;
  out.params.items.reserve(generics.params.size() + 1);
  // The new parameter comes first because Rust requires lifetimes ahead of type and const
  // parameters.
  out.params.items.push_back(GenericParam{LifetimeParam{{}, bound, std::nullopt, {}}});
  // One more item needs one more separator, but only if another follows. `<T, U>` has two items
  // and one separator and becomes three items and two; an empty list becomes a single item with
  // none.
  if (!generics.params.empty()) out.params.seps.push_back(Span{});
  for (const Span& sep : generics.params.seps) out.params.seps.push_back(sep);
  for (const GenericParam& param : generics.params) {
    GenericParam copy = param;
    // For `<'de, T: Clone, const N: usize>`, `'de` gains the bound `'__a` and `T` gains it after
    // `Clone`. `N` stays unchanged, since const parameters can't carry bounds.
    syntax::visit(Overload{
                   [&](LifetimeParam& p) { p.bounds.push(bound); },
                   [&](TypeParam& p) { p.bounds.push(TypeParamBound{bound}); },
                   [](ConstParam&) {},
               },
               copy.value);
    out.params.items.push_back(std::move(copy));
  }
  return out;
}

// Only names are carried over, so `S<'a, T: Clone, const N: usize>` gives `S<'a, T, N>`. Bounds
// belong to a declaration and are not valid in a type's argument list. The order of the parameters
// is kept, because arguments are matched by position.
Type type_of_item(const ast::Container& cont) {
  AngleBracketedGenericArguments args;
  for (const GenericParam& param : cont.generics->params) {
    syntax::visit(Overload{
                   [&](const TypeParam& p) {
                     args.args.push(GenericArgument{Box<Type>(ident_type(p.ident))});
                   },
                   [&](const LifetimeParam& p) { args.args.push(GenericArgument{p.lifetime}); },
                   // A const parameter's name alone is a valid argument (`S<N>`): the
                   // compiler reads a lone path in argument position as the constant.
                   [&](const ConstParam& p) {
                     args.args.push(GenericArgument{Box<Type>(ident_type(p.ident))});
                   },
               },
               param.value);
  }
  TypePath path;
  path.path.segments.push(PathSegment{cont.ident, PathArguments{std::move(args)}});
  return Type{std::move(path)};
}

}  // namespace wexel::bound
