//! Flattened fields: deserializing a field from the entries of its struct's
//! map that no other field claimed.
//!
//! Each entry's value was buffered on its own, so it carries the compact mark
//! of its deserializer (see [`Content::Compact`]); the key was read as an
//! identifier and carries none, and is read with its value's readability.

use alloc::vec::Vec;
use core::marker::PhantomData;

use super::content::Content;
use super::content_de::{ContentDeserializer, ContentEnumAccess, ContentRefDeserializer};
use crate::de::{DeserializeSeed, Deserializer, Error, MapAccess, Visitor};

/// Deserializes a flattened field from the entries its struct did not claim.
///
/// A flattened struct takes (removes) the entries named by its fields; a
/// flattened map sees every entry still present; a flattened enum takes the
/// first entry named after one of its variants; a flattened `Option` becomes
/// `None` when its content cannot be read.
///
/// It is human-readable when the entries' deserializer was, as the first entry
/// still present says (and when none is left, since nothing is read then).
pub struct FlatMapDeserializer<'a, 'de: 'a, E>(
    pub &'a mut Vec<Option<(Content<'de>, Content<'de>)>>,
    pub PhantomData<E>,
);

impl<'a, 'de, E: Error> FlatMapDeserializer<'a, 'de, E> {
    fn deserialize_other<V>() -> Result<V, E> {
        Err(Error::custom("can only flatten structs and maps"))
    }
}

macro_rules! flat_map_unsupported {
    ($($method:ident)*) => {$(
        fn $method<V: Visitor<'de>>(self, _visitor: V) -> Result<V::Value, E> {
            Self::deserialize_other()
        }
    )*};
}

impl<'a, 'de, E: Error> Deserializer<'de> for FlatMapDeserializer<'a, 'de, E> {
    type Error = E;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        self.deserialize_map(visitor)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        name: &'static str,
        variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        for entry in self.0.iter_mut() {
            let claimed = match entry {
                Some((key, _)) => key.as_str().is_some_and(|k| variants.contains(&k)),
                None => false,
            };
            if claimed {
                if let Some((key, value)) = entry.take() {
                    return visitor.visit_enum(ContentEnumAccess::<E>::new(key, Some(value), true));
                }
            }
        }
        Err(Error::custom(format_args!(
            "no variant of enum {} found in flattened data",
            name
        )))
    }

    fn deserialize_map<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_map(FlatMapAccess {
            iter: self.0.iter(),
            pending_content: None,
            err: PhantomData,
        })
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_map(FlatStructAccess {
            iter: self.0.iter_mut(),
            pending_content: None,
            fields,
            err: PhantomData,
        })
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match visitor.__private_visit_untagged_option(self) {
            Ok(value) => Ok(value),
            Err(()) => Self::deserialize_other(),
        }
    }

    fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
    }

    flat_map_unsupported! {
        deserialize_bool deserialize_i8 deserialize_i16 deserialize_i32 deserialize_i64
        deserialize_i128 deserialize_u8 deserialize_u16 deserialize_u32 deserialize_u64
        deserialize_u128 deserialize_f32 deserialize_f64 deserialize_char deserialize_str
        deserialize_string deserialize_bytes deserialize_byte_buf deserialize_seq
        deserialize_identifier
    }

    fn is_human_readable(&self) -> bool {
        match self.0.iter().flatten().next() {
            Some((_, value)) => value.is_human_readable(),
            None => true,
        }
    }

    fn deserialize_tuple<V: Visitor<'de>>(self, _len: usize, _visitor: V) -> Result<V::Value, E> {
        Self::deserialize_other()
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _len: usize,
        _visitor: V,
    ) -> Result<V::Value, E> {
        Self::deserialize_other()
    }
}

struct FlatMapAccess<'a, 'de: 'a, E> {
    iter: core::slice::Iter<'a, Option<(Content<'de>, Content<'de>)>>,
    pending_content: Option<&'a Content<'de>>,
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatMapAccess<'a, 'de, E> {
    type Error = E;
    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        match self.iter.by_ref().flatten().next() {
            Some((key, content)) => {
                self.pending_content = Some(content);
                let key = ContentRefDeserializer::nested(key, content.is_human_readable());
                seed.deserialize(key).map(Some)
            }
            None => Ok(None),
        }
    }
    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.pending_content.take() {
            Some(value) => seed.deserialize(ContentRefDeserializer::new(value)),
            None => Err(Error::custom("value is missing")),
        }
    }
}

struct FlatStructAccess<'a, 'de: 'a, E> {
    iter: core::slice::IterMut<'a, Option<(Content<'de>, Content<'de>)>>,
    pending_content: Option<Content<'de>>,
    fields: &'static [&'static str],
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatStructAccess<'a, 'de, E> {
    type Error = E;
    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        for entry in self.iter.by_ref() {
            let claimed = match entry {
                Some((key, _)) => key.as_str().is_some_and(|k| self.fields.contains(&k)),
                None => false,
            };
            if claimed {
                if let Some((key, content)) = entry.take() {
                    let key = ContentDeserializer::nested(key, content.is_human_readable());
                    self.pending_content = Some(content);
                    return seed.deserialize(key).map(Some);
                }
            }
        }
        Ok(None)
    }
    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.pending_content.take() {
            Some(value) => seed.deserialize(ContentDeserializer::new(value)),
            None => Err(Error::custom("value is missing")),
        }
    }
}
