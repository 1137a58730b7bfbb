//! Replaying buffered [`Content`]: by value ([`ContentDeserializer`]) or by
//! reference ([`ContentRefDeserializer`], which leaves the content intact so
//! that several attempts can read it in turn).
//!
//! One macro writes both deserializers and their access types; they differ
//! only in how they take what the content holds, which the `owned` and
//! `borrowed` rules of the macro say.
//!
//! Each deserializer answers `is_human_readable` as the deserializer that
//! buffered the content did: `new` takes that from the content's mark (see
//! [`Content::Compact`]), and every deserializer made for a part of the
//! content (an element, a key or value, a variant) gets the same answer.
//!
//! A map's value whose key kept its place in the input (see the module
//! documentation of `content`) is read by a deserializer that gives that place
//! on (so that buffering it again keeps it), and an error from reading it is
//! handed the place through [`Error::wexel_private_at_mark`]. The innermost
//! place is the one a format keeps: an error raised deep inside is handed
//! every place around it on its way out.

use alloc::vec::Vec;
use core::marker::PhantomData;

use super::content::{at_mark, Content, Tracked};
use crate::de::value::{ExpectedInMap, ExpectedInSeq};
use crate::de::{
    Deserialize, DeserializeSeed, Deserializer, EnumAccess, Error, Expected, MapAccess, SeqAccess,
    Unexpected, VariantAccess, Visitor,
};

/// The value a visitor made of a sequence or a map, or an error when it
/// stopped after `read` of the elements (or entries) with `remaining` unread.
fn all_read<T, E: Error>(
    value: T,
    read: usize,
    remaining: usize,
    expected: impl Expected,
) -> Result<T, E> {
    if remaining == 0 {
        Ok(value)
    } else {
        Err(Error::invalid_length(read + remaining, &expected))
    }
}

/// Writes a deserializer over buffered content together with its sequence,
/// map, enum and variant access types.
///
/// `$mode` is `owned` (the deserializer holds the content and hands on what
/// it owns) or `borrowed` (it holds a reference and lends what the content
/// owns). `$lt` are the deserializer's lifetimes, which name `'de` as such
/// since the generated code refers to it; `$held`, `$elements` and `$entries`
/// are the types of the content, of a sequence's elements and of a map's
/// entries as the deserializer holds them.
macro_rules! content_deserializer {
    (
        $mode:ident;
        $(#[$attr:meta])*
        pub struct $Deserializer:ident<$($lt:lifetime),+, E>($held:ty);
        elements: $elements:ty, by $visit_seq:ident with $SeqAccess:ident;
        entries: $entries:ty, by $visit_map:ident with $MapAccess:ident;
        enum: $EnumAccess:ident, $VariantAccess:ident;
    ) => {
        $(#[$attr])*
        pub struct $Deserializer<$($lt,)+ E> {
            content: $held,
            human_readable: bool,
            /// Where the content was in the input, when it is a map's value
            /// whose key kept the place: given on to what buffers it again.
            mark: Option<u64>,
            err: PhantomData<E>,
        }

        impl<$($lt,)+ E: Error> $Deserializer<$($lt,)+ E> {
            /// A deserializer that replays `content`: human-readable unless
            /// the content was read from a compact deserializer.
            pub fn new(content: $held) -> Self {
                let (content, human_readable) = content_deserializer!(@unmark $mode content);
                Self::nested(content, human_readable)
            }

            /// A deserializer that replays `content`, a part of content whose
            /// readability is `human_readable`. The parts of buffered content
            /// are never marked (only its top is), so none is looked for.
            pub(super) fn nested(content: $held, human_readable: bool) -> Self {
                $Deserializer {
                    content,
                    human_readable,
                    mark: None,
                    err: PhantomData,
                }
            }

            /// [`new`](Self::new) for content that was at `mark` in the input.
            pub(super) fn new_at(content: $held, mark: Option<u64>) -> Self {
                let mut deserializer = Self::new(content);
                deserializer.mark = mark;
                deserializer
            }

            /// [`nested`](Self::nested) for content that was at `mark` in the
            /// input.
            pub(super) fn nested_at(
                content: $held,
                human_readable: bool,
                mark: Option<u64>,
            ) -> Self {
                let mut deserializer = Self::nested(content, human_readable);
                deserializer.mark = mark;
                deserializer
            }

            fn invalid_type(&self, exp: &dyn Expected) -> E {
                Error::invalid_type(self.content.unexpected(), exp)
            }
        }

        fn $visit_seq<$($lt,)+ V, E>(
            elements: $elements,
            human_readable: bool,
            visitor: V,
        ) -> Result<V::Value, E>
        where
            V: Visitor<'de>,
            E: Error,
        {
            let mut seq = $SeqAccess::<E> {
                iter: elements.into_iter(),
                count: 0,
                human_readable,
                err: PhantomData,
            };
            let value = visitor.visit_seq(&mut seq)?;
            all_read(value, seq.count, seq.iter.len(), ExpectedInSeq(seq.count))
        }

        fn $visit_map<$($lt,)+ V, E>(
            entries: $entries,
            human_readable: bool,
            visitor: V,
        ) -> Result<V::Value, E>
        where
            V: Visitor<'de>,
            E: Error,
        {
            let mut map = $MapAccess::<E> {
                iter: entries.into_iter(),
                value: None,
                mark: None,
                count: 0,
                human_readable,
                err: PhantomData,
            };
            let value = visitor.visit_map(&mut map)?;
            all_read(value, map.count, map.iter.len(), ExpectedInMap(map.count))
        }

        impl<$($lt,)+ E: Error> Deserializer<'de> for $Deserializer<$($lt,)+ E> {
            type Error = E;

            fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::Bool(v) => visitor.visit_bool(v),
                    Content::U8(v) => visitor.visit_u8(v),
                    Content::U16(v) => visitor.visit_u16(v),
                    Content::U32(v) => visitor.visit_u32(v),
                    Content::U64(v) => visitor.visit_u64(v),
                    Content::U128(v) => visitor.visit_u128(v),
                    Content::I8(v) => visitor.visit_i8(v),
                    Content::I16(v) => visitor.visit_i16(v),
                    Content::I32(v) => visitor.visit_i32(v),
                    Content::I64(v) => visitor.visit_i64(v),
                    Content::I128(v) => visitor.visit_i128(v),
                    Content::F32(v) => visitor.visit_f32(v),
                    Content::F64(v) => visitor.visit_f64(v),
                    Content::Char(v) => visitor.visit_char(v),
                    Content::String(content_deserializer!(@bind $mode v)) => {
                        content_deserializer!(@string $mode visitor v)
                    }
                    Content::Str(v) | Content::MarkedStr(v, _) => visitor.visit_borrowed_str(v),
                    Content::MarkedString(content_deserializer!(@bind $mode v), _) => {
                        content_deserializer!(@marked_string $mode visitor v)
                    }
                    Content::ByteBuf(content_deserializer!(@bind $mode v)) => {
                        content_deserializer!(@byte_buf $mode visitor v)
                    }
                    Content::Bytes(v) => visitor.visit_borrowed_bytes(v),
                    Content::Unit => visitor.visit_unit(),
                    Content::None => visitor.visit_none(),
                    Content::Some(content_deserializer!(@bind $mode v)) => {
                        let inner = content_deserializer!(@unbox $mode v);
                        let inner = $Deserializer::nested(inner, self.human_readable);
                        visitor.visit_some(inner)
                    }
                    Content::Newtype(content_deserializer!(@bind $mode v)) => {
                        let inner = content_deserializer!(@unbox $mode v);
                        let inner = $Deserializer::nested(inner, self.human_readable);
                        visitor.visit_newtype_struct(inner)
                    }
                    Content::Seq(content_deserializer!(@bind $mode v)) => {
                        $visit_seq(v, self.human_readable, visitor)
                    }
                    Content::Map(content_deserializer!(@bind $mode v)) => {
                        $visit_map(v, self.human_readable, visitor)
                    }
                    // Only the top is ever marked, and `new` takes that mark off;
                    // a mark further in would read as what it marks all the same.
                    Content::Compact(content_deserializer!(@bind $mode v)) => {
                        let inner = content_deserializer!(@unbox $mode v);
                        $Deserializer::nested(inner, false).deserialize_any(visitor)
                    }
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        visitor.wexel_private_visit_tracked(&t, self.human_readable, self.mark)
                    }
                }
            }

            fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::None | Content::Unit => visitor.visit_none(),
                    Content::Some(content_deserializer!(@bind $mode v)) => {
                        let inner = content_deserializer!(@unbox $mode v);
                        let inner = $Deserializer::nested(inner, self.human_readable);
                        visitor.visit_some(inner)
                    }
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_option(visitor)
                    }
                    _ => visitor.visit_some(self),
                }
            }

            fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::Unit => visitor.visit_unit(),
                    Content::Map(ref v) if v.is_empty() => visitor.visit_unit(),
                    Content::Seq(ref v) if v.is_empty() => visitor.visit_unit(),
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_unit(visitor)
                    }
                    _ => self.deserialize_any(visitor),
                }
            }

            fn deserialize_unit_struct<V: Visitor<'de>>(
                self,
                _name: &'static str,
                visitor: V,
            ) -> Result<V::Value, E> {
                self.deserialize_unit(visitor)
            }

            fn deserialize_newtype_struct<V: Visitor<'de>>(
                self,
                _name: &'static str,
                visitor: V,
            ) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::Newtype(content_deserializer!(@bind $mode v)) => {
                        let inner = content_deserializer!(@unbox $mode v);
                        let inner = $Deserializer::nested(inner, self.human_readable);
                        visitor.visit_newtype_struct(inner)
                    }
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_newtype_struct(_name, visitor)
                    }
                    _ => visitor.visit_newtype_struct(self),
                }
            }

            fn deserialize_seq<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::Seq(content_deserializer!(@bind $mode v)) => {
                        $visit_seq(v, self.human_readable, visitor)
                    }
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_seq(visitor)
                    }
                    _ => Err(self.invalid_type(&visitor)),
                }
            }

            fn deserialize_tuple<V: Visitor<'de>>(
                self,
                _len: usize,
                visitor: V,
            ) -> Result<V::Value, E> {
                self.deserialize_seq(visitor)
            }

            fn deserialize_tuple_struct<V: Visitor<'de>>(
                self,
                _name: &'static str,
                _len: usize,
                visitor: V,
            ) -> Result<V::Value, E> {
                self.deserialize_seq(visitor)
            }

            fn deserialize_map<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::Map(content_deserializer!(@bind $mode v)) => {
                        $visit_map(v, self.human_readable, visitor)
                    }
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_map(visitor)
                    }
                    _ => Err(self.invalid_type(&visitor)),
                }
            }

            fn deserialize_struct<V: Visitor<'de>>(
                self,
                _name: &'static str,
                _fields: &'static [&'static str],
                visitor: V,
            ) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::Map(content_deserializer!(@bind $mode v)) => {
                        $visit_map(v, self.human_readable, visitor)
                    }
                    Content::Seq(content_deserializer!(@bind $mode v)) => {
                        $visit_seq(v, self.human_readable, visitor)
                    }
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_struct(_name, _fields, visitor)
                    }
                    _ => Err(self.invalid_type(&visitor)),
                }
            }

            fn deserialize_enum<V: Visitor<'de>>(
                self,
                _name: &'static str,
                _variants: &'static [&'static str],
                visitor: V,
            ) -> Result<V::Value, E> {
                let (variant, value) = match content_deserializer!(@scrutinee $mode self) {
                    Content::Map(content_deserializer!(@bind $mode entries)) => {
                        match content_deserializer!(@single_entry $mode entries) {
                            Some((variant, value)) => (variant, Some(value)),
                            None => {
                                return Err(Error::invalid_value(
                                    Unexpected::Map,
                                    &"map with a single key",
                                ))
                            }
                        }
                    }
                    Content::String(_)
                    | Content::Str(_)
                    | Content::MarkedStr(..)
                    | Content::MarkedString(..) => (self.content, None),
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        return content_deserializer!(@tracked self t)
                            .deserialize_enum(_name, _variants, visitor);
                    }
                    _ => {
                        return Err(self.invalid_type(&"string or map"));
                    }
                };
                visitor.visit_enum($EnumAccess::<E>::new(variant, value, self.human_readable))
            }

            fn deserialize_identifier<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                match content_deserializer!(@scrutinee $mode self) {
                    Content::String(content_deserializer!(@bind $mode v)) => {
                        content_deserializer!(@string $mode visitor v)
                    }
                    Content::Str(v) | Content::MarkedStr(v, _) => visitor.visit_borrowed_str(v),
                    Content::MarkedString(content_deserializer!(@bind $mode v), _) => {
                        content_deserializer!(@marked_string $mode visitor v)
                    }
                    Content::ByteBuf(content_deserializer!(@bind $mode v)) => {
                        content_deserializer!(@byte_buf $mode visitor v)
                    }
                    Content::Bytes(v) => visitor.visit_borrowed_bytes(v),
                    Content::U8(v) => visitor.visit_u8(v),
                    Content::U16(v) => visitor.visit_u16(v),
                    Content::U32(v) => visitor.visit_u32(v),
                    Content::U64(v) => visitor.visit_u64(v),
                    Content::Tracked(content_deserializer!(@bind $mode t)) => {
                        content_deserializer!(@tracked self t).deserialize_identifier(visitor)
                    }
                    _ => Err(self.invalid_type(&visitor)),
                }
            }

            fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                visitor.visit_unit()
            }

            fn is_human_readable(&self) -> bool {
                self.human_readable
            }

            #[inline]
            fn wexel_private_mark(&self) -> Option<u64> {
                self.mark
            }

            crate::forward_to_deserialize_any! {
                bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
                bytes byte_buf
            }
        }

        struct $SeqAccess<$($lt,)+ E> {
            iter: <$elements as IntoIterator>::IntoIter,
            count: usize,
            human_readable: bool,
            err: PhantomData<E>,
        }

        impl<$($lt,)+ E: Error> SeqAccess<'de> for $SeqAccess<$($lt,)+ E> {
            type Error = E;
            fn next_element_seed<T: DeserializeSeed<'de>>(
                &mut self,
                seed: T,
            ) -> Result<Option<T::Value>, E> {
                match self.iter.next() {
                    Some(content) => {
                        self.count += 1;
                        let element = $Deserializer::nested(content, self.human_readable);
                        seed.deserialize(element).map(Some)
                    }
                    None => Ok(None),
                }
            }
            fn size_hint(&self) -> Option<usize> {
                Some(self.iter.len())
            }
        }

        struct $MapAccess<$($lt,)+ E> {
            iter: <$entries as IntoIterator>::IntoIter,
            value: Option<$held>,
            /// Where the current value was in the input, from its key.
            mark: Option<u64>,
            count: usize,
            human_readable: bool,
            err: PhantomData<E>,
        }

        impl<$($lt,)+ E: Error> MapAccess<'de> for $MapAccess<$($lt,)+ E> {
            type Error = E;
            fn next_key_seed<T: DeserializeSeed<'de>>(
                &mut self,
                seed: T,
            ) -> Result<Option<T::Value>, E> {
                match self.iter.next() {
                    Some((key, value)) => {
                        self.count += 1;
                        self.value = Some(value);
                        self.mark = key.mark();
                        let key = $Deserializer::nested(key, self.human_readable);
                        seed.deserialize(key).map(Some)
                    }
                    None => Ok(None),
                }
            }
            fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
                match self.value.take() {
                    Some(value) => at_mark(
                        seed.deserialize($Deserializer::nested_at(
                            value,
                            self.human_readable,
                            self.mark,
                        )),
                        self.mark,
                    ),
                    None => Err(Error::custom("value is missing")),
                }
            }
            fn size_hint(&self) -> Option<usize> {
                Some(self.iter.len())
            }
        }

        /// An enum in buffered content: the variant and its value, if any.
        pub(super) struct $EnumAccess<$($lt,)+ E> {
            variant: $held,
            value: Option<$held>,
            human_readable: bool,
            err: PhantomData<E>,
        }

        impl<$($lt,)+ E> $EnumAccess<$($lt,)+ E> {
            /// The enum of the variant `variant` and its value `value`, parts
            /// of content whose readability is `human_readable`; a value marked
            /// compact makes both compact.
            pub(super) fn new(variant: $held, value: Option<$held>, human_readable: bool) -> Self {
                let (value, human_readable) = match value {
                    Some(value) => {
                        let (value, marked_readable) = content_deserializer!(@unmark $mode value);
                        (Some(value), human_readable && marked_readable)
                    }
                    None => (None, human_readable),
                };
                $EnumAccess {
                    variant,
                    value,
                    human_readable,
                    err: PhantomData,
                }
            }
        }

        impl<$($lt,)+ E: Error> EnumAccess<'de> for $EnumAccess<$($lt,)+ E> {
            type Error = E;
            type Variant = $VariantAccess<$($lt,)+ E>;
            fn variant_seed<V: DeserializeSeed<'de>>(
                self,
                seed: V,
            ) -> Result<(V::Value, Self::Variant), E> {
                let variant = $Deserializer::nested(self.variant, self.human_readable);
                let variant = seed.deserialize(variant)?;
                Ok((
                    variant,
                    $VariantAccess {
                        value: self.value,
                        human_readable: self.human_readable,
                        err: PhantomData,
                    },
                ))
            }
        }

        /// The value of a variant in buffered content, unmarked.
        pub(super) struct $VariantAccess<$($lt,)+ E> {
            value: Option<$held>,
            human_readable: bool,
            err: PhantomData<E>,
        }

        impl<$($lt,)+ E: Error> VariantAccess<'de> for $VariantAccess<$($lt,)+ E> {
            type Error = E;
            fn unit_variant(self) -> Result<(), E> {
                match self.value {
                    Some(value) => {
                        Deserialize::deserialize($Deserializer::nested(value, self.human_readable))
                    }
                    None => Ok(()),
                }
            }
            fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, E> {
                match self.value {
                    Some(value) => {
                        seed.deserialize($Deserializer::nested(value, self.human_readable))
                    }
                    None => Err(Error::invalid_type(
                        Unexpected::UnitVariant,
                        &"newtype variant",
                    )),
                }
            }
            fn tuple_variant<V: Visitor<'de>>(
                self,
                _len: usize,
                visitor: V,
            ) -> Result<V::Value, E> {
                match self.value {
                    Some(Content::Seq(v)) => $visit_seq(v, self.human_readable, visitor),
                    Some(Content::Tracked(t)) => ContentRefVariantAccess::<E> {
                        value: Some(t.read()),
                        human_readable: self.human_readable,
                        err: PhantomData,
                    }
                    .tuple_variant(_len, visitor),
                    Some(other) => Err(Error::invalid_type(other.unexpected(), &"tuple variant")),
                    None => Err(Error::invalid_type(
                        Unexpected::UnitVariant,
                        &"tuple variant",
                    )),
                }
            }
            fn struct_variant<V: Visitor<'de>>(
                self,
                _fields: &'static [&'static str],
                visitor: V,
            ) -> Result<V::Value, E> {
                match self.value {
                    Some(Content::Map(v)) => $visit_map(v, self.human_readable, visitor),
                    Some(Content::Seq(v)) => $visit_seq(v, self.human_readable, visitor),
                    Some(Content::Tracked(t)) => ContentRefVariantAccess::<E> {
                        value: Some(t.read()),
                        human_readable: self.human_readable,
                        err: PhantomData,
                    }
                    .struct_variant(_fields, visitor),
                    Some(other) => Err(Error::invalid_type(other.unexpected(), &"struct variant")),
                    None => Err(Error::invalid_type(
                        Unexpected::UnitVariant,
                        &"struct variant",
                    )),
                }
            }
        }
    };

    // A tracked value, noted as read, replayed by reference with what the
    // deserializer `$this` knows of it.
    (@tracked $this:ident $t:ident) => {
        ContentRefDeserializer::<E>::nested_at($t.read(), $this.human_readable, $this.mark)
    };
    // The place matched on: the content itself, or the content referred to.
    (@scrutinee owned $this:ident) => { $this.content };
    (@scrutinee borrowed $this:ident) => { *$this.content };
    // A binding of what the content holds: moved out, or by reference.
    (@bind owned $v:ident) => { $v };
    (@bind borrowed $v:ident) => { ref $v };
    // A string or bytes the content owns: handed on, or lent.
    (@string owned $visitor:ident $v:ident) => { $visitor.visit_string($v) };
    (@string borrowed $visitor:ident $v:ident) => { $visitor.visit_str($v) };
    (@byte_buf owned $visitor:ident $v:ident) => { $visitor.visit_byte_buf($v) };
    // A marked key the content owns (a boxed string): handed on, or lent.
    (@marked_string owned $visitor:ident $v:ident) => {
        $visitor.visit_string(alloc::string::String::from($v))
    };
    (@marked_string borrowed $visitor:ident $v:ident) => { $visitor.visit_str($v) };
    (@byte_buf borrowed $visitor:ident $v:ident) => { $visitor.visit_bytes($v) };
    // The content without its compact mark, and its readability.
    (@unmark owned $content:ident) => {
        $content.into_unmarked()
    };
    (@unmark borrowed $content:ident) => {
        $content.unmarked()
    };
    // The content inside a box (of `Some`, a newtype or a compact mark).
    (@unbox owned $v:ident) => { *$v };
    (@unbox borrowed $v:ident) => { $v };
    // The only entry of a map, if it has exactly one.
    (@single_entry owned $entries:ident) => {
        <[_; 1]>::try_from($entries).ok().map(|[entry]| entry)
    };
    (@single_entry borrowed $entries:ident) => {
        match $entries.as_slice() {
            [(key, value)] => Some((key, value)),
            _ => None,
        }
    };
}

content_deserializer! {
    owned;
    /// A deserializer over owned [`Content`], with the error type `E`.
    pub struct ContentDeserializer<'de, E>(Content<'de>);
    elements: Vec<Content<'de>>, by visit_content_seq with ContentSeqAccess;
    entries: Vec<(Content<'de>, Content<'de>)>, by visit_content_map with ContentMapAccess;
    enum: ContentEnumAccess, ContentVariantAccess;
}

content_deserializer! {
    borrowed;
    /// A deserializer over borrowed [`Content`], with the error type `E`; the
    /// content stays intact, so several attempts can read it in turn.
    pub struct ContentRefDeserializer<'a, 'de, E>(&'a Content<'de>);
    elements: &'a [Content<'de>], by visit_content_seq_ref with ContentRefSeqAccess;
    entries: &'a [(Content<'de>, Content<'de>)], by visit_content_map_ref with ContentRefMapAccess;
    enum: ContentRefEnumAccess, ContentRefVariantAccess;
}

impl<E> Clone for ContentRefDeserializer<'_, '_, E> {
    fn clone(&self) -> Self {
        *self
    }
}

impl<E> Copy for ContentRefDeserializer<'_, '_, E> {}

/// Reads the tracked value `tracked`, part of content whose readability is
/// `human_readable` and which was at `mark` in the input, with `visitor`: the
/// value is noted as read. What a visitor does with a tracked value unless it
/// keeps it tracked.
pub fn read_tracked<'de, V, E>(
    tracked: &Tracked<'de>,
    human_readable: bool,
    mark: Option<u64>,
    visitor: V,
) -> Result<V::Value, E>
where
    V: Visitor<'de>,
    E: Error,
{
    ContentRefDeserializer::<E>::nested_at(tracked.read(), human_readable, mark)
        .deserialize_any(visitor)
}
