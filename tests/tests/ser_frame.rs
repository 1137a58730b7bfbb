//! The `Serialize` derive's impl frame on real types: unit structs, generic
//! structs with inferred bounds, `Self` in field types, and `remote`
//! definitions, all without a single warning.

#![deny(warnings)]

use std::fmt::{self, Display};
use std::marker::PhantomData;

use wexel::ser::{self, Impossible, Serialize, SerializeStruct, SerializeTuple, Serializer};
use wexel_tests::fixtures::Opaque;
use wexel_tests::ser::assert_serialize;

/// A serializer that describes the value it is given as text, e.g.
/// `Point { x: 1, y: 2 }`; kinds the tests do not use are errors.
struct Recorder;

#[derive(Debug)]
struct Unsupported(String);

impl Display for Unsupported {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str(&self.0)
    }
}

impl std::error::Error for Unsupported {}

impl ser::Error for Unsupported {
    fn custom<T: Display>(msg: T) -> Self {
        Unsupported(msg.to_string())
    }
}

macro_rules! unsupported {
    ($($method:ident($($arg:ident: $ty:ty),*) -> $ok:ty;)*) => {
        $(
            fn $method(self, $($arg: $ty),*) -> Result<$ok, Unsupported> {
                $(let _ = $arg;)*
                Err(Unsupported(stringify!($method).to_owned()))
            }
        )*
    };
}

fn describe<T: Serialize + ?Sized>(value: &T) -> Result<String, Unsupported> {
    value.serialize(Recorder)
}

/// The fields of a struct being described.
struct Fields {
    name: &'static str,
    fields: Vec<String>,
}

impl SerializeStruct for Fields {
    type Ok = String;
    type Error = Unsupported;

    fn serialize_field<T>(&mut self, key: &'static str, value: &T) -> Result<(), Unsupported>
    where
        T: ?Sized + Serialize,
    {
        self.fields.push(format!("{key}: {}", describe(value)?));
        Ok(())
    }

    fn end(self) -> Result<String, Unsupported> {
        Ok(format!("{} {{ {} }}", self.name, self.fields.join(", ")))
    }
}

/// The elements of a tuple (or array) being described.
struct Elements(Vec<String>);

impl SerializeTuple for Elements {
    type Ok = String;
    type Error = Unsupported;

    fn serialize_element<T>(&mut self, value: &T) -> Result<(), Unsupported>
    where
        T: ?Sized + Serialize,
    {
        self.0.push(describe(value)?);
        Ok(())
    }

    fn end(self) -> Result<String, Unsupported> {
        Ok(format!("({})", self.0.join(", ")))
    }
}

impl Serializer for Recorder {
    type Ok = String;
    type Error = Unsupported;
    type SerializeSeq = Impossible<String, Unsupported>;
    type SerializeTuple = Elements;
    type SerializeTupleStruct = Impossible<String, Unsupported>;
    type SerializeTupleVariant = Impossible<String, Unsupported>;
    type SerializeMap = Impossible<String, Unsupported>;
    type SerializeStruct = Fields;
    type SerializeStructVariant = Impossible<String, Unsupported>;

    fn serialize_u8(self, v: u8) -> Result<String, Unsupported> {
        Ok(v.to_string())
    }

    fn serialize_u32(self, v: u32) -> Result<String, Unsupported> {
        Ok(v.to_string())
    }

    fn serialize_str(self, v: &str) -> Result<String, Unsupported> {
        Ok(format!("{v:?}"))
    }

    fn serialize_tuple(self, len: usize) -> Result<Elements, Unsupported> {
        Ok(Elements(Vec::with_capacity(len)))
    }

    fn serialize_none(self) -> Result<String, Unsupported> {
        Ok("None".to_owned())
    }

    fn serialize_some<T>(self, value: &T) -> Result<String, Unsupported>
    where
        T: ?Sized + Serialize,
    {
        Ok(format!("Some({})", describe(value)?))
    }

    fn serialize_unit_struct(self, name: &'static str) -> Result<String, Unsupported> {
        Ok(format!("unit struct {name}"))
    }

    fn serialize_struct(self, name: &'static str, len: usize) -> Result<Fields, Unsupported> {
        Ok(Fields {
            name,
            fields: Vec::with_capacity(len),
        })
    }

    fn serialize_newtype_struct<T>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<String, Unsupported>
    where
        T: ?Sized + Serialize,
    {
        Ok(format!("{name}({})", describe(value)?))
    }

    fn serialize_newtype_variant<T>(
        self,
        name: &'static str,
        index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<String, Unsupported>
    where
        T: ?Sized + Serialize,
    {
        Ok(format!("{name}::{variant}#{index}({})", describe(value)?))
    }

    fn serialize_unit_variant(
        self,
        name: &'static str,
        index: u32,
        variant: &'static str,
    ) -> Result<String, Unsupported> {
        Ok(format!("{name}::{variant}#{index}"))
    }

    unsupported! {
        serialize_bool(v: bool) -> String;
        serialize_i8(v: i8) -> String;
        serialize_i16(v: i16) -> String;
        serialize_i32(v: i32) -> String;
        serialize_i64(v: i64) -> String;
        serialize_u16(v: u16) -> String;
        serialize_u64(v: u64) -> String;
        serialize_f32(v: f32) -> String;
        serialize_f64(v: f64) -> String;
        serialize_char(v: char) -> String;
        serialize_bytes(v: &[u8]) -> String;
        serialize_unit() -> String;
        serialize_seq(len: Option<usize>) -> Impossible<String, Unsupported>;
        serialize_map(len: Option<usize>) -> Impossible<String, Unsupported>;
    }

    fn serialize_tuple_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Impossible<String, Unsupported>, Unsupported> {
        Err(Unsupported(format!("tuple struct {name} of {len}")))
    }

    fn serialize_tuple_variant(
        self,
        name: &'static str,
        _index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Impossible<String, Unsupported>, Unsupported> {
        Err(Unsupported(format!(
            "tuple variant {name}::{variant} of {len}"
        )))
    }

    fn serialize_struct_variant(
        self,
        name: &'static str,
        _index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Impossible<String, Unsupported>, Unsupported> {
        Err(Unsupported(format!(
            "struct variant {name}::{variant} of {len}"
        )))
    }
}

#[derive(wexel::Serialize)]
struct Unit;

#[test]
fn unit_struct_serializes_as_unit_struct_with_its_name() {
    assert_eq!(describe(&Unit).unwrap(), "unit struct Unit");
}

#[derive(wexel::Serialize)]
#[wexel(rename = "Renamed")]
struct RenamedUnit;

#[test]
fn renamed_unit_struct_uses_the_serialize_name() {
    assert_eq!(describe(&RenamedUnit).unwrap(), "unit struct Renamed");
}

/// Bounds are inferred for `T` and `U` only; the default of `U` is dropped
/// from the impl and `Self` in a field type names `Page<'a, T, U>`.
#[derive(wexel::Serialize)]
struct Page<'a, T: Clone, U = String>
where
    T: Default,
{
    title: &'a str,
    item: T,
    extra: Option<U>,
    marker: PhantomData<T>,
    next: Option<Box<Self>>,
}

#[test]
fn generic_struct_serializes_its_fields_in_order() {
    let page = Page {
        title: "one",
        item: 1u32,
        extra: None::<String>,
        marker: PhantomData,
        next: Some(Box::new(Page {
            title: "two",
            item: 2u32,
            extra: Some("more".to_owned()),
            marker: PhantomData,
            next: None,
        })),
    };
    assert_eq!(
        describe(&page).unwrap(),
        "Page { title: \"one\", item: 1, extra: None, marker: unit struct PhantomData, \
         next: Some(Page { title: \"two\", item: 2, extra: Some(\"more\"), \
         marker: unit struct PhantomData, next: None }) }"
    );
}

#[test]
fn skipped_fields_add_no_bound() {
    #[derive(wexel::Serialize)]
    struct Cache<T> {
        hits: u32,
        #[wexel(skip_serializing)]
        value: T,
    }
    assert_serialize::<Cache<Opaque>>();
    let cache = Cache {
        hits: 3,
        value: Opaque,
    };
    assert_eq!(describe(&cache).unwrap(), "Cache { hits: 3 }");
    let Cache { value: Opaque, .. } = cache;
}

/// `Self::LEN` in an array length becomes `<Sized3>::LEN`.
#[derive(wexel::Serialize)]
struct Sized3 {
    bytes: [u8; Self::LEN],
}

impl Sized3 {
    const LEN: usize = 3;
}

#[test]
fn self_in_an_array_length_compiles() {
    assert_serialize::<Sized3>();
    let value = Sized3 { bytes: [1, 2, 3] };
    assert_eq!(describe(&value).unwrap(), "Sized3 { bytes: (1, 2, 3) }");
}

mod ext {
    //! Types of "another crate", without `Serialize` impls.

    pub struct Pair {
        pub left: u8,
        pub right: u8,
    }

    pub struct Wrapper<T> {
        pub inner: T,
        secret: u32,
    }

    impl<T> Wrapper<T> {
        pub fn new(inner: T, secret: u32) -> Self {
            Wrapper { inner, secret }
        }

        pub fn secret(&self) -> u32 {
            self.secret
        }
    }

    pub enum Light {
        Off,
        Dim(u8),
    }
}

/// A local copy whose fields and the copy itself are never otherwise used:
/// the pretence keeps `deny(warnings)` quiet.
#[derive(wexel::Serialize)]
#[wexel(remote = "ext::Pair")]
struct PairDef {
    left: u8,
    right: u8,
}

#[derive(wexel::Serialize)]
#[wexel(remote = "ext::Wrapper")]
pub struct WrapperDef<T> {
    inner: T,
    #[wexel(getter = "ext::Wrapper::secret")]
    secret: u32,
}

/// The pretence constructs every variant and binds the fields of tuple and
/// struct variants alike, so no field of the copy is reported as never read.
#[derive(wexel::Serialize)]
#[wexel(remote = "ext::Light")]
enum LightDef {
    Off,
    Dim(u8),
}

#[test]
fn remote_struct_serializes_the_foreign_value() {
    let pair = ext::Pair { left: 1, right: 2 };
    assert_eq!(
        PairDef::serialize(&pair, Recorder).unwrap(),
        "PairDef { left: 1, right: 2 }"
    );
}

#[test]
fn generic_remote_struct_reads_through_its_getter() {
    let wrapper = ext::Wrapper::new(5u32, 9);
    assert_eq!(
        WrapperDef::serialize(&wrapper, Recorder).unwrap(),
        "WrapperDef { inner: 5, secret: 9 }"
    );
}

#[test]
fn remote_enum_matches_the_foreign_variants() {
    assert_eq!(
        LightDef::serialize(&ext::Light::Off, Recorder).unwrap(),
        "LightDef::Off#0"
    );
    assert_eq!(
        LightDef::serialize(&ext::Light::Dim(4), Recorder).unwrap(),
        "LightDef::Dim#1(4)"
    );
}

/// Variant indices count every variant, skipped ones included.
#[derive(wexel::Serialize)]
enum Indexed {
    First,
    #[wexel(skip_serializing)]
    #[allow(dead_code)]
    Skipped,
    Third(u8),
    #[wexel(rename = "fourth")]
    Fourth,
}

#[test]
fn variant_indices_count_skipped_variants() {
    assert_eq!(describe(&Indexed::First).unwrap(), "Indexed::First#0");
    assert_eq!(describe(&Indexed::Third(7)).unwrap(), "Indexed::Third#2(7)");
    assert_eq!(describe(&Indexed::Fourth).unwrap(), "Indexed::fourth#3");
}
