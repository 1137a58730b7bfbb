//! Serialization support for derived code: remote field typing, internally
//! tagged newtype variants and flattened fields.

use std::fmt::{self, Display};

use crate::ser::{
    self, Error, Impossible, Serialize, SerializeMap, SerializeSeq, SerializeStruct,
    SerializeStructVariant, SerializeTuple, SerializeTupleStruct, SerializeTupleVariant,
    Serializer,
};

/// Pins the type of a field read through a remote definition.
pub fn constrain<T: ?Sized>(t: &T) -> &T {
    t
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
    type SerializeTupleVariant = TupleVariantAsMapValue<S::SerializeMap>;
    type SerializeMap = S::SerializeMap;
    type SerializeStruct = S::SerializeStruct;
    type SerializeStructVariant = StructVariantAsMapValue<S::SerializeMap>;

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
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        inner_variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, S::Error> {
        let mut map = self.tagged_map(Some(2))?;
        map.serialize_key(inner_variant)?;
        Ok(TupleVariantAsMapValue::new(map, inner_variant, len))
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
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        inner_variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, S::Error> {
        let mut map = self.tagged_map(Some(2))?;
        map.serialize_key(inner_variant)?;
        Ok(StructVariantAsMapValue::new(map, inner_variant, len))
    }
    fn is_human_readable(&self) -> bool {
        self.delegate.is_human_readable()
    }
}

/// Collects the fields of a tuple variant and writes them, at the end, as the
/// value of the map entry whose key (the variant name) was already written.
pub struct TupleVariantAsMapValue<M> {
    map: M,
    name: &'static str,
    fields: Vec<Content>,
}

impl<M> TupleVariantAsMapValue<M> {
    fn new(map: M, name: &'static str, len: usize) -> Self {
        TupleVariantAsMapValue {
            map,
            name,
            fields: Vec::with_capacity(len.min(4096)),
        }
    }
}

impl<M: SerializeMap> SerializeTupleVariant for TupleVariantAsMapValue<M> {
    type Ok = M::Ok;
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        let value = value.serialize(ContentSerializer::<M::Error>::new())?;
        self.fields.push(value);
        Ok(())
    }
    fn end(mut self) -> Result<M::Ok, M::Error> {
        self.map
            .serialize_value(&Content::TupleStruct(self.name, self.fields))?;
        self.map.end()
    }
}

/// Collects the fields of a struct variant and writes them, at the end, as
/// the value of the map entry whose key (the variant name) was already written.
pub struct StructVariantAsMapValue<M> {
    map: M,
    name: &'static str,
    fields: Vec<(&'static str, Content)>,
}

impl<M> StructVariantAsMapValue<M> {
    fn new(map: M, name: &'static str, len: usize) -> Self {
        StructVariantAsMapValue {
            map,
            name,
            fields: Vec::with_capacity(len.min(4096)),
        }
    }
}

impl<M: SerializeMap> SerializeStructVariant for StructVariantAsMapValue<M> {
    type Ok = M::Ok;
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        let value = value.serialize(ContentSerializer::<M::Error>::new())?;
        self.fields.push((key, value));
        Ok(())
    }
    fn end(mut self) -> Result<M::Ok, M::Error> {
        self.map
            .serialize_value(&Content::Struct(self.name, self.fields))?;
        self.map.end()
    }
}

/// A serialized value held in memory, replayed later into another
/// serializer exactly as it was produced.
#[derive(Debug)]
pub enum Content {
    /// `serialize_bool`
    Bool(bool),
    /// `serialize_u8`
    U8(u8),
    /// `serialize_u16`
    U16(u16),
    /// `serialize_u32`
    U32(u32),
    /// `serialize_u64`
    U64(u64),
    /// `serialize_u128`
    U128(u128),
    /// `serialize_i8`
    I8(i8),
    /// `serialize_i16`
    I16(i16),
    /// `serialize_i32`
    I32(i32),
    /// `serialize_i64`
    I64(i64),
    /// `serialize_i128`
    I128(i128),
    /// `serialize_f32`
    F32(f32),
    /// `serialize_f64`
    F64(f64),
    /// `serialize_char`
    Char(char),
    /// `serialize_str`
    String(String),
    /// `serialize_bytes`
    Bytes(Vec<u8>),
    /// `serialize_none`
    None,
    /// `serialize_some`
    Some(Box<Content>),
    /// `serialize_unit`
    Unit,
    /// `serialize_unit_struct`
    UnitStruct(&'static str),
    /// `serialize_unit_variant`
    UnitVariant(&'static str, u32, &'static str),
    /// `serialize_newtype_struct`
    NewtypeStruct(&'static str, Box<Content>),
    /// `serialize_newtype_variant`
    NewtypeVariant(&'static str, u32, &'static str, Box<Content>),
    /// `serialize_seq`
    Seq(Vec<Content>),
    /// `serialize_tuple`
    Tuple(Vec<Content>),
    /// `serialize_tuple_struct`
    TupleStruct(&'static str, Vec<Content>),
    /// `serialize_tuple_variant`
    TupleVariant(&'static str, u32, &'static str, Vec<Content>),
    /// `serialize_map`
    Map(Vec<(Content, Content)>),
    /// `serialize_struct`
    Struct(&'static str, Vec<(&'static str, Content)>),
    /// `serialize_struct_variant`
    StructVariant(
        &'static str,
        u32,
        &'static str,
        Vec<(&'static str, Content)>,
    ),
}

impl Serialize for Content {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self {
            Content::Bool(v) => serializer.serialize_bool(*v),
            Content::U8(v) => serializer.serialize_u8(*v),
            Content::U16(v) => serializer.serialize_u16(*v),
            Content::U32(v) => serializer.serialize_u32(*v),
            Content::U64(v) => serializer.serialize_u64(*v),
            Content::U128(v) => serializer.serialize_u128(*v),
            Content::I8(v) => serializer.serialize_i8(*v),
            Content::I16(v) => serializer.serialize_i16(*v),
            Content::I32(v) => serializer.serialize_i32(*v),
            Content::I64(v) => serializer.serialize_i64(*v),
            Content::I128(v) => serializer.serialize_i128(*v),
            Content::F32(v) => serializer.serialize_f32(*v),
            Content::F64(v) => serializer.serialize_f64(*v),
            Content::Char(v) => serializer.serialize_char(*v),
            Content::String(v) => serializer.serialize_str(v),
            Content::Bytes(v) => serializer.serialize_bytes(v),
            Content::None => serializer.serialize_none(),
            Content::Some(v) => serializer.serialize_some(&**v),
            Content::Unit => serializer.serialize_unit(),
            Content::UnitStruct(name) => serializer.serialize_unit_struct(name),
            Content::UnitVariant(name, index, variant) => {
                serializer.serialize_unit_variant(name, *index, variant)
            }
            Content::NewtypeStruct(name, v) => serializer.serialize_newtype_struct(name, &**v),
            Content::NewtypeVariant(name, index, variant, v) => {
                serializer.serialize_newtype_variant(name, *index, variant, &**v)
            }
            Content::Seq(elements) => serializer.collect_seq(elements),
            Content::Tuple(elements) => {
                let mut tuple = serializer.serialize_tuple(elements.len())?;
                for element in elements {
                    tuple.serialize_element(element)?;
                }
                tuple.end()
            }
            Content::TupleStruct(name, fields) => {
                let mut state = serializer.serialize_tuple_struct(name, fields.len())?;
                for field in fields {
                    state.serialize_field(field)?;
                }
                state.end()
            }
            Content::TupleVariant(name, index, variant, fields) => {
                let mut state =
                    serializer.serialize_tuple_variant(name, *index, variant, fields.len())?;
                for field in fields {
                    state.serialize_field(field)?;
                }
                state.end()
            }
            Content::Map(entries) => {
                let mut map = serializer.serialize_map(Some(entries.len()))?;
                for (key, value) in entries {
                    map.serialize_entry(key, value)?;
                }
                map.end()
            }
            Content::Struct(name, fields) => {
                let mut state = serializer.serialize_struct(name, fields.len())?;
                for (key, value) in fields {
                    state.serialize_field(key, value)?;
                }
                state.end()
            }
            Content::StructVariant(name, index, variant, fields) => {
                let mut state =
                    serializer.serialize_struct_variant(name, *index, variant, fields.len())?;
                for (key, value) in fields {
                    state.serialize_field(key, value)?;
                }
                state.end()
            }
        }
    }
}

/// A serializer that produces [`Content`], with the error type `E`.
pub struct ContentSerializer<E> {
    error: std::marker::PhantomData<E>,
}

impl<E> ContentSerializer<E> {
    /// Creates the serializer.
    pub fn new() -> Self {
        ContentSerializer {
            error: std::marker::PhantomData,
        }
    }
}

impl<E> Default for ContentSerializer<E> {
    fn default() -> Self {
        Self::new()
    }
}

impl<E: ser::Error> Serializer for ContentSerializer<E> {
    type Ok = Content;
    type Error = E;
    type SerializeSeq = SerializeContentSeq<E>;
    type SerializeTuple = SerializeContentSeq<E>;
    type SerializeTupleStruct = SerializeContentSeq<E>;
    type SerializeTupleVariant = SerializeContentSeq<E>;
    type SerializeMap = SerializeContentMap<E>;
    type SerializeStruct = SerializeContentStruct<E>;
    type SerializeStructVariant = SerializeContentStruct<E>;

    fn serialize_bool(self, v: bool) -> Result<Content, E> {
        Ok(Content::Bool(v))
    }
    fn serialize_i8(self, v: i8) -> Result<Content, E> {
        Ok(Content::I8(v))
    }
    fn serialize_i16(self, v: i16) -> Result<Content, E> {
        Ok(Content::I16(v))
    }
    fn serialize_i32(self, v: i32) -> Result<Content, E> {
        Ok(Content::I32(v))
    }
    fn serialize_i64(self, v: i64) -> Result<Content, E> {
        Ok(Content::I64(v))
    }
    fn serialize_i128(self, v: i128) -> Result<Content, E> {
        Ok(Content::I128(v))
    }
    fn serialize_u8(self, v: u8) -> Result<Content, E> {
        Ok(Content::U8(v))
    }
    fn serialize_u16(self, v: u16) -> Result<Content, E> {
        Ok(Content::U16(v))
    }
    fn serialize_u32(self, v: u32) -> Result<Content, E> {
        Ok(Content::U32(v))
    }
    fn serialize_u64(self, v: u64) -> Result<Content, E> {
        Ok(Content::U64(v))
    }
    fn serialize_u128(self, v: u128) -> Result<Content, E> {
        Ok(Content::U128(v))
    }
    fn serialize_f32(self, v: f32) -> Result<Content, E> {
        Ok(Content::F32(v))
    }
    fn serialize_f64(self, v: f64) -> Result<Content, E> {
        Ok(Content::F64(v))
    }
    fn serialize_char(self, v: char) -> Result<Content, E> {
        Ok(Content::Char(v))
    }
    fn serialize_str(self, v: &str) -> Result<Content, E> {
        Ok(Content::String(v.to_owned()))
    }
    fn serialize_bytes(self, v: &[u8]) -> Result<Content, E> {
        Ok(Content::Bytes(v.to_vec()))
    }
    fn serialize_none(self) -> Result<Content, E> {
        Ok(Content::None)
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<Content, E> {
        Ok(Content::Some(Box::new(value.serialize(self)?)))
    }
    fn serialize_unit(self) -> Result<Content, E> {
        Ok(Content::Unit)
    }
    fn serialize_unit_struct(self, name: &'static str) -> Result<Content, E> {
        Ok(Content::UnitStruct(name))
    }
    fn serialize_unit_variant(
        self,
        name: &'static str,
        index: u32,
        variant: &'static str,
    ) -> Result<Content, E> {
        Ok(Content::UnitVariant(name, index, variant))
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<Content, E> {
        Ok(Content::NewtypeStruct(
            name,
            Box::new(value.serialize(self)?),
        ))
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<Content, E> {
        Ok(Content::NewtypeVariant(
            name,
            index,
            variant,
            Box::new(value.serialize(self)?),
        ))
    }
    fn serialize_seq(self, len: Option<usize>) -> Result<SerializeContentSeq<E>, E> {
        Ok(SerializeContentSeq::new(SeqKind::Seq, len.unwrap_or(0)))
    }
    fn serialize_tuple(self, len: usize) -> Result<SerializeContentSeq<E>, E> {
        Ok(SerializeContentSeq::new(SeqKind::Tuple, len))
    }
    fn serialize_tuple_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<SerializeContentSeq<E>, E> {
        Ok(SerializeContentSeq::new(SeqKind::TupleStruct(name), len))
    }
    fn serialize_tuple_variant(
        self,
        name: &'static str,
        index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<SerializeContentSeq<E>, E> {
        Ok(SerializeContentSeq::new(
            SeqKind::TupleVariant(name, index, variant),
            len,
        ))
    }
    fn serialize_map(self, len: Option<usize>) -> Result<SerializeContentMap<E>, E> {
        Ok(SerializeContentMap {
            entries: Vec::with_capacity(len.unwrap_or(0).min(4096)),
            key: None,
            error: std::marker::PhantomData,
        })
    }
    fn serialize_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<SerializeContentStruct<E>, E> {
        Ok(SerializeContentStruct::new(None, name, len))
    }
    fn serialize_struct_variant(
        self,
        name: &'static str,
        index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<SerializeContentStruct<E>, E> {
        Ok(SerializeContentStruct::new(
            Some((index, variant)),
            name,
            len,
        ))
    }
}

enum SeqKind {
    Seq,
    Tuple,
    TupleStruct(&'static str),
    TupleVariant(&'static str, u32, &'static str),
}

/// Sequence-like state of [`ContentSerializer`].
pub struct SerializeContentSeq<E> {
    kind: SeqKind,
    elements: Vec<Content>,
    error: std::marker::PhantomData<E>,
}

impl<E: ser::Error> SerializeContentSeq<E> {
    fn new(kind: SeqKind, len: usize) -> Self {
        SerializeContentSeq {
            kind,
            elements: Vec::with_capacity(len.min(4096)),
            error: std::marker::PhantomData,
        }
    }

    fn push<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.elements
            .push(value.serialize(ContentSerializer::<E>::new())?);
        Ok(())
    }

    fn finish(self) -> Content {
        match self.kind {
            SeqKind::Seq => Content::Seq(self.elements),
            SeqKind::Tuple => Content::Tuple(self.elements),
            SeqKind::TupleStruct(name) => Content::TupleStruct(name, self.elements),
            SeqKind::TupleVariant(name, index, variant) => {
                Content::TupleVariant(name, index, variant, self.elements)
            }
        }
    }
}

impl<E: ser::Error> SerializeSeq for SerializeContentSeq<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content, E> {
        Ok(self.finish())
    }
}

impl<E: ser::Error> SerializeTuple for SerializeContentSeq<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content, E> {
        Ok(self.finish())
    }
}

impl<E: ser::Error> SerializeTupleStruct for SerializeContentSeq<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content, E> {
        Ok(self.finish())
    }
}

impl<E: ser::Error> SerializeTupleVariant for SerializeContentSeq<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        self.push(value)
    }
    fn end(self) -> Result<Content, E> {
        Ok(self.finish())
    }
}

/// Map state of [`ContentSerializer`].
pub struct SerializeContentMap<E> {
    entries: Vec<(Content, Content)>,
    key: Option<Content>,
    error: std::marker::PhantomData<E>,
}

impl<E: ser::Error> SerializeMap for SerializeContentMap<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), E> {
        self.key = Some(key.serialize(ContentSerializer::<E>::new())?);
        Ok(())
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        let key = match self.key.take() {
            Some(key) => key,
            None => return Err(E::custom("serialize_value called before serialize_key")),
        };
        let value = value.serialize(ContentSerializer::<E>::new())?;
        self.entries.push((key, value));
        Ok(())
    }
    fn end(self) -> Result<Content, E> {
        Ok(Content::Map(self.entries))
    }
}

/// Struct state of [`ContentSerializer`].
pub struct SerializeContentStruct<E> {
    variant: Option<(u32, &'static str)>,
    name: &'static str,
    fields: Vec<(&'static str, Content)>,
    error: std::marker::PhantomData<E>,
}

impl<E: ser::Error> SerializeContentStruct<E> {
    fn new(variant: Option<(u32, &'static str)>, name: &'static str, len: usize) -> Self {
        SerializeContentStruct {
            variant,
            name,
            fields: Vec::with_capacity(len.min(4096)),
            error: std::marker::PhantomData,
        }
    }

    fn push<T: ?Sized + Serialize>(&mut self, key: &'static str, value: &T) -> Result<(), E> {
        let value = value.serialize(ContentSerializer::<E>::new())?;
        self.fields.push((key, value));
        Ok(())
    }

    fn finish(self) -> Content {
        match self.variant {
            None => Content::Struct(self.name, self.fields),
            Some((index, variant)) => {
                Content::StructVariant(self.name, index, variant, self.fields)
            }
        }
    }
}

impl<E: ser::Error> SerializeStruct for SerializeContentStruct<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), E> {
        self.push(key, value)
    }
    fn end(self) -> Result<Content, E> {
        Ok(self.finish())
    }
}

impl<E: ser::Error> SerializeStructVariant for SerializeContentStruct<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), E> {
        self.push(key, value)
    }
    fn end(self) -> Result<Content, E> {
        Ok(self.finish())
    }
}

/// Writes the entries of a flattened field straight into the enclosing map.
///
/// Structs, maps and enum variants (as `variant: content` entries) can be
/// flattened; `None` and unit values add nothing; everything else is an error.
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
    type SerializeTupleVariant = FlatMapSerializeTupleVariantAsMapValue<'a, M>;
    type SerializeMap = FlatMapSerializeMap<'a, M>;
    type SerializeStruct = FlatMapSerializeStruct<'a, M>;
    type SerializeStructVariant = FlatMapSerializeStructVariantAsMapValue<'a, M>;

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
    fn serialize_tuple_variant(
        self,
        _: &'static str,
        _: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, M::Error> {
        self.0.serialize_key(variant)?;
        Ok(FlatMapSerializeTupleVariantAsMapValue {
            map: self.0,
            fields: Vec::with_capacity(len.min(4096)),
        })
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
    fn serialize_struct_variant(
        self,
        _: &'static str,
        _: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, M::Error> {
        self.0.serialize_key(variant)?;
        Ok(FlatMapSerializeStructVariantAsMapValue {
            map: self.0,
            name: variant,
            fields: Vec::with_capacity(len.min(4096)),
        })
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

/// Tuple variant state of [`FlatMapSerializer`]: the fields become the value
/// of the entry named after the variant.
pub struct FlatMapSerializeTupleVariantAsMapValue<'a, M: 'a> {
    map: &'a mut M,
    fields: Vec<Content>,
}

impl<'a, M: SerializeMap + 'a> SerializeTupleVariant
    for FlatMapSerializeTupleVariantAsMapValue<'a, M>
{
    type Ok = ();
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        let value = value.serialize(ContentSerializer::<M::Error>::new())?;
        self.fields.push(value);
        Ok(())
    }
    fn end(self) -> Result<(), M::Error> {
        self.map.serialize_value(&Content::Seq(self.fields))
    }
}

/// Struct variant state of [`FlatMapSerializer`]: the fields become the value
/// of the entry named after the variant.
pub struct FlatMapSerializeStructVariantAsMapValue<'a, M: 'a> {
    map: &'a mut M,
    name: &'static str,
    fields: Vec<(&'static str, Content)>,
}

impl<'a, M: SerializeMap + 'a> SerializeStructVariant
    for FlatMapSerializeStructVariantAsMapValue<'a, M>
{
    type Ok = ();
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), M::Error> {
        let value = value.serialize(ContentSerializer::<M::Error>::new())?;
        self.fields.push((key, value));
        Ok(())
    }
    fn end(self) -> Result<(), M::Error> {
        self.map
            .serialize_value(&Content::Struct(self.name, self.fields))
    }
}
