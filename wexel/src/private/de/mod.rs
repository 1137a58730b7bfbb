//! Deserialization support for derived code: buffering any input into
//! `Content` and replaying it, tag search for internally and adjacently
//! tagged enums, flattened fields, missing fields and borrowed `Cow`s.
//!
//! The items live in one file per concern and are re-exported here, at the
//! paths that derived code names. Everything that buffers input needs the
//! `alloc` feature; missing fields, identifiers and the keys of adjacently
//! tagged enums do not.

use core::marker::PhantomData;

#[cfg(feature = "alloc")]
use alloc::borrow::{Cow, ToOwned};
#[cfg(feature = "alloc")]
use alloc::string::String;
#[cfg(feature = "alloc")]
use alloc::vec::Vec;

use crate::de::value::{
    BorrowedBytesDeserializer, BorrowedStrDeserializer, BytesDeserializer, StrDeserializer,
    U64Deserializer,
};
use crate::de::{Deserialize, Deserializer, Error, Visitor};

#[cfg(feature = "alloc")]
use crate::de::Unexpected;
#[cfg(feature = "alloc")]
use core::fmt;

mod adjacently;
mod field;
mod variant;
pub use self::field::{
    read, read_with, unfilled_slot, visit_struct_map, visit_struct_seq, FieldSeed, FieldSource,
    MapValue, Missing, SeqElement, StructFields, StructVisitor, ABSENT_ERROR, ABSENT_READ,
    FROM_MAP, FROM_SEQ, IGNORED_KEY, REQUIRED,
};
pub use self::variant::{unknown_variant_index, Variant, VariantTable};
#[cfg(feature = "alloc")]
mod content;
#[cfg(feature = "alloc")]
mod content_de;
#[cfg(feature = "alloc")]
mod flatten;
#[cfg(feature = "alloc")]
mod internally;
#[cfg(feature = "alloc")]
mod untagged;

#[cfg(feature = "alloc")]
pub use self::adjacently::visit_adjacent_map;
pub use self::adjacently::{
    visit_adjacent_seq, TagContentOtherField, TagContentOtherFieldVisitor, TagOrContentField,
    TagOrContentFieldVisitor,
};
#[cfg(feature = "alloc")]
pub use self::content::{Content, Tracked};
#[cfg(feature = "alloc")]
pub use self::content_de::{read_tracked, ContentDeserializer, ContentRefDeserializer};
#[cfg(feature = "alloc")]
pub use self::flatten::{FlatAccess, FlatCollect, FlatEntries, FlatMapDeserializer};
#[cfg(feature = "alloc")]
pub use self::internally::{
    read_unit_variant, InternallyTaggedUnitVisitor, TaggedContent, TaggedContentVisitor,
    UntaggedUnitVisitor,
};
#[cfg(feature = "alloc")]
pub use self::untagged::UntaggedReasons;

/// Wraps the body of a derived `deserialize` that buffers its input (an
/// internally or adjacently tagged enum, an untagged one, one with untagged
/// variants, a flattened field): `buffered!("Name", reason, { body })`, the
/// reason one of `internally_tagged`, `adjacently_tagged`, `untagged`,
/// `untagged_variants` and `flattened`. With `alloc` it is the body itself.
#[cfg(feature = "alloc")]
#[doc(hidden)]
#[macro_export]
macro_rules! __wexel_private_de_buffered {
    ($name:literal, $reason:ident, $body:tt) => {
        $body
    };
}

/// Without `alloc` the buffering items the body would call do not exist: the
/// body is dropped for the one error that says why, which the compiler reports
/// where the derive's invocation is.
#[cfg(not(feature = "alloc"))]
#[doc(hidden)]
#[macro_export]
macro_rules! __wexel_private_de_buffered {
    ($name:literal, internally_tagged, $body:tt) => {
        $crate::__private::de::buffered!(@error $name, "the internally tagged representation buffers")
    };
    ($name:literal, adjacently_tagged, $body:tt) => {
        $crate::__private::de::buffered!(@error $name, "the adjacently tagged representation buffers")
    };
    ($name:literal, untagged, $body:tt) => {
        $crate::__private::de::buffered!(@error $name, "the untagged representation buffers")
    };
    ($name:literal, untagged_variants, $body:tt) => {
        $crate::__private::de::buffered!(@error $name, "its untagged variants buffer")
    };
    ($name:literal, flattened, $body:tt) => {
        $crate::__private::de::buffered!(@error $name, "a flattened field buffers")
    };
    (@error $name:literal, $why:literal) => {
        $crate::__private::compile_error!($crate::__private::concat!(
            "deserializing `",
            $name,
            "` needs the `alloc` feature of `wexel`: ",
            $why,
            " the input"
        ))
    };
}

pub use crate::__wexel_private_de_buffered as buffered;

/// Deserializes a field that is absent from the input: `Option` fields become
/// `None`, every other type reports "missing field `name`".
pub fn missing_field<'de, V, E>(field: &'static str) -> Result<V, E>
where
    V: Deserialize<'de>,
    E: Error,
{
    struct MissingFieldDeserializer<E>(&'static str, PhantomData<E>);

    impl<'de, E: Error> Deserializer<'de> for MissingFieldDeserializer<E> {
        type Error = E;
        fn deserialize_any<V: Visitor<'de>>(self, _visitor: V) -> Result<V::Value, E> {
            Err(Error::missing_field(self.0))
        }
        fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
            visitor.visit_none()
        }
        crate::forward_to_deserialize_any! {
            bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
            bytes byte_buf unit unit_struct newtype_struct seq tuple
            tuple_struct map struct enum identifier ignored_any
        }
    }

    V::deserialize(MissingFieldDeserializer(field, PhantomData))
}

/// Deserializes a `Cow<str>` field marked for borrowing: borrowed when the
/// input can lend the string, owned otherwise.
#[cfg(feature = "alloc")]
pub fn borrow_cow_str<'de: 'a, 'a, D, R>(deserializer: D) -> Result<R, D::Error>
where
    D: Deserializer<'de>,
    R: From<Cow<'a, str>>,
{
    struct CowStrVisitor;

    impl<'a> Visitor<'a> for CowStrVisitor {
        type Value = Cow<'a, str>;
        fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
            formatter.write_str("a string")
        }
        fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
            Ok(Cow::Owned(v.to_owned()))
        }
        fn visit_borrowed_str<E: Error>(self, v: &'a str) -> Result<Self::Value, E> {
            Ok(Cow::Borrowed(v))
        }
        fn visit_string<E: Error>(self, v: String) -> Result<Self::Value, E> {
            Ok(Cow::Owned(v))
        }
        fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
            match core::str::from_utf8(v) {
                Ok(text) => Ok(Cow::Owned(text.to_owned())),
                Err(_) => Err(Error::invalid_value(Unexpected::Bytes(v), &self)),
            }
        }
        fn visit_borrowed_bytes<E: Error>(self, v: &'a [u8]) -> Result<Self::Value, E> {
            match core::str::from_utf8(v) {
                Ok(text) => Ok(Cow::Borrowed(text)),
                Err(_) => Err(Error::invalid_value(Unexpected::Bytes(v), &self)),
            }
        }
        fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Self::Value, E> {
            String::from_utf8(v)
                .map(Cow::Owned)
                .map_err(|e| Error::invalid_value(Unexpected::Bytes(e.as_bytes()), &self))
        }
    }

    deserializer.deserialize_str(CowStrVisitor).map(From::from)
}

/// Deserializes a `Cow<[u8]>` field marked for borrowing: borrowed when the
/// input can lend the bytes, owned otherwise.
#[cfg(feature = "alloc")]
pub fn borrow_cow_bytes<'de: 'a, 'a, D, R>(deserializer: D) -> Result<R, D::Error>
where
    D: Deserializer<'de>,
    R: From<Cow<'a, [u8]>>,
{
    struct CowBytesVisitor;

    impl<'a> Visitor<'a> for CowBytesVisitor {
        type Value = Cow<'a, [u8]>;
        fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
            formatter.write_str("a byte array")
        }
        fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
            Ok(Cow::Owned(v.as_bytes().to_vec()))
        }
        fn visit_borrowed_str<E: Error>(self, v: &'a str) -> Result<Self::Value, E> {
            Ok(Cow::Borrowed(v.as_bytes()))
        }
        fn visit_string<E: Error>(self, v: String) -> Result<Self::Value, E> {
            Ok(Cow::Owned(v.into_bytes()))
        }
        fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
            Ok(Cow::Owned(v.to_vec()))
        }
        fn visit_borrowed_bytes<E: Error>(self, v: &'a [u8]) -> Result<Self::Value, E> {
            Ok(Cow::Borrowed(v))
        }
        fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Self::Value, E> {
            Ok(Cow::Owned(v))
        }
    }

    deserializer
        .deserialize_bytes(CowBytesVisitor)
        .map(From::from)
}

/// Marks an identifier borrowed from the input, for [`IdentifierDeserializer`].
pub struct Borrowed<'de, T: 'de + ?Sized>(pub &'de T);

/// Turns an identifier seen by a field visitor (a name, bytes or an index)
/// back into a deserializer, so that a catch-all newtype variant of an
/// identifier enum can deserialize it.
pub trait IdentifierDeserializer<'de, E: Error> {
    /// The deserializer produced.
    type Deserializer: Deserializer<'de, Error = E>;
    /// Converts the identifier.
    fn from(self) -> Self::Deserializer;
}

impl<'de, E: Error> IdentifierDeserializer<'de, E> for u64 {
    type Deserializer = U64Deserializer<E>;
    fn from(self) -> Self::Deserializer {
        U64Deserializer::new(self)
    }
}

impl<'a, E: Error> IdentifierDeserializer<'a, E> for &'a str {
    type Deserializer = StrDeserializer<'a, E>;
    fn from(self) -> Self::Deserializer {
        StrDeserializer::new(self)
    }
}

impl<'a, E: Error> IdentifierDeserializer<'a, E> for &'a [u8] {
    type Deserializer = BytesDeserializer<'a, E>;
    fn from(self) -> Self::Deserializer {
        BytesDeserializer::new(self)
    }
}

impl<'de, E: Error> IdentifierDeserializer<'de, E> for Borrowed<'de, str> {
    type Deserializer = BorrowedStrDeserializer<'de, E>;
    fn from(self) -> Self::Deserializer {
        BorrowedStrDeserializer::new(self.0)
    }
}

impl<'de, E: Error> IdentifierDeserializer<'de, E> for Borrowed<'de, [u8]> {
    type Deserializer = BorrowedBytesDeserializer<'de, E>;
    fn from(self) -> Self::Deserializer {
        BorrowedBytesDeserializer::new(self.0)
    }
}
