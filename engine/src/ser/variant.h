// Serialize bodies of the fields of one tuple or struct variant, in the representation the
// enum generator chose. They run inside a match arm that binds every field by reference
// (`__field0`, `__field1`, ... for tuple variants, the field names for struct variants), or
// inside the local wrapper of an adjacently tagged variant, which rebinds the same names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "internals/ast.h"
#include "ser.h"
#include "support/fragment.h"

namespace wexel::ser {

// A name as a string literal token, for the serializer calls that take names.
syntax::TokenStream string_lit(const std::string& text);

// Where a tuple variant's fields go: into the serializer's tuple variant (with the enum's
// serialize name, the variant index and the variant's serialize name), or into a plain tuple
// (untagged enums, and the content of adjacently tagged ones).
struct TupleVariant {
  enum class Kind { ExternallyTagged, Untagged };
  Kind kind = Kind::Untagged;
  std::string name;
  uint32_t index = 0;
  std::string variant;

  static TupleVariant externally_tagged(std::string name, uint32_t index, std::string variant);
  static TupleVariant untagged();
};

// Where a struct variant's fields go: the serializer's struct variant (variant index and
// serialize name), a struct led by the tag entry (tag name and variant's serialize name), or
// a plain struct.
struct StructVariant {
  enum class Kind { ExternallyTagged, InternallyTagged, Untagged };
  Kind kind = Kind::Untagged;
  uint32_t index = 0;
  std::string variant;
  std::string tag;

  static StructVariant externally_tagged(uint32_t index, std::string variant);
  static StructVariant internally_tagged(std::string tag, std::string variant);
  static StructVariant untagged();
};

fragment::Fragment serialize_tuple_variant(const TupleVariant& context, const Parameters& params,
                                           const std::vector<ast::Field>& fields);

// `name` is the struct's name for the serializer: the enum's serialize name, or for the
// content of an adjacently tagged variant the variant's. A flattened field turns the body
// into `serialize_struct_variant_with_flatten`.
fragment::Fragment serialize_struct_variant(const StructVariant& context, const Parameters& params,
                                            const std::vector<ast::Field>& fields,
                                            const std::string& name);

// A flattened field can add any number of entries, so the fields are written as a map of
// unknown length; externally tagged, that map is the newtype content of the variant, built by
// the local wrapper `__EnumFlatten`.
fragment::Fragment serialize_struct_variant_with_flatten(const StructVariant& context,
                                                         const Parameters& params,
                                                         const std::vector<ast::Field>& fields,
                                                         const std::string& name);

}  // namespace wexel::ser
