// Attribute records of the container model: what `#[wexel(...)]` on the container, a variant
// or a field means after parsing, defaulting and renaming. Records are plain values owned by
// their model node; the generators read them only through these accessors.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "option.h"
#include "internals/case.h"
#include "internals/ctxt.h"
#include "internals/symbol.h"
#include "syntax/ast.h"

namespace wexel::internals::attr {

using case_::RenameRule;

// External names of a container, variant or field.
class Name {
 public:
  Name() = default;
  // Each name is the explicit one when given, else `source_name`.
  static Name from_attrs(std::string source_name, Option<std::string> ser_name,
                         Option<std::string> de_name,
                         Option<std::set<std::string>> de_aliases = std::nullopt);

  std::string serialize_name() const { return serialize_; }
  std::string deserialize_name() const { return deserialize_; }
  // The aliases (sorted, unique) followed by the deserialization name unless already there.
  std::vector<std::string> deserialize_aliases() const;

  // Replaces the names not set explicitly by the rules applied to them.
  void rename_by_rules(RenameRule ser, RenameRule de, bool is_variant);

 private:
  std::string serialize_;
  bool serialize_renamed_ = false;
  std::string deserialize_;
  bool deserialize_renamed_ = false;
  std::set<std::string> deserialize_aliases_;
};

struct RenameAllRules {
  RenameRule serialize = RenameRule::None;
  RenameRule deserialize = RenameRule::None;
};

struct TagType {
  enum class Kind { External, Internal, Adjacent, None };
  Kind kind = Kind::External;
  std::string tag;      // Internal, Adjacent
  std::string content;  // Adjacent
};

enum class Identifier { No, Field, Variant };

// Default-value policy of a container or field.
struct Default {
  enum class Kind { None, Default, Path };
  Kind kind = Kind::None;
  Option<syntax::ExprPath> path;  // Kind::Path
  // The attribute's word `default`, or for Kind::Path its string literal (call site when
  // implied): where errors about the type's `Default` implementation or the function's result
  // are reported.
  syntax::Span span = {};
  bool is_none() const { return kind == Kind::None; }
};

using WherePredicates = std::vector<syntax::WherePredicate>;

class Container {
 public:
  static Container from_ast(const Ctxt& cx, const syntax::DeriveInput& item);

  const Name& name() const { return name_; }
  const RenameAllRules& rename_all_rules() const { return rename_all_rules_; }
  bool transparent() const { return transparent_; }
  bool deny_unknown_fields() const { return deny_unknown_fields_; }
  const Default& default_() const { return default_value_; }
  const WherePredicates* ser_bound() const { return ser_bound_ ? &*ser_bound_ : nullptr; }
  const WherePredicates* de_bound() const { return de_bound_ ? &*de_bound_ : nullptr; }
  const TagType& tag() const { return tag_; }
  const syntax::Type* type_from() const { return type_from_ ? &*type_from_ : nullptr; }
  const syntax::Type* type_try_from() const { return type_try_from_ ? &*type_try_from_ : nullptr; }
  const syntax::Type* type_into() const { return type_into_ ? &*type_into_ : nullptr; }
  const syntax::Path* remote() const { return remote_ ? &*remote_ : nullptr; }
  bool is_packed() const { return is_packed_; }
  Identifier identifier() const { return identifier_; }
  bool has_flatten() const { return has_flatten_; }
  void mark_has_flatten() { has_flatten_ = true; }
  const Option<syntax::Path>& custom_wexel_path() const { return wexel_path_; }
  // The `crate = "..."` path, else the single-segment path `_wexel`.
  syntax::Path wexel_path() const;
  const Option<std::string>& expecting() const { return expecting_; }
  // An item with this word was rejected (unknown form, malformed value or misplaced) and its
  // error recorded: a check that would report the attribute's absence says nothing.
  bool rejected(Symbol word) const { return rejected_.count(std::string(word.text)) != 0; }


 private:
  Name name_;
  RenameAllRules rename_all_rules_;
  bool transparent_ = false;
  bool deny_unknown_fields_ = false;
  Default default_value_;
  Option<WherePredicates> ser_bound_;
  Option<WherePredicates> de_bound_;
  TagType tag_;
  Option<syntax::Type> type_from_;
  Option<syntax::Type> type_try_from_;
  Option<syntax::Type> type_into_;
  Option<syntax::Path> remote_;
  bool is_packed_ = false;
  Identifier identifier_ = Identifier::No;
  bool has_flatten_ = false;
  Option<syntax::Path> wexel_path_;
  Option<std::string> expecting_;
  std::set<std::string> rejected_;
};

class Variant {
 public:
  static Variant from_ast(const Ctxt& cx, const syntax::Variant& variant);

  const Name& name() const { return name_; }
  std::vector<std::string> aliases() const { return name_.deserialize_aliases(); }
  void rename_by_rules(const RenameAllRules& rules) {
    name_.rename_by_rules(rules.serialize, rules.deserialize, /*is_variant=*/true);
  }
  const RenameAllRules& rename_all_rules() const { return rename_all_rules_; }
  const WherePredicates* ser_bound() const { return ser_bound_ ? &*ser_bound_ : nullptr; }
  const WherePredicates* de_bound() const { return de_bound_ ? &*de_bound_ : nullptr; }
  bool skip_deserializing() const { return skip_deserializing_; }
  bool skip_serializing() const { return skip_serializing_; }
  bool other() const { return other_; }
  // `untagged`: the variant is written as its bare content and read after the tagged ones.
  bool untagged() const { return untagged_.has_value(); }
  // The `untagged` word, for errors about the variant's place.
  const syntax::TokenStream* untagged_tokens() const { return untagged_ ? &*untagged_ : nullptr; }
  const syntax::ExprPath* serialize_with() const { return serialize_with_ ? &*serialize_with_ : nullptr; }
  const syntax::ExprPath* deserialize_with() const {
    return deserialize_with_ ? &*deserialize_with_ : nullptr;
  }
  // The variant's `borrow` meta item, handed to its single field's reader.
  const Option<syntax::Meta>& borrow() const { return borrow_; }
  // As `Container::rejected`.
  bool rejected(Symbol word) const { return rejected_.count(std::string(word.text)) != 0; }

 private:
  Name name_;
  RenameAllRules rename_all_rules_;
  Option<WherePredicates> ser_bound_;
  Option<WherePredicates> de_bound_;
  bool skip_deserializing_ = false;
  bool skip_serializing_ = false;
  bool other_ = false;
  Option<syntax::TokenStream> untagged_;
  Option<syntax::ExprPath> serialize_with_;
  Option<syntax::ExprPath> deserialize_with_;
  Option<syntax::Meta> borrow_;
  std::set<std::string> rejected_;
};

class Field {
 public:
  static Field from_ast(const Ctxt& cx, size_t index, const syntax::Field& field,
                        const Variant* attrs, const Default& container_default);

  const Name& name() const { return name_; }
  std::vector<std::string> aliases() const { return name_.deserialize_aliases(); }
  void rename_by_rules(const RenameAllRules& rules) {
    name_.rename_by_rules(rules.serialize, rules.deserialize, /*is_variant=*/false);
  }
  bool skip_serializing() const { return skip_serializing_; }
  bool skip_deserializing() const { return skip_deserializing_; }
  const syntax::ExprPath* skip_serializing_if() const {
    return skip_serializing_if_ ? &*skip_serializing_if_ : nullptr;
  }
  const Default& default_() const { return default_value_; }
  const syntax::ExprPath* serialize_with() const { return serialize_with_ ? &*serialize_with_ : nullptr; }
  const syntax::ExprPath* deserialize_with() const {
    return deserialize_with_ ? &*deserialize_with_ : nullptr;
  }
  const WherePredicates* ser_bound() const { return ser_bound_ ? &*ser_bound_ : nullptr; }
  const WherePredicates* de_bound() const { return de_bound_ ? &*de_bound_ : nullptr; }
  const std::set<syntax::Lifetime>& borrowed_lifetimes() const { return borrowed_lifetimes_; }
  const syntax::ExprPath* getter() const { return getter_ ? &*getter_ : nullptr; }
  bool flatten() const { return flatten_; }
  bool transparent() const { return transparent_; }
  void mark_transparent() { transparent_ = true; }

 private:
  Name name_;
  bool skip_serializing_ = false;
  bool skip_deserializing_ = false;
  Option<syntax::ExprPath> skip_serializing_if_;
  Default default_value_;
  Option<syntax::ExprPath> serialize_with_;
  Option<syntax::ExprPath> deserialize_with_;
  Option<WherePredicates> ser_bound_;
  Option<WherePredicates> de_bound_;
  std::set<syntax::Lifetime> borrowed_lifetimes_;
  Option<syntax::ExprPath> getter_;
  bool flatten_ = false;
  bool transparent_ = false;
};

}  // namespace wexel::internals::attr
