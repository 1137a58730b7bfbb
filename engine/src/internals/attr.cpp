#include "internals/attr.h"

#include <algorithm>

namespace wexel::internals::attr {

std::string unraw(const syntax::Ident& ident) { return ident.text; }

Name Name::from_attrs(std::string source_name, std::optional<std::string> ser_name,
                      std::optional<std::string> de_name,
                      std::optional<std::set<std::string>> de_aliases) {
  Name name;
  name.serialize_renamed_ = ser_name.has_value();
  name.deserialize_renamed_ = de_name.has_value();
  name.serialize_ = ser_name ? std::move(*ser_name) : source_name;
  name.deserialize_ = de_name ? std::move(*de_name) : std::move(source_name);
  if (de_aliases) name.deserialize_aliases_ = std::move(*de_aliases);
  return name;
}

std::vector<std::string> Name::deserialize_aliases() const {
  std::vector<std::string> out(deserialize_aliases_.begin(), deserialize_aliases_.end());
  if (!deserialize_aliases_.count(deserialize_)) out.push_back(deserialize_);
  return out;
}

void Name::rename_by_rules(RenameRule ser, RenameRule de, bool is_variant) {
  auto apply = is_variant ? case_::apply_to_variant : case_::apply_to_field;
  if (!serialize_renamed_) serialize_ = apply(ser, serialize_);
  if (!deserialize_renamed_) deserialize_ = apply(de, deserialize_);
}

syntax::Path Container::wexel_path() const {
  if (wexel_path_) return *wexel_path_;
  syntax::Path path;
  path.segments.push(syntax::PathSegment{syntax::Ident{"_wexel", false, {}}, {}});
  return path;
}

namespace {

// `#[repr(...)]` whose arguments contain the identifier `packed` (`packed`, `packed(2)`,
// `C, packed`).
bool is_packed_repr(const syntax::Attribute& attr) {
  if (!attr.path.is_ident("repr") || attr.args.size() != 1 || !attr.args[0].is_group()) return false;
  for (const auto& token : attr.args[0].stream)
    if (token.is_ident("packed")) return true;
  return false;
}

}  // namespace

Container Container::from_ast(const Ctxt& /*cx*/, const syntax::DeriveInput& item) {
  Container attrs;
  attrs.name_ = Name::from_attrs(unraw(item.ident), std::nullopt, std::nullopt);
  attrs.is_packed_ = std::any_of(item.attrs.begin(), item.attrs.end(), is_packed_repr);
  return attrs;
}

Variant Variant::from_ast(const Ctxt& /*cx*/, const syntax::Variant& variant) {
  Variant attrs;
  attrs.name_ = Name::from_attrs(unraw(variant.ident), std::nullopt, std::nullopt);
  return attrs;
}

Field Field::from_ast(const Ctxt& /*cx*/, size_t index, const syntax::Field& field,
                      const Variant* /*attrs*/, const Default& container_default) {
  Field attrs;
  std::string source = field.ident ? unraw(*field.ident) : std::to_string(index);
  attrs.name_ = Name::from_attrs(std::move(source), std::nullopt, std::nullopt);
  // A field skipped when deserializing takes its type's default unless the container has one.
  if (attrs.skip_deserializing_ && container_default.is_none()) {
    attrs.default_value_.kind = Default::Kind::Default;
  }
  return attrs;
}

}  // namespace wexel::internals::attr
