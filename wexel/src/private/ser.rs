//! Serialization support for derived code: remote field typing, internally
//! tagged newtype variants and flattened fields.
//!
//! Both need a buffer (`Content`) only for an inner enum's tuple or struct
//! variant, whose fields become the value of a map entry; without the `alloc`
//! feature that one case is an error and everything else works.

use core::fmt::{self, Display};

use crate::ser::{Error, Impossible, Serialize, SerializeMap, SerializeStruct, Serializer};

#[cfg(feature = "alloc")]
mod content;

#[cfg(feature = "alloc")]
pub use self::content::{
    Content, ContentSerializer, FlatMapSerializeStructVariantAsMapValue,
    FlatMapSerializeTupleVariantAsMapValue, SerializeContentMap, SerializeContentSeq,
    SerializeContentStruct, StructVariantAsMapValue, TupleVariantAsMapValue,
};

/// Pins the type of a field read through a remote definition.
pub fn constrain<T: ?Sized>(t: &T) -> &T {
    t
}

/// Serializes a variant of an adjacently tagged enum with content: a struct
/// `name` of two fields, `tag: variant_name` and `content: value`.
#[inline]
pub fn serialize_adjacent<S, T>(
    serializer: S,
    name: &'static str,
    tag: &'static str,
    variant_name: &'static str,
    content: &'static str,
    value: &T,
) -> Result<S::Ok, S::Error>
where
    S: Serializer,
    T: ?Sized + Serialize,
{
    let mut state = serializer.serialize_struct(name, 2)?;
    state.serialize_field(tag, variant_name)?;
    state.serialize_field(content, value)?;
    state.end()
}

/// Serializes a variant written as its tag alone: a struct `name` of the one
/// field `tag: variant_name`.
#[inline]
pub fn serialize_tag_only<S: Serializer>(
    serializer: S,
    name: &'static str,
    tag: &'static str,
    variant_name: &'static str,
) -> Result<S::Ok, S::Error> {
    let mut state = serializer.serialize_struct(name, 1)?;
    state.serialize_field(tag, variant_name)?;
    state.end()
}

/// Serializes the newtype variant `variant_ident` of an internally tagged
/// enum `type_ident`: the inner value must be a map or a struct (or an enum
/// variant, which becomes a map), and the entry `tag: variant_name` is
/// written first inside it.
pub fn serialize_tagged_newtype<S, T>(
    serializer: S,
    type_ident: &'static str,
    variant_ident: &'static str,
    tag: &'static str,
    variant_name: &'static str,
    value: &T,
) -> Result<S::Ok, S::Error>
where
    S: Serializer,
    T: ?Sized + Serialize,
{
    value.serialize(TaggedSerializer {
        type_ident,
        variant_ident,
        tag,
        variant_name,
        delegate: serializer,
    })
}

/// The kinds of inner value that cannot carry a tag entry.
enum Unsupported {
    Boolean,
    Integer,
    Float,
    Char,
    String,
    ByteArray,
    Optional,
    Sequence,
    Tuple,
    TupleStruct,
    #[cfg(not(feature = "alloc"))]
    TupleVariant,
    #[cfg(not(feature = "alloc"))]
    StructVariant,
}

impl Display for Unsupported {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(match self {
            Unsupported::Boolean => "a boolean",
            Unsupported::Integer => "an integer",
            Unsupported::Float => "a float",
            Unsupported::Char => "a char",
            Unsupported::String => "a string",
            Unsupported::ByteArray => "a byte array",
            Unsupported::Optional => "an optional",
            Unsupported::Sequence => "a sequence",
            Unsupported::Tuple => "a tuple",
            Unsupported::TupleStruct => "a tuple struct",
            #[cfg(not(feature = "alloc"))]
            Unsupported::TupleVariant => "a tuple variant, which needs the `alloc` feature",
            #[cfg(not(feature = "alloc"))]
            Unsupported::StructVariant => "a struct variant, which needs the `alloc` feature",
        })
    }
}

struct TaggedSerializer<S> {
    type_ident: &'static str,
    variant_ident: &'static str,
    tag: &'static str,
    variant_name: &'static str,
    delegate: S,
}

impl<S: Serializer> TaggedSerializer<S> {
    fn bad_type(&self, what: Unsupported) -> S::Error {
        S::Error::custom(format_args!(
            "cannot serialize tagged newtype variant {}::{} containing {}",
            self.type_ident, self.variant_ident, what
        ))
    }

    fn tagged_map(self, len: Option<usize>) -> Result<S::SerializeMap, S::Error> {
        let mut map = self.delegate.serialize_map(len)?;
        map.serialize_entry(self.tag, self.variant_name)?;
        Ok(map)
    }
}

impl<S: Serializer> Serializer for TaggedSerializer<S> {
    type Ok = S::Ok;
    type Error = S::Error;
    type SerializeSeq = Impossible<S::Ok, S::Error>;
    type SerializeTuple = Impossible<S::Ok, S::Error>;
    type SerializeTupleStruct = Impossible<S::Ok, S::Error>;
    #[cfg(feature = "alloc")]
    type SerializeTupleVariant = TupleVariantAsMapValue<S::SerializeMap>;
    #[cfg(not(feature = "alloc"))]
    type SerializeTupleVariant = Impossible<S::Ok, S::Error>;
    type SerializeMap = S::SerializeMap;
    type SerializeStruct = S::SerializeStruct;
    #[cfg(feature = "alloc")]
    type SerializeStructVariant = StructVariantAsMapValue<S::SerializeMap>;
    #[cfg(not(feature = "alloc"))]
    type SerializeStructVariant = Impossible<S::Ok, S::Error>;

    fn serialize_bool(self, _: bool) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Boolean))
    }
    fn serialize_i8(self, _: i8) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_i16(self, _: i16) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_i32(self, _: i32) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_i64(self, _: i64) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_i128(self, _: i128) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_u8(self, _: u8) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_u16(self, _: u16) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_u32(self, _: u32) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_u64(self, _: u64) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_u128(self, _: u128) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Integer))
    }
    fn serialize_f32(self, _: f32) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Float))
    }
    fn serialize_f64(self, _: f64) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Float))
    }
    fn serialize_char(self, _: char) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Char))
    }
    fn serialize_str(self, _: &str) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::String))
    }
    fn collect_str<T: ?Sized + Display>(self, _: &T) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::String))
    }
    fn serialize_bytes(self, _: &[u8]) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::ByteArray))
    }
    fn serialize_none(self) -> Result<S::Ok, S::Error> {
        Err(self.bad_type(Unsupported::Optional))
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<S::Ok, S::Error> {
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<S::Ok, S::Error> {
        self.tagged_map(Some(1))?.end()
    }
    fn serialize_unit_struct(self, name: &'static str) -> Result<S::Ok, S::Error> {
        let mut state = self.delegate.serialize_struct(name, 1)?;
        state.serialize_field(self.tag, self.variant_name)?;
        state.end()
    }
    fn serialize_unit_variant(
        self,
        _: &'static str,
        _: u32,
        inner_variant: &'static str,
    ) -> Result<S::Ok, S::Error> {
        let mut map = self.tagged_map(Some(2))?;
        map.serialize_entry(inner_variant, &())?;
        map.end()
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _: &'static str,
        value: &T,
    ) -> Result<S::Ok, S::Error> {
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _: &'static str,
        _: u32,
        inner_variant: &'static str,
        inner_value: &T,
    ) -> Result<S::Ok, S::Error> {
        let mut map = self.tagged_map(Some(2))?;
        map.serialize_entry(inner_variant, inner_value)?;
        map.end()
    }
    fn serialize_seq(self, _: Option<usize>) -> Result<Self::SerializeSeq, S::Error> {
        Err(self.bad_type(Unsupported::Sequence))
    }
    fn serialize_tuple(self, _: usize) -> Result<Self::SerializeTuple, S::Error> {
        Err(self.bad_type(Unsupported::Tuple))
    }
    fn serialize_tuple_struct(
        self,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeTupleStruct, S::Error> {
        Err(self.bad_type(Unsupported::TupleStruct))
    }
    #[cfg(feature = "alloc")]
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        inner_variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, S::Error> {
        let human_readable = self.delegate.is_human_readable();
        let mut map = self.tagged_map(Some(2))?;
        map.serialize_key(inner_variant)?;
        Ok(TupleVariantAsMapValue::new(
            map,
            inner_variant,
            len,
            human_readable,
        ))
    }
    #[cfg(not(feature = "alloc"))]
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeTupleVariant, S::Error> {
        Err(self.bad_type(Unsupported::TupleVariant))
    }
    fn serialize_map(self, len: Option<usize>) -> Result<S::SerializeMap, S::Error> {
        self.tagged_map(len.map(|len| len + 1))
    }
    fn serialize_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<S::SerializeStruct, S::Error> {
        let mut state = self.delegate.serialize_struct(name, len + 1)?;
        state.serialize_field(self.tag, self.variant_name)?;
        Ok(state)
    }
    #[cfg(feature = "alloc")]
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        inner_variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, S::Error> {
        let human_readable = self.delegate.is_human_readable();
        let mut map = self.tagged_map(Some(2))?;
        map.serialize_key(inner_variant)?;
        Ok(StructVariantAsMapValue::new(
            map,
            inner_variant,
            len,
            human_readable,
        ))
    }
    #[cfg(not(feature = "alloc"))]
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeStructVariant, S::Error> {
        Err(self.bad_type(Unsupported::StructVariant))
    }
    fn is_human_readable(&self) -> bool {
        self.delegate.is_human_readable()
    }
}

/// Writes the key `variant` into `map` and says whether the serializer that
/// wrote it was human-readable: a map state cannot be asked, and the fields of
/// the variant, buffered before they become the entry's value, must take the
/// form that the map's serializers give them.
#[cfg(feature = "alloc")]
fn serialize_variant_key<M: SerializeMap>(
    map: &mut M,
    variant: &'static str,
) -> Result<bool, M::Error> {
    use core::cell::Cell;

    struct VariantKey<'a> {
        variant: &'static str,
        human_readable: &'a Cell<bool>,
    }

    impl Serialize for VariantKey<'_> {
        fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            self.human_readable.set(serializer.is_human_readable());
            serializer.serialize_str(self.variant)
        }
    }

    let human_readable = Cell::new(true);
    map.serialize_key(&VariantKey {
        variant,
        human_readable: &human_readable,
    })?;
    Ok(human_readable.get())
}

/// Writes the entries of a flattened field straight into the enclosing map.
///
/// Structs, maps and enum variants (as `variant: content` entries) can be
/// flattened; `None` and unit values add nothing; everything else is an error.
///
/// The entries are written by the enclosing map's own serializers, so they
/// take the form that its format gives them. `is_human_readable` of this
/// serializer itself keeps its default answer, `true`: a map state cannot be
/// asked for its serializer's. The fields of a variant, which are buffered,
/// take the answer of the serializer that writes the variant's key.
pub struct FlatMapSerializer<'a, M: 'a>(pub &'a mut M);

impl<'a, M: SerializeMap + 'a> FlatMapSerializer<'a, M> {
    fn bad_type(what: Unsupported) -> M::Error {
        M::Error::custom(format_args!(
            "can only flatten structs and maps (got {})",
            what
        ))
    }
}

impl<'a, M: SerializeMap + 'a> Serializer for FlatMapSerializer<'a, M> {
    type Ok = ();
    type Error = M::Error;
    type SerializeSeq = Impossible<(), M::Error>;
    type SerializeTuple = Impossible<(), M::Error>;
    type SerializeTupleStruct = Impossible<(), M::Error>;
    #[cfg(feature = "alloc")]
    type SerializeTupleVariant = FlatMapSerializeTupleVariantAsMapValue<'a, M>;
    #[cfg(not(feature = "alloc"))]
    type SerializeTupleVariant = Impossible<(), M::Error>;
    type SerializeMap = FlatMapSerializeMap<'a, M>;
    type SerializeStruct = FlatMapSerializeStruct<'a, M>;
    #[cfg(feature = "alloc")]
    type SerializeStructVariant = FlatMapSerializeStructVariantAsMapValue<'a, M>;
    #[cfg(not(feature = "alloc"))]
    type SerializeStructVariant = Impossible<(), M::Error>;

    fn serialize_bool(self, _: bool) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Boolean))
    }
    fn serialize_i8(self, _: i8) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_i16(self, _: i16) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_i32(self, _: i32) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_i64(self, _: i64) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_i128(self, _: i128) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_u8(self, _: u8) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_u16(self, _: u16) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_u32(self, _: u32) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_u64(self, _: u64) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_u128(self, _: u128) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Integer))
    }
    fn serialize_f32(self, _: f32) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Float))
    }
    fn serialize_f64(self, _: f64) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Float))
    }
    fn serialize_char(self, _: char) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::Char))
    }
    fn serialize_str(self, _: &str) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::String))
    }
    fn collect_str<T: ?Sized + Display>(self, _: &T) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::String))
    }
    fn serialize_bytes(self, _: &[u8]) -> Result<(), M::Error> {
        Err(Self::bad_type(Unsupported::ByteArray))
    }
    fn serialize_none(self) -> Result<(), M::Error> {
        Ok(())
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<(), M::Error> {
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<(), M::Error> {
        Ok(())
    }
    fn serialize_unit_struct(self, _: &'static str) -> Result<(), M::Error> {
        Ok(())
    }
    fn serialize_unit_variant(
        self,
        _: &'static str,
        _: u32,
        variant: &'static str,
    ) -> Result<(), M::Error> {
        self.0.serialize_entry(variant, &())
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _: &'static str,
        _: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        self.0.serialize_entry(variant, value)
    }
    fn serialize_seq(self, _: Option<usize>) -> Result<Self::SerializeSeq, M::Error> {
        Err(Self::bad_type(Unsupported::Sequence))
    }
    fn serialize_tuple(self, _: usize) -> Result<Self::SerializeTuple, M::Error> {
        Err(Self::bad_type(Unsupported::Tuple))
    }
    fn serialize_tuple_struct(
        self,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeTupleStruct, M::Error> {
        Err(Self::bad_type(Unsupported::TupleStruct))
    }
    #[cfg(feature = "alloc")]
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, M::Error> {
        let human_readable = serialize_variant_key(self.0, variant)?;
        Ok(FlatMapSerializeTupleVariantAsMapValue::new(
            self.0,
            len,
            human_readable,
        ))
    }
    #[cfg(not(feature = "alloc"))]
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeTupleVariant, M::Error> {
        Err(Self::bad_type(Unsupported::TupleVariant))
    }
    fn serialize_map(self, _: Option<usize>) -> Result<Self::SerializeMap, M::Error> {
        Ok(FlatMapSerializeMap(self.0))
    }
    fn serialize_struct(
        self,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeStruct, M::Error> {
        Ok(FlatMapSerializeStruct(self.0))
    }
    #[cfg(feature = "alloc")]
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, M::Error> {
        let human_readable = serialize_variant_key(self.0, variant)?;
        Ok(FlatMapSerializeStructVariantAsMapValue::new(
            self.0,
            variant,
            len,
            human_readable,
        ))
    }
    #[cfg(not(feature = "alloc"))]
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        _: &'static str,
        _: usize,
    ) -> Result<Self::SerializeStructVariant, M::Error> {
        Err(Self::bad_type(Unsupported::StructVariant))
    }
}

/// Map state of [`FlatMapSerializer`]: entries go to the enclosing map.
pub struct FlatMapSerializeMap<'a, M: 'a>(&'a mut M);

impl<'a, M: SerializeMap + 'a> SerializeMap for FlatMapSerializeMap<'a, M> {
    type Ok = ();
    type Error = M::Error;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), M::Error> {
        self.0.serialize_key(key)
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        self.0.serialize_value(value)
    }
    fn serialize_entry<K, V>(&mut self, key: &K, value: &V) -> Result<(), M::Error>
    where
        K: ?Sized + Serialize,
        V: ?Sized + Serialize,
    {
        self.0.serialize_entry(key, value)
    }
    fn end(self) -> Result<(), M::Error> {
        Ok(())
    }
}

/// Struct state of [`FlatMapSerializer`]: fields go to the enclosing map.
pub struct FlatMapSerializeStruct<'a, M: 'a>(&'a mut M);

impl<'a, M: SerializeMap + 'a> SerializeStruct for FlatMapSerializeStruct<'a, M> {
    type Ok = ();
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        self.0.serialize_entry(key, value)
    }
    fn end(self) -> Result<(), M::Error> {
        Ok(())
    }
}
