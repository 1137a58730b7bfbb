// The Serialize bodies: struct fields with skip predicates and custom functions, tagged and
// flattened structs, the custom serializer wrappers, every variant style in the four enum
// representations, the spans of field-level calls, and a sweep over attribute combinations
// that no valid input may fault on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fault.h"
#include "harness.h"
#include "lib.h"
#include "syntax/print.h"

namespace {

using namespace wexel::test;
using wexel::syntax::to_string;

// One row pairs the source of an item with the text expected for the derived body. The table holds
// plain pointers to string literals, so copying a row is cheap and nothing in it owns memory.
struct BodyCase {
  // Serves twice: `test_name` turns it into the test's name, and `expected_body` compares it to
  // find the rows with a null `body`. Rewording such a row means rewording the matching string
  // there too.
  const char* name;
  const char* input;
  // Null when the text is assembled in `expected_body`; such a row needs a branch there that
  // matches its name.
  const char* body;
};

// The `__SerializeWith` wrapper of one value of type `ty` read as `value`, in a container
// whose type in the `phantom` field is `self_ty`; `generics` are the wrapper's parameters
// after `'__a`.
std::string field_wrapper(const std::string& ty, const std::string& value,
                          const std::string& self_ty, const std::string& call,
                          const std::string& generics = "", const std::string& args = "") {
  // The result is a Rust block expression that declares the struct and its impl and ends in a
  // reference to an instance, so it can stand wherever a call takes a value. `generics` goes into
  // the two declarations and `args` into the type being implemented. Both must bring their own
  // leading comma, as they follow `'__a` directly: `, T: '__a` with `, T` gives `struct
  // __SerializeWith<'__a, T: '__a>` and `for __SerializeWith<'__a, T>`. The comma after `ty` and
  // after `value` is what makes a Rust tuple of one element.
  return "{ struct __SerializeWith<'__a" + generics + "> { values: (&'__a " + ty +
         ",), phantom: _wexel::__private::PhantomData<" + self_ty + ">, } impl<'__a" + generics +
         "> _wexel::Serialize for __SerializeWith<'__a" + args +
         "> { fn serialize<__S>(&self, __s: __S) -> _wexel::__private::Result<__S::Ok, "
         "__S::Error> where __S: _wexel::Serializer, { " +
         call + " } } &__SerializeWith { values: (" + value +
         ",), phantom: _wexel::__private::PhantomData::<" + self_ty + ">, } }";
}

// For a container without generics the last two arguments stay empty, which leaves `'__a` as the
// wrapper's sole parameter. `call` first unpacks the one-element tuple, so `f` receives the field
// reference itself and then the serializer.
const std::string kHexWrapper = field_wrapper("u8", "&(self).0", "N", "let (__value0,) = self.values; f(__value0, __s)");
// The bound `T: '__a` is needed because the wrapper stores a `&'__a T`. The phantom type repeats
// the container's own argument, `S<T>`, and so uses `T` as well.
const std::string kGenericWrapper =
    field_wrapper("T", "&(self).x", "S<T>", "let (__value0,) = self.values; f(__value0, __s)", ", T: '__a", ", T");

// The length given to a struct or tuple call is a constant plus one conditional term for a field
// with a skip predicate. In `Stopped` the tag and `at` make `2usize`, and `why` adds 0 or 1.
// Fields skipped outright add nothing, yet still take up a position: the second field of `T` stays
// `.1`. With a flattened field the body opens a map of length `None` instead. Variant indexes
// follow declaration order, so `V` gets `0u32` and `W` gets `1u32`.
const BodyCase kBodies[] = {
    {.name = "skip predicate tests the field and the wrapper serializes it",
     .input = "struct S<T> { #[wexel(serialize_with = \"f\", skip_serializing_if = \"p\")] x: T }",
     .body = nullptr},
    {.name = "tag on a struct without fields",
     .input = "#[wexel(tag = \"type\")] struct S {}",
     .body = "let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, "
             "\"S\", 1usize));"
             "try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"type\", "
             "\"S\"));"
             "_wexel::ser::SerializeStruct::end(__wexel_state)"},
    {.name = "tagged struct with a skippable flattened field writes a map",
     .input = "#[wexel(tag = \"t\", rename = \"R\")] struct S { a: u8, "
              "#[wexel(flatten, skip_serializing_if = \"p\")] m: M }",
     .body = "let mut __wexel_state = try!(_wexel::Serializer::serialize_map(__serializer, "
             "_wexel::__private::None));"
             "try!(_wexel::ser::SerializeMap::serialize_entry(&mut __wexel_state, \"t\", \"R\"));"
             "try!(_wexel::ser::SerializeMap::serialize_entry(&mut __wexel_state, \"a\", "
             "&(self).a));"
             "if !{ let __skip_value = &(self).m; p(__skip_value) } { try!(_wexel::Serialize::serialize(&&(self).m, "
             "_wexel::__private::ser::FlatMapSerializer(&mut __wexel_state))); }"
             "_wexel::ser::SerializeMap::end(__wexel_state)"},
    {.name = "flattened struct whose fields are all skipped",
     .input = "struct S { #[wexel(skip)] a: u8, #[wexel(flatten, skip_serializing)] m: M }",
     .body = "let __wexel_state = try!(_wexel::Serializer::serialize_map(__serializer, "
             "_wexel::__private::None));"
             "_wexel::ser::SerializeMap::end(__wexel_state)"},
    {.name = "newtype struct through a custom function",
     .input = "struct N(#[wexel(serialize_with = \"f\")] u8);",
     .body = nullptr},
    {.name = "tuple struct positions count skipped fields",
     .input = "struct T(#[wexel(skip_serializing)] u8, #[wexel(skip_serializing_if = \"p\")] u8);",
     .body = "let mut __wexel_state = try!(_wexel::Serializer::serialize_tuple_struct("
             "__serializer, \"T\", 0usize + if { let __skip_value = &self.1; p(__skip_value) } { 0 } else { 1 }));"
             "if !{ let __skip_value = &(self).1; p(__skip_value) } { try!(_wexel::ser::SerializeTupleStruct::serialize_field("
             "&mut __wexel_state, &(self).1)); }"
             "_wexel::ser::SerializeTupleStruct::end(__wexel_state)"},
    {.name = "remote struct with a getter and a custom function",
     .input = "#[wexel(remote = \"ext::R\")] struct D { #[wexel(getter = \"ext::R::a\", "
              "serialize_with = \"f\")] a: u8 }",
     .body = nullptr},
    {.name = "externally tagged unit variant through a custom function",
     .input = "enum E { #[wexel(serialize_with = \"f\")] U }",
     .body = "match *self { E::U => _wexel::Serializer::serialize_newtype_variant(__serializer, "
             "\"E\", 0u32, \"U\", { struct __SerializeWith { values: (), phantom: "
             "_wexel::__private::PhantomData<E>, } impl _wexel::Serialize for __SerializeWith { "
             "fn serialize<__S>(&self, __s: __S) -> _wexel::__private::Result<__S::Ok, "
             "__S::Error> where __S: _wexel::Serializer, { f(__s) } } &__SerializeWith { "
             "values: (), phantom: _wexel::__private::PhantomData::<E>, } },), }"},
    {.name = "tuple and struct variants through a custom function wrap every field",
     .input = "enum E { #[wexel(serialize_with = \"f\")] V(A, B), #[wexel(with = \"m\")] W { a: A, "
              "b: B } }",
     .body = "match *self {"
             " E::V(ref __field0, ref __field1) => _wexel::Serializer::serialize_newtype_variant("
             "  __serializer, \"E\", 0u32, \"V\", { struct __SerializeWith<'__a> { values: "
             "  (&'__a A, &'__a B,), phantom: _wexel::__private::PhantomData<E>, } impl<'__a> "
             "  _wexel::Serialize for __SerializeWith<'__a> { fn serialize<__S>(&self, __s: __S) "
             "  -> _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, "
             "  { let (__value0, __value1,) = self.values; f(__value0, __value1, __s) } } &__SerializeWith { values: (__field0, "
             "  __field1,), phantom: _wexel::__private::PhantomData::<E>, } },),"
             " E::W { ref a, ref b } => _wexel::Serializer::serialize_newtype_variant("
             "  __serializer, \"E\", 1u32, \"W\", { struct __SerializeWith<'__a> { values: "
             "  (&'__a A, &'__a B,), phantom: _wexel::__private::PhantomData<E>, } impl<'__a> "
             "  _wexel::Serialize for __SerializeWith<'__a> { fn serialize<__S>(&self, __s: __S) "
             "  -> _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, "
             "  { let (__value0, __value1,) = self.values; m::serialize(__value0, __value1, __s) } } &__SerializeWith { values: "
             "  (a, b,), phantom: _wexel::__private::PhantomData::<E>, } },),"
             "}"},
    {.name = "internally tagged variants",
     .input = "#[wexel(tag = \"type\", rename = \"Ev\", rename_all = \"snake_case\")] enum Event { "
              "Started, #[wexel(rename = \"moved\")] Moved(Pos), Gone(#[wexel(skip)] u8), "
              "Stopped { at: u8, #[wexel(skip_serializing_if = \"p\")] why: u8 }, Nothing {} }",
     .body = "match *self {"
             " Event::Started => _wexel::__private::ser::serialize_tag_only(__serializer, "
             "  \"Ev\", \"type\", \"started\"),"
             " Event::Moved(ref __field0) => _wexel::__private::ser::serialize_tagged_newtype("
             "  __serializer, \"Event\", \"Moved\", \"type\", \"moved\", __field0,),"
             " Event::Gone(ref __field0) => _wexel::__private::ser::serialize_tag_only("
             "  __serializer, \"Ev\", \"type\", \"gone\"),"
             " Event::Stopped { ref at, ref why } => {"
             "  let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, "
             "  \"Ev\", 2usize + if { let __skip_value = why; p(__skip_value) } { 0 } else { 1 },));"
             "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"type\", "
             "  \"stopped\",));"
             "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"at\", "
             "  _wexel::__private::ser::constrain::<u8>(at)));"
             "  if !{ let __skip_value = _wexel::__private::ser::constrain::<u8>(why); p(__skip_value) } { try!(_wexel::ser::SerializeStruct::serialize_field(&mut "
             "  __wexel_state, \"why\", _wexel::__private::ser::constrain::<u8>(why))); } else { "
             "  try!(_wexel::ser::SerializeStruct::skip_field(&mut __wexel_state, \"why\")); }"
             "  _wexel::ser::SerializeStruct::end(__wexel_state)"
             " }"
             " Event::Nothing {} => {"
             "  let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, "
             "  \"Ev\", 1usize,));"
             "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"type\", "
             "  \"nothing\",));"
             "  _wexel::ser::SerializeStruct::end(__wexel_state)"
             " }"
             "}"},
    {.name = "internally tagged variants through custom functions",
     .input = "#[wexel(tag = \"k\")] enum r#E { #[wexel(serialize_with = \"f\")] r#type, "
              "N(#[wexel(serialize_with = \"g\")] u8) }",
     .body = "match *self {"
             " r#E::r#type => _wexel::__private::ser::serialize_tagged_newtype(__serializer, "
             "  \"r#E\", \"r#type\", \"k\", \"type\", { struct __SerializeWith { values: (), "
             "  phantom: _wexel::__private::PhantomData<r#E>, } impl _wexel::Serialize for "
             "  __SerializeWith { fn serialize<__S>(&self, __s: __S) -> "
             "  _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, "
             "  { f(__s) } } &__SerializeWith { values: (), phantom: "
             "  _wexel::__private::PhantomData::<r#E>, } },),"
             " r#E::N(ref __field0) => _wexel::__private::ser::serialize_tagged_newtype("
             "  __serializer, \"r#E\", \"N\", \"k\", \"N\", { struct __SerializeWith<'__a> { "
             "  values: (&'__a u8,), phantom: _wexel::__private::PhantomData<r#E>, } impl<'__a> "
             "  _wexel::Serialize for __SerializeWith<'__a> { fn serialize<__S>(&self, __s: __S) "
             "  -> _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, "
             "  { let (__value0,) = self.values; g(__value0, __s) } } &__SerializeWith { values: (__field0,), phantom: "
             "  _wexel::__private::PhantomData::<r#E>, } },),"
             "}"},
    {.name = "internally tagged flattened struct variant",
     .input = "#[wexel(tag = \"t\")] enum E { V { a: u8, #[wexel(flatten)] m: M } }",
     .body = "match *self { E::V { ref a, ref m } => {"
             " let mut __wexel_state = try!(_wexel::Serializer::serialize_map(__serializer, "
             " _wexel::__private::None));"
             " try!(_wexel::ser::SerializeMap::serialize_entry(&mut __wexel_state, \"t\", \"V\",));"
             " try!(_wexel::ser::SerializeMap::serialize_entry(&mut __wexel_state, \"a\", _wexel::__private::ser::constrain::<u8>(a)));"
             " try!(_wexel::Serialize::serialize(&_wexel::__private::ser::constrain::<M>(m), "
             " _wexel::__private::ser::FlatMapSerializer(&mut __wexel_state)));"
             " _wexel::ser::SerializeMap::end(__wexel_state)"
             "} }"},
    {.name = "adjacently tagged unit and newtype variants",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { U, N(u8), S(#[wexel(skip)] u8) }",
     .body = "match *self {"
             " E::U => _wexel::__private::ser::serialize_tag_only(__serializer, \"E\", \"t\", "
             "  \"U\"),"
             " E::N(ref __field0) => _wexel::__private::ser::serialize_adjacent(__serializer, "
             "  \"E\", \"t\", \"N\", \"c\", __field0),"
             " E::S(ref __field0) => _wexel::__private::ser::serialize_tag_only(__serializer, "
             "  \"E\", \"t\", \"S\"),"
             "}"},
    {.name = "adjacently tagged tuple variant through a wrapper",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E<T> { V(T, #[wexel(skip)] u8) }",
     .body = "match *self { E::V(ref __field0, ref __field1) => {"
             " struct __AdjacentlyTagged<'__a, T: '__a> where T: _wexel::Serialize {"
             "  data: (&'__a T, &'__a u8,),"
             "  phantom: _wexel::__private::PhantomData<E<T>>,"
             " }"
             " impl<'__a, T: '__a> _wexel::Serialize for __AdjacentlyTagged<'__a, T> "
             " where T: _wexel::Serialize {"
             "  fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, "
             "  __S::Error> where __S: _wexel::Serializer, {"
             "   #[allow(unused_variables)] let (__field0, __field1,) = self.data;"
             "   let mut __wexel_state = try!(_wexel::Serializer::serialize_tuple(__serializer, "
             "   1usize));"
             "   try!(_wexel::ser::SerializeTuple::serialize_element(&mut __wexel_state, "
             "   __field0));"
             "   _wexel::ser::SerializeTuple::end(__wexel_state)"
             "  }"
             " }"
             " _wexel::__private::ser::serialize_adjacent(__serializer, \"E\", \"t\", \"V\", "
             " \"c\", &__AdjacentlyTagged { data: (__field0, __field1,), phantom: "
             " _wexel::__private::PhantomData::<E<T>>, })"
             "} }"},
    {.name = "adjacently tagged unit variant through a custom function has no lifetime",
     .input =
         "#[wexel(tag = \"t\", content = \"c\")] enum E { #[wexel(serialize_with = \"f\")] U }",
     .body = "match *self { E::U => {"
             " struct __AdjacentlyTagged { data: (), phantom: _wexel::__private::PhantomData<E>, }"
             " impl _wexel::Serialize for __AdjacentlyTagged {"
             "  fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, "
             "  __S::Error> where __S: _wexel::Serializer, {"
             "   #[allow(unused_variables)] let () = self.data;"
             "   _wexel::Serialize::serialize({ struct __SerializeWith { values: (), phantom: "
             "   _wexel::__private::PhantomData<E>, } impl _wexel::Serialize for __SerializeWith "
             "   { fn serialize<__S>(&self, __s: __S) -> _wexel::__private::Result<__S::Ok, "
             "   __S::Error> where __S: _wexel::Serializer, { f(__s) } } &__SerializeWith { "
             "   values: (), phantom: _wexel::__private::PhantomData::<E>, } }, __serializer)"
             "  }"
             " }"
             " _wexel::__private::ser::serialize_adjacent(__serializer, \"E\", \"t\", \"U\", "
             " \"c\", &__AdjacentlyTagged { data: (), phantom: "
             " _wexel::__private::PhantomData::<E>, })"
             "} }"},
    {.name = "untagged variants",
     .input = "#[wexel(untagged, rename = \"U\")] enum E { A, B(u8), C(u8, "
              "#[wexel(skip_serializing_if = \"p\")] u8), D { #[wexel(skip)] x: u8 } }",
     .body = "match *self {"
             " E::A => _wexel::Serializer::serialize_unit(__serializer),"
             " E::B(ref __field0) => _wexel::Serialize::serialize(__field0, __serializer),"
             " E::C(ref __field0, ref __field1) => {"
             "  let mut __wexel_state = try!(_wexel::Serializer::serialize_tuple(__serializer, "
             "  1usize + if { let __skip_value = __field1; p(__skip_value) } { 0 } else { 1 }));"
             "  try!(_wexel::ser::SerializeTuple::serialize_element(&mut __wexel_state, "
             "  __field0));"
             "  if !{ let __skip_value = __field1; p(__skip_value) } { try!(_wexel::ser::SerializeTuple::serialize_element(&mut "
             "  __wexel_state, __field1)); }"
             "  _wexel::ser::SerializeTuple::end(__wexel_state)"
             " }"
             " E::D { ref x } => {"
             "  let __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, "
             "  \"U\", 0usize,));"
             "  _wexel::ser::SerializeStruct::end(__wexel_state)"
             " }"
             "}"},
    {.name = "untagged flattened struct variant",
     .input = "#[wexel(untagged)] enum E { V { #[wexel(flatten)] m: M } }",
     .body = "match *self { E::V { ref m } => {"
             " let mut __wexel_state = try!(_wexel::Serializer::serialize_map(__serializer, "
             " _wexel::__private::None));"
             " try!(_wexel::Serialize::serialize(&_wexel::__private::ser::constrain::<M>(m), "
             " _wexel::__private::ser::FlatMapSerializer(&mut __wexel_state)));"
             " _wexel::ser::SerializeMap::end(__wexel_state)"
             "} }"},
    {.name = "untagged variants of a tagged enum are their bare content",
     .input = "#[wexel(tag = \"t\")] enum E { A, #[wexel(untagged)] B(u8), "
              "#[wexel(untagged)] C, #[wexel(untagged, skip_serializing)] D }",
     .body = "match *self {"
             " E::A => _wexel::__private::ser::serialize_tag_only(__serializer, \"E\", \"t\", "
             "  \"A\"),"
             " E::B(ref __field0) => _wexel::Serialize::serialize(__field0, __serializer),"
             " E::C => _wexel::Serializer::serialize_unit(__serializer),"
             " E::D => _wexel::__private::Err(_wexel::ser::Error::custom("
             " \"the enum variant E::D cannot be serialized\")),"
             "}"},
    {.name = "remote enum arms and the skipped variant name the remote type",
     .input = "#[wexel(remote = \"ext::Light\", untagged)] enum LightDef { On(u8), "
              "#[wexel(skip)] Off }",
     .body = nullptr},
};

// Bodies too long to spell out inline are assembled from the wrapper helper.
std::string expected_body(const BodyCase& c) {
  // The expected text goes through `shape_of` just as the derived body goes through `shape` in the
  // test, so the two sides are compared in the same form.
  if (c.body != nullptr) return shape_of(c.body);
  // Copied into a `std::string` so that the `==` tests below compare characters; on two `const
  // char*` values they would compare addresses.
  const std::string name = c.name;
  // The predicate is evaluated twice, once for the length and once as the guard. Both times it
  // reads the plain field, while the wrapper appears only as the value handed to
  // `serialize_field`. When `p` returns true the length is 0 and the `else` branch calls
  // `skip_field`; otherwise the length is 1 and the field is written.
  if (name == "skip predicate tests the field and the wrapper serializes it") {
    return shape_of(
        "let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, \"S\", "
        "0usize + if { let __skip_value = &self.x; p(__skip_value) } { 0 } else { 1 }));"
        "if !{ let __skip_value = &(self).x; p(__skip_value) } { try!(_wexel::ser::SerializeStruct::serialize_field(&mut "
        "__wexel_state, \"x\", " +
        kGenericWrapper +
        ")); } else { try!(_wexel::ser::SerializeStruct::skip_field(&mut __wexel_state, "
        "\"x\")); }"
        "_wexel::ser::SerializeStruct::end(__wexel_state)");
  }
  // A newtype struct needs no state variable: the whole body is one call, with the wrapper block
  // in the place where the field reference would stand.
  if (name == "newtype struct through a custom function") {
    return shape_of("_wexel::Serializer::serialize_newtype_struct(__serializer, \"N\", " +
                    kHexWrapper + ")");
  }
  // The leading match on `None` takes its `_` arm at run time, so it has no effect there. Its
  // pattern names field `a` of `D`, which makes the Rust compiler check that field and count it as
  // used. The value itself comes from the getter called on `__self`, pinned to `u8` by
  // `constrain`. The phantom type is the remote `ext::R`, while the serialized name stays `D`.
  if (name == "remote struct with a getter and a custom function") {
    return shape_of(
        "match _wexel::__private::None::<&D> { _wexel::__private::Some(D { a: __v0 }) => {} _ "
        "=> {} }"
        "let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, \"D\", "
        "1usize));"
        "try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"a\", " +
        field_wrapper("u8", "_wexel::__private::ser::constrain::<u8>(&ext::R::a(__self))", "ext::R",
                      "let (__value0,) = self.values; f(__value0, __s)") +
        "));"
        "_wexel::ser::SerializeStruct::end(__wexel_state)");
  }
  // Three matches on `None` come first and do nothing at run time: one names the variant in a
  // pattern, the other two construct `On` and `Off`, so that the local definition's variants are
  // used. The real match then works on `*__self` with arms under `ext::Light`. The error text for
  // the skipped variant uses the last segment of that path, giving `Light::Off` and not
  // `LightDef::Off`.
  if (name == "remote enum arms and the skipped variant name the remote type") {
    return shape_of(
        "match _wexel::__private::None::<&LightDef> {"
        " _wexel::__private::Some(LightDef::On(__v0)) => {} _ => {} }"
        "match _wexel::__private::None { _wexel::__private::Some((__v0,)) => {"
        " let _ = LightDef::On(__v0); } _ => {} }"
        "match _wexel::__private::None { _wexel::__private::Some(()) => {"
        " let _ = LightDef::Off; } _ => {} }"
        "match *__self {"
        " ext::Light::On(ref __field0) => _wexel::Serialize::serialize(__field0, __serializer),"
        " ext::Light::Off => _wexel::__private::Err(_wexel::ser::Error::custom("
        " \"the enum variant Light::Off cannot be serialized\")),"
        "}");
  }
  // Reached when a row has a null `body` and no branch above knows its name. The non-fatal macro
  // is required here, because GoogleTest's fatal ones return without a value and so need a
  // function returning void.
  ADD_FAILURE() << "no expected body for " << name;
  return {};
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of `BodyCase`. Without it the parameter would be printed as raw bytes, which here are mostly
// pointer values.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.input; }

// The fixture adds no state of its own; it exists to give the table a suite name.
class Bodies : public testing::TestWithParam<BodyCase> {};

TEST_P(Bodies, Exact) {
  const BodyCase& c = GetParam();
  // The input is streamed because the test name describes the case but does not show the source
  // that was derived.
  EXPECT_EQ(shape(body_of(c.input)), expected_body(c)) << c.input;
}

// `ValuesIn` copies the rows, and GoogleTest makes one test from each, so adding a row with an
// inline body needs no other change.
INSTANTIATE_TEST_SUITE_P(Items, Bodies, testing::ValuesIn(kBodies),
                         [](const testing::TestParamInfo<BodyCase>& info) {
                           // The row names are sentences with spaces, while GoogleTest accepts
                           // only letters, digits and underscores in a parameter name. Names must
                           // also stay distinct after the conversion, or registration fails.
                           return test_name(info.param.name);
                         });

// The span of the first token of the type of the first field of the item (of its first
// variant for an enum): the item's last top-level parenthesis or brace group holds the fields,
// or the variants, whose first group holds the first variant's fields. Attributes, the
// visibility and the name come before the type.
Span first_type_span_in(const TokenStream& fields) {
  // `i` moves past the optional parts in the order in which Rust writes them, so the steps below
  // cannot be swapped. An attribute is two trees, the `#` and its bracket group, hence the step of
  // 2: for `#[doc = "x"] u8` the index goes from 0 to 2 and lands on `u8`.
  size_t i = 0;
  while (i < fields.size() && fields[i].is_punct('#')) i += 2;
  // A restricted visibility such as `pub(crate)` is an identifier followed by a parenthesis group,
  // so a group directly after `pub` is passed over as part of it.
  if (i < fields.size() && fields[i].is_ident("pub")) {
    ++i;
    if (i < fields.size() && fields[i].is_group(Delimiter::Parenthesis)) ++i;
  }
  // A named field has an identifier and a colon before its type, so `a: u8` moves the index from 0
  // to 2. A tuple field such as `u8` has no colon and stays where it is. Testing `i + 1` first
  // keeps the look-ahead inside the stream.
  if (i + 1 < fields.size() && fields[i].is_ident() && fields[i + 1].is_punct(':')) i += 2;
  // With no fields, or with nothing left after the skipped parts, the result is the default span,
  // which these tests also use for the call site.
  return i < fields.size() ? fields[i].span : Span{};
}

// `item` must be the same stream that is given to the derive, since the returned span is compared
// with spans in its output. The pointer kept below refers into `item`, so no copy of the body is
// made.
Span first_field_span(const TokenStream& item, bool is_enum) {
  // Later matches overwrite earlier ones, so the last group wins. That matters for an item such as
  // `pub(crate) struct T(u8);`, where the visibility has a parenthesis group of its own. Groups
  // inside an attribute do not count, as they sit within its bracket group and are not top level.
  const TokenTree* body = nullptr;
  for (const TokenTree& t : item)
    if (t.is_group(Delimiter::Brace) || t.is_group(Delimiter::Parenthesis)) body = &t;
  // A unit struct has no such group, so there is no field to point at.
  if (body == nullptr) return {};
  if (!is_enum) return first_type_span_in(body->stream());
  // Here the first group wins, unlike above. Unit variants have no group and are passed over, so
  // strictly this finds the first variant that has fields.
  for (const TokenTree& t : body->stream())
    if (t.is_group(Delimiter::Brace) || t.is_group(Delimiter::Parenthesis))
      return first_type_span_in(t.stream());
  // All variants are units, or the enum is empty.
  return {};
}

// `path` is looked for in the derived impl, and the occurrences found are sorted by the spans of
// their tokens.
struct SpanCase {
  const char* input;
  const char* path;
  // How many occurrences of `path` carry the field's span; the others carry the call site.
  size_t at_field;
  // The two counts need not add up to all occurrences. One that carries the span of another field,
  // or a mix of spans, belongs to neither.
  size_t at_call_site;
};

// A call that fails to type-check for one field is reported at that field's type, in every
// variant body; template calls that concern no field keep the call-site span.
TEST(SerSpans, FieldCallsInVariantsCarryTheFieldSpan) {
  // In `enum E { V(u8, u16) }` there are two `serialize_field` calls, but the second carries the
  // span of `u16`, so the row expects 1 and 0. In `struct S { a: u8 }` with a tag, the same path
  // is used once for the tag at the call site and once for `a` at its type, which gives 1 and 1.
  const SpanCase cases[] = {
      {"enum E { V(#[doc = \"x\"] u8) }", "_wexel::Serializer::serialize_newtype_variant", 1, 0},
      {"#[wexel(tag = \"t\")] enum E { V(pub u8) }",
       "_wexel::__private::ser::serialize_tagged_newtype", 1, 0},
      // The tag and the content are written by one call, which reads the field.
      {"#[wexel(tag = \"t\", content = \"c\")] enum E { V(u8) }",
       "_wexel::__private::ser::serialize_adjacent", 1, 0},
      {"#[wexel(untagged)] enum E { V(u8) }", "_wexel::Serialize::serialize", 1, 0},
      {"enum E { V(u8, u16) }", "_wexel::ser::SerializeTupleVariant::serialize_field", 1, 0},
      {"#[wexel(untagged)] enum E { V(u8, u16) }", "_wexel::ser::SerializeTuple::serialize_element",
       1, 0},
      {"enum E { V { a: u8 } }", "_wexel::ser::SerializeStructVariant::serialize_field", 1, 0},
      {"enum E { V { #[wexel(skip_serializing_if = \"p\")] a: u8 } }",
       "_wexel::ser::SerializeStructVariant::skip_field", 1, 0},
      {"#[wexel(tag = \"t\")] enum E { V { a: u8 } }",
       "_wexel::ser::SerializeStruct::serialize_field", 1, 1},
      {"#[wexel(tag = \"t\", content = \"c\")] enum E { V { a: u8, b: u8 } }",
       "_wexel::ser::SerializeStruct::serialize_field", 1, 0},
      // The call writing the tag and the wrapped content concerns no one field.
      {"#[wexel(tag = \"t\", content = \"c\")] enum E { V { a: u8, b: u8 } }",
       "_wexel::__private::ser::serialize_adjacent", 0, 1},
      {"enum E { V { #[wexel(flatten)] m: M } }", "_wexel::Serialize::serialize", 1, 0},
      {"#[wexel(tag = \"t\")] struct S { a: u8 }", "_wexel::ser::SerializeStruct::serialize_field",
       1, 1},
      {"struct S { #[wexel(flatten)] m: M }", "_wexel::Serialize::serialize", 1, 0},
      {"struct S { #[wexel(serialize_with = \"f\")] a: u8 }",
       "_wexel::ser::SerializeStruct::serialize_field", 1, 0},
  };
  for (const SpanCase& c : cases) {
    // One token stream feeds both the derive and `first_field_span`. Lexing the input a second
    // time for either would leave no guarantee that their spans can be compared.
    const TokenStream tokens = lex_spanned(c.input);
    // Decided by searching the whole input text, so a struct row must not contain the letters
    // `enum` in a field name, an attribute or a string.
    const bool is_enum = std::string(c.input).find("enum") != std::string::npos;
    const Span field = first_field_span(tokens, is_enum);
    const TokenStream impl = split_output(wexel::derive_serialize(tokens)).impl;
    size_t at_field = 0;
    size_t at_call_site = 0;
    // One inner list per occurrence of the path, holding the spans of its tokens.
    for (const std::vector<Span>& spans : spans_of(impl, c.path)) {
      // Both flags start true and one differing token clears them, so an occurrence counts only
      // when all its tokens agree. A path with its first segment at the field and the rest at the
      // call site adds to neither total.
      bool all_field = true;
      bool all_call_site = true;
      for (const Span& span : spans) {
        all_field = all_field && span == field;
        all_call_site = all_call_site && span == Span{};
      }
      // A bool converts to 0 or 1, so this adds one for an occurrence that passed.
      at_field += all_field;
      at_call_site += all_call_site;
    }
    // The checks are non-fatal, so one failing row does not hide the results of the rows after it.
    EXPECT_EQ(at_field, c.at_field) << c.input;
    EXPECT_EQ(at_call_site, c.at_call_site) << c.input;
  }
}

// The value handed to a field-level call is spanned at the field's type as well: the compiler puts
// its error for a value that cannot be serialized on the argument, so the argument, not only
// the called path, must point at the field. The receiver keeps the call site's span (its
// hygiene), inside parentheses spanned at the field.
TEST(SerSpans, FieldValuesCarryTheFieldSpan) {
  // `value` is the argument spelled as tokens. It is used both to search the output and, after
  // lexing, to decide which span each position should have.
  const struct {
    const char* input;
    const char* value;
  } cases[] = {
      {"struct S { a: u8, b: u8 }", "& (self) . a"},
      {"struct T(u16, u8);", "& (self) . 0"},
      {"struct N(#[doc = \"x\"] u8);", "& (self) . 0"},
      {"#[repr(packed)] struct P { a: u8 }", "& { (self) . a }"},
      {"#[wexel(remote = \"R\")] struct D { a: u8 }",
       "_wexel :: __private :: ser :: constrain :: < u8 > (& (__self) . a)"},
      {"#[wexel(transparent)] struct W { a: u8 }", "& (self) . a"},
      {"struct F { #[wexel(flatten)] m: M }", "& & (self) . m"},
      {"enum E { V(u8) }", "__field0"},
      {"#[wexel(tag = \"t\", content = \"c\")] enum E { V(u8) }", "__field0"},
      {"#[wexel(untagged)] enum E { V(u8, u16) }", "__field0"},
  };
  for (const auto& c : cases) {
    const TokenStream tokens = lex_spanned(c.input);
    const bool is_enum = std::string(c.input).find("enum") != std::string::npos;
    const Span field = first_field_span(tokens, is_enum);
    const TokenStream impl = split_output(wexel::derive_serialize(tokens)).impl;
    // Lexed from the same text that `spans_of` searches for, so that index `k` means the same
    // token in `want` and in `spans`. The loop below relies on this.
    const TokenStream want = lex_ok(c.value);
    const std::vector<std::vector<Span>> found = spans_of(impl, c.value);
    // Fatal on purpose: `found.back()` below would be undefined on an empty vector.
    ASSERT_FALSE(found.empty()) << c.input;
    // The last occurrence is the argument (a variant's binding is first declared by the
    // pattern). Template tokens take the field's span; tokens copied from the item keep theirs.
    const std::vector<Span>& spans = found.back();
    for (size_t k = 0; k < spans.size(); ++k) {
      // Copied tokens are recognised by name, so a new row whose field or type is called something
      // other than `a`, `m` or `u8` needs its name added here. They are only required to differ
      // from the call site, because a field name is a different token from the type and has its
      // own span. The `0` in `.0` is not in the list, since the template writes it, and it must
      // carry the field's span.
      const bool copied = want[k].is_ident("a") || want[k].is_ident("m") || want[k].is_ident("u8");
      const bool receiver = want[k].is_ident("self") || want[k].is_ident("__self");
      if (receiver)
        EXPECT_EQ(spans[k], Span{}) << c.input << " @" << k;
      else if (copied)
        EXPECT_NE(spans[k], Span{}) << c.input << " @" << k;
      else
        EXPECT_EQ(spans[k], field) << c.input << " @" << k;
    }
  }
}

// ---- No valid input faults ------------------------------------------------------------------

struct VariantForm {
  // The variant is called `V` in all rows, which keeps it apart from the `Z` and `W` that the
  // sweep adds after it.
  const char* text;
  bool unnamed_not_one;  // a tuple variant, which `tag` rejects
  bool has_skip;         // a skipped field, which a variant function rejects
};

// The flags must match the text, since the sweep derives its expectation from them. `V()` sets the
// first one, as zero unnamed fields are also not one, while `V(u8)` is a newtype and does not. A
// conditional `skip_serializing_if` sets the second just as an outright skip does. A custom
// function on a field sets neither.
const VariantForm kVariantForms[] = {
    {"V", false, false},
    {"V(u8)", false, false},
    {"V(#[wexel(skip_serializing)] u8)", false, true},
    {"V(#[wexel(serialize_with = \"f\")] u8)", false, false},
    {"V(#[wexel(skip_serializing_if = \"p\")] u8)", false, true},
    {"V()", true, false},
    {"V(u8, u16)", true, false},
    {"V(u8, #[wexel(skip_serializing_if = \"p\")] u16, #[wexel(with = \"m\")] u32)", true, true},
    {"V {}", false, false},
    {"V { a: u8 }", false, false},
    {"V { #[wexel(skip)] a: u8, b: &'a T }", false, true},
    {"V { a: u8, #[wexel(flatten)] m: M }", false, false},
    {"V { #[wexel(flatten, skip_serializing_if = \"p\")] m: M, #[wexel(rename = \"x\")] b: T }",
     false, true},
};

// Only the `serialize_with` prefix can turn a valid form into a rejected one. The other prefixes
// leave the expectation alone, so a tuple variant under `tag` must still be rejected when it is
// marked `skip_serializing`.
const char* const kVariantPrefixes[] = {
    "",
    "#[wexel(serialize_with = \"f\")]",
    "#[wexel(skip_serializing)]",
    "#[wexel(rename = \"x\", rename_all = \"camelCase\", bound = \"T: Clone\")]",
};

// Holds the container attribute that selects one of the four enum representations and the one
// property of it that affects validity.
struct Representation {
  const char* attrs;
  bool tagged;  // `tag` without `content`
};

// The pair of `tag` and `content` is not marked as tagged: the content has a key of its own there,
// so tuple variants are accepted.
const Representation kRepresentations[] = {
    {"", false},
    {"#[wexel(tag = \"t\")]", true},
    {"#[wexel(tag = \"t\", content = \"c\")]", false},
    {"#[wexel(untagged)]", false},
};

// The `@` marks where the variants go and must be the first one in the finished text. The closing
// brace is left out because the sweep appends it. A container has to declare both `'a` and `T`,
// since the added variant `Z(&'a T)` uses them.
const char* const kContainers[] = {
    "enum E<'a, T> { @", "#[wexel(remote = \"ext::E\")] enum D<'a, T: 'a> where T: Clone { @",
    "#[wexel(rename_all = \"kebab-case\", crate = \"w\")] pub enum E<'a, T = u8> { @"};

// Runs the full product of the four tables. The expected outcome is computed from the flags, so a
// new row in a table is covered without writing an expected body.
TEST(SerSweep, NoValidInputFaults) {
  size_t derived = 0;
  for (const Representation& repr : kRepresentations) {
    for (const char* container : kContainers) {
      for (const VariantForm& form : kVariantForms) {
        for (const char* prefix : kVariantPrefixes) {
          std::string item = std::string(repr.attrs) + container;
          // With no attributes, the first container, no prefix and `V(u8)`, the item becomes `enum
          // E<'a, T> {  V(u8), Z(&'a T), W }`. `Z` is a newtype and `W` a unit, which all four
          // representations accept, so whether the item is valid depends on `V` alone.
          item.replace(item.find('@'), 1, std::string(prefix) + " " + form.text + ", Z(&'a T), W");
          item += " }";
          // Looks at the variant's prefix only. A `serialize_with` on a field inside the form does
          // not conflict with skipped fields.
          const bool with = std::string(prefix).find("serialize_with") != std::string::npos;
          // Two independent rules reject an item: an internal tag on a tuple variant, and a
          // variant function together with a skipped field. `V()` under `tag` breaks the first,
          // and `serialize_with` on `V(#[wexel(skip_serializing)] u8)` breaks the second.
          const bool valid = !(repr.tagged && form.unnamed_not_one) && !(with && form.has_skip);
          TokenStream output;
          try {
            // Invalid combinations go through the same call: a wrong attribute has to come back as
            // tokens, and an `InternalError` is a failure for them too.
            output = wexel::derive_serialize(lex_ok(item));
          } catch (const wexel::InternalError& e) {
            ADD_FAILURE() << item << "\nfaulted: " << e.what();
            // Moves on to the next combination without counting this one, so the total at the end
            // falls short as well.
            continue;
          }
          const std::string text = to_string(output);
          const bool errors = text.find("compile_error") != std::string::npos;
          // Checked in both directions: a valid item must give no `compile_error`, and an invalid
          // one must give one.
          EXPECT_EQ(errors, !valid) << item << "\n" << text;
          ++derived;
        }
      }
    }
  }
  // The product is 4 * 3 * 13 * 4, which is 624 combinations. Comparing with it proves that the
  // loops ran through them all and that none left by the fault path.
  EXPECT_EQ(derived, std::size(kRepresentations) * std::size(kContainers) *
                         std::size(kVariantForms) * std::size(kVariantPrefixes));
}

// Field types copied into generated expressions (a remote definition's `constrain::<T>`) may
// nest deeply; generation neither faults nor recurses without bound on them.
TEST(SerSweep, DeeplyNestedFieldTypes) {
  // The depths go from a single pair of parentheses to 100 around `u8`.
  for (int depth : {1, 40, 100}) {
    std::string ty = "u8";
    // Wraps the text built so far, so depth 1 gives `(u8)` and depth 2 would give `((u8))`. In
    // Rust this is still the type `u8`, as a tuple of one would need a comma.
    for (int k = 0; k < depth; ++k) ty = "(" + ty + ")";
    // The braced list holds temporary strings that live until the loop ends, so the reference
    // stays valid. The items place the nested type in a remote struct with a named field, in a
    // remote tuple struct both plain and with a custom function, and in an adjacently tagged tuple
    // variant.
    for (const std::string& item :
         {"#[wexel(remote = \"R\")] struct D { a: " + ty + " }",
          "#[wexel(remote = \"R\")] struct D(" + ty + ", #[wexel(serialize_with = \"f\")] " + ty +
              ");",
          "#[wexel(tag = \"t\", content = \"c\")] enum E { V(" + ty + ", u8) }"}) {
      try {
        const std::string text = to_string(wexel::derive_serialize(lex_ok(item)));
        // Looks for no more than the presence of an impl, as the exact text is covered by the
        // table above. The message is cut to 200 characters because the output repeats the nested
        // type.
        EXPECT_NE(text.find("impl"), std::string::npos) << depth << ": " << text.substr(0, 200);
      } catch (const wexel::InternalError& e) {
        ADD_FAILURE() << "depth " << depth << " faulted: " << e.what();
      }
    }
  }
}

}  // namespace
