//! Serialized values buffered in memory ([`Content`]) and the states that
//! need them: the fields of an enum variant written as the value of a map
//! entry, once the entry's key has been written.
//!
//! A value buffered for a serializer must take the form it would take there:
//! [`ContentSerializer`] answers `is_human_readable` as the serializer the
//! content will be written to, and so does everything it hands on.

use alloc::borrow::ToOwned;
use alloc::boxed::Box;
use alloc::string::String;
use alloc::vec::Vec;
use core::marker::PhantomData;

use crate::ser::{
    self, Serialize, SerializeMap, SerializeSeq, SerializeStruct, SerializeStructVariant,
    SerializeTuple, SerializeTupleStruct, SerializeTupleVariant, Serializer,
};

/// Collects the fields of a tuple variant and writes them, at the end, as the
/// value of the map entry whose key (the variant name) was already written.
pub struct TupleVariantAsMapValue<M> {
    map: M,
    name: &'static str,
    fields: Vec<Content>,
    human_readable: bool,
}

impl<M> TupleVariantAsMapValue<M> {
    /// The state for the map `map`, which is human-readable as `human_readable` says.
    pub(super) fn new(map: M, name: &'static str, len: usize, human_readable: bool) -> Self {
        TupleVariantAsMapValue {
            map,
            name,
            fields: Vec::with_capacity(len.min(4096)),
            human_readable,
        }
    }
}

impl<M: SerializeMap> SerializeTupleVariant for TupleVariantAsMapValue<M> {
    type Ok = M::Ok;
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        let value = value.serialize(ContentSerializer::<M::Error>::for_readability(
            self.human_readable,
        ))?;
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
    human_readable: bool,
}

impl<M> StructVariantAsMapValue<M> {
    /// The state for the map `map`, which is human-readable as `human_readable` says.
    pub(super) fn new(map: M, name: &'static str, len: usize, human_readable: bool) -> Self {
        StructVariantAsMapValue {
            map,
            name,
            fields: Vec::with_capacity(len.min(4096)),
            human_readable,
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
        let value = value.serialize(ContentSerializer::<M::Error>::for_readability(
            self.human_readable,
        ))?;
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
    human_readable: bool,
    error: PhantomData<E>,
}

impl<E> ContentSerializer<E> {
    /// Creates the serializer, human-readable.
    pub fn new() -> Self {
        Self::for_readability(true)
    }

    /// Creates the serializer for content that will be written to a
    /// serializer answering `human_readable`, which it answers too.
    pub fn for_readability(human_readable: bool) -> Self {
        ContentSerializer {
            human_readable,
            error: PhantomData,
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
        Ok(SerializeContentSeq::new(
            SeqKind::Seq,
            len.unwrap_or(0),
            self.human_readable,
        ))
    }
    fn serialize_tuple(self, len: usize) -> Result<SerializeContentSeq<E>, E> {
        Ok(SerializeContentSeq::new(
            SeqKind::Tuple,
            len,
            self.human_readable,
        ))
    }
    fn serialize_tuple_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<SerializeContentSeq<E>, E> {
        Ok(SerializeContentSeq::new(
            SeqKind::TupleStruct(name),
            len,
            self.human_readable,
        ))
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
            self.human_readable,
        ))
    }
    fn serialize_map(self, len: Option<usize>) -> Result<SerializeContentMap<E>, E> {
        Ok(SerializeContentMap {
            entries: Vec::with_capacity(len.unwrap_or(0).min(4096)),
            key: None,
            human_readable: self.human_readable,
            error: PhantomData,
        })
    }
    fn serialize_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<SerializeContentStruct<E>, E> {
        Ok(SerializeContentStruct::new(
            None,
            name,
            len,
            self.human_readable,
        ))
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
            self.human_readable,
        ))
    }
    fn is_human_readable(&self) -> bool {
        self.human_readable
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
    human_readable: bool,
    error: PhantomData<E>,
}

impl<E: ser::Error> SerializeContentSeq<E> {
    fn new(kind: SeqKind, len: usize, human_readable: bool) -> Self {
        SerializeContentSeq {
            kind,
            elements: Vec::with_capacity(len.min(4096)),
            human_readable,
            error: PhantomData,
        }
    }

    fn push<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        let serializer = ContentSerializer::<E>::for_readability(self.human_readable);
        self.elements.push(value.serialize(serializer)?);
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
    human_readable: bool,
    error: PhantomData<E>,
}

impl<E: ser::Error> SerializeMap for SerializeContentMap<E> {
    type Ok = Content;
    type Error = E;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), E> {
        let serializer = ContentSerializer::<E>::for_readability(self.human_readable);
        self.key = Some(key.serialize(serializer)?);
        Ok(())
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), E> {
        let key = match self.key.take() {
            Some(key) => key,
            None => return Err(E::custom("serialize_value called before serialize_key")),
        };
        let serializer = ContentSerializer::<E>::for_readability(self.human_readable);
        let value = value.serialize(serializer)?;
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
    human_readable: bool,
    error: PhantomData<E>,
}

impl<E: ser::Error> SerializeContentStruct<E> {
    fn new(
        variant: Option<(u32, &'static str)>,
        name: &'static str,
        len: usize,
        human_readable: bool,
    ) -> Self {
        SerializeContentStruct {
            variant,
            name,
            fields: Vec::with_capacity(len.min(4096)),
            human_readable,
            error: PhantomData,
        }
    }

    fn push<T: ?Sized + Serialize>(&mut self, key: &'static str, value: &T) -> Result<(), E> {
        let serializer = ContentSerializer::<E>::for_readability(self.human_readable);
        let value = value.serialize(serializer)?;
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

/// Tuple variant state of [`FlatMapSerializer`](super::FlatMapSerializer): the fields become the value
/// of the entry named after the variant.
pub struct FlatMapSerializeTupleVariantAsMapValue<'a, M: 'a> {
    map: &'a mut M,
    fields: Vec<Content>,
    human_readable: bool,
}

impl<'a, M: 'a> FlatMapSerializeTupleVariantAsMapValue<'a, M> {
    /// The state for the map `map`, which is human-readable as `human_readable` says.
    pub(super) fn new(map: &'a mut M, len: usize, human_readable: bool) -> Self {
        FlatMapSerializeTupleVariantAsMapValue {
            map,
            fields: Vec::with_capacity(len.min(4096)),
            human_readable,
        }
    }
}

impl<'a, M: SerializeMap + 'a> SerializeTupleVariant
    for FlatMapSerializeTupleVariantAsMapValue<'a, M>
{
    type Ok = ();
    type Error = M::Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), M::Error> {
        let value = value.serialize(ContentSerializer::<M::Error>::for_readability(
            self.human_readable,
        ))?;
        self.fields.push(value);
        Ok(())
    }
    fn end(self) -> Result<(), M::Error> {
        self.map.serialize_value(&Content::Seq(self.fields))
    }
}

/// Struct variant state of [`FlatMapSerializer`](super::FlatMapSerializer): the fields become the value
/// of the entry named after the variant.
pub struct FlatMapSerializeStructVariantAsMapValue<'a, M: 'a> {
    map: &'a mut M,
    name: &'static str,
    fields: Vec<(&'static str, Content)>,
    human_readable: bool,
}

impl<'a, M: 'a> FlatMapSerializeStructVariantAsMapValue<'a, M> {
    /// The state for the map `map`, which is human-readable as `human_readable` says.
    pub(super) fn new(
        map: &'a mut M,
        name: &'static str,
        len: usize,
        human_readable: bool,
    ) -> Self {
        FlatMapSerializeStructVariantAsMapValue {
            map,
            name,
            fields: Vec::with_capacity(len.min(4096)),
            human_readable,
        }
    }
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
        let value = value.serialize(ContentSerializer::<M::Error>::for_readability(
            self.human_readable,
        ))?;
        self.fields.push((key, value));
        Ok(())
    }
    fn end(self) -> Result<(), M::Error> {
        self.map
            .serialize_value(&Content::Struct(self.name, self.fields))
    }
}
