//! Deserializers over values held in memory, built with
//! [`IntoDeserializer`] or directly.
//!
//! ```
//! use wexel::de::{value, Deserialize, IntoDeserializer};
//!
//! let n = u16::deserialize(7u8.into_deserializer()).map_err(|e: value::Error| e);
//! assert_eq!(n.unwrap(), 7);
//! ```

use core::fmt::{self, Display};
use core::marker::PhantomData;

#[cfg(feature = "alloc")]
use alloc::borrow::Cow;
#[cfg(feature = "alloc")]
use alloc::boxed::Box;
#[cfg(feature = "alloc")]
use alloc::collections::{BTreeMap, BTreeSet};
#[cfg(feature = "alloc")]
use alloc::string::{String, ToString};
#[cfg(feature = "alloc")]
use alloc::vec::Vec;

#[cfg(feature = "std")]
use std::collections::{HashMap, HashSet};
#[cfg(feature = "std")]
use std::hash::{BuildHasher, Hash};

use super::{
    DeserializeSeed, Deserializer, EnumAccess, Error as DeError, Expected, IntoDeserializer,
    MapAccess, SeqAccess, Unexpected, VariantAccess, Visitor,
};
use crate::ser;

/// The error of the deserializers in this module: a message.
///
/// Without the `alloc` feature there is nowhere to keep the message, and the
/// error only says that deserialization failed.
#[derive(Clone, PartialEq, Eq)]
pub struct Error {
    #[cfg(feature = "alloc")]
    message: Box<str>,
}

impl Error {
    #[cfg(feature = "alloc")]
    fn from_message<T: Display>(msg: T) -> Self {
        Error {
            message: msg.to_string().into_boxed_str(),
        }
    }

    #[cfg(not(feature = "alloc"))]
    fn from_message<T: Display>(msg: T) -> Self {
        let _ = msg;
        Error {}
    }

    #[cfg(feature = "alloc")]
    fn message(&self) -> &str {
        &self.message
    }

    #[cfg(not(feature = "alloc"))]
    fn message(&self) -> &str {
        "deserialization failed (the message needs the `alloc` feature)"
    }
}

impl DeError for Error {
    fn custom<T: Display>(msg: T) -> Self {
        Error::from_message(msg)
    }
}

impl ser::Error for Error {
    fn custom<T: Display>(msg: T) -> Self {
        Error::from_message(msg)
    }
}

impl Display for Error {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(self.message())
    }
}

impl fmt::Debug for Error {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter
            .debug_tuple("Error")
            .field(&self.message())
            .finish()
    }
}

impl super::StdError for Error {}

/// The variant content of an enum given only by its name or index: only
/// [`unit_variant`](VariantAccess::unit_variant) succeeds.
pub struct UnitOnly<E>(PhantomData<E>);

impl<'de, E: DeError> VariantAccess<'de> for UnitOnly<E> {
    type Error = E;
    fn unit_variant(self) -> Result<(), E> {
        Ok(())
    }
    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, _: T) -> Result<T::Value, E> {
        Err(E::invalid_type(Unexpected::UnitVariant, &"newtype variant"))
    }
    fn tuple_variant<V: Visitor<'de>>(self, _: usize, _: V) -> Result<V::Value, E> {
        Err(E::invalid_type(Unexpected::UnitVariant, &"tuple variant"))
    }
    fn struct_variant<V: Visitor<'de>>(
        self,
        _: &'static [&'static str],
        _: V,
    ) -> Result<V::Value, E> {
        Err(E::invalid_type(Unexpected::UnitVariant, &"struct variant"))
    }
}

/// A deserializer holding `()`.
pub struct UnitDeserializer<E> {
    marker: PhantomData<E>,
}

impl<E> UnitDeserializer<E> {
    /// Creates the deserializer.
    pub fn new() -> Self {
        UnitDeserializer {
            marker: PhantomData,
        }
    }
}

impl<E> Default for UnitDeserializer<E> {
    fn default() -> Self {
        Self::new()
    }
}

impl<'de, E: DeError> Deserializer<'de> for UnitDeserializer<E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_unit()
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

impl<'de, E: DeError> IntoDeserializer<'de, E> for () {
    type Deserializer = UnitDeserializer<E>;
    fn into_deserializer(self) -> UnitDeserializer<E> {
        UnitDeserializer::new()
    }
}

macro_rules! primitive_deserializer {
    ($($ty:ty => $name:ident, $visit:ident;)*) => {$(
        #[doc = concat!("A deserializer holding a `", stringify!($ty), "`.")]
        pub struct $name<E> {
            value: $ty,
            marker: PhantomData<E>,
        }

        impl<E> $name<E> {
            /// Creates the deserializer.
            pub fn new(value: $ty) -> Self {
                $name { value, marker: PhantomData }
            }
        }

        impl<'de, E: DeError> Deserializer<'de> for $name<E> {
            type Error = E;
            fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                visitor.$visit(self.value)
            }
            crate::forward_to_deserialize_any! {
                bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
                bytes byte_buf option unit unit_struct newtype_struct seq tuple
                tuple_struct map struct enum identifier ignored_any
            }
        }

        impl<'de, E: DeError> IntoDeserializer<'de, E> for $ty {
            type Deserializer = $name<E>;
            fn into_deserializer(self) -> $name<E> {
                $name::new(self)
            }
        }
    )*};
}

primitive_deserializer! {
    bool => BoolDeserializer, visit_bool;
    i8 => I8Deserializer, visit_i8;
    i16 => I16Deserializer, visit_i16;
    i32 => I32Deserializer, visit_i32;
    i64 => I64Deserializer, visit_i64;
    i128 => I128Deserializer, visit_i128;
    u8 => U8Deserializer, visit_u8;
    u16 => U16Deserializer, visit_u16;
    u64 => U64Deserializer, visit_u64;
    u128 => U128Deserializer, visit_u128;
    f32 => F32Deserializer, visit_f32;
    f64 => F64Deserializer, visit_f64;
    char => CharDeserializer, visit_char;
}

/// A deserializer holding a `u32`; it also serves as an enum whose variant
/// is given by index.
pub struct U32Deserializer<E> {
    value: u32,
    marker: PhantomData<E>,
}

impl<E> U32Deserializer<E> {
    /// Creates the deserializer.
    pub fn new(value: u32) -> Self {
        U32Deserializer {
            value,
            marker: PhantomData,
        }
    }
}

impl<'de, E: DeError> Deserializer<'de> for U32Deserializer<E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_u32(self.value)
    }
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_enum(self)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct identifier ignored_any
    }
}

impl<'de, E: DeError> EnumAccess<'de> for U32Deserializer<E> {
    type Error = E;
    type Variant = UnitOnly<E>;
    fn variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<(T::Value, UnitOnly<E>), E> {
        seed.deserialize(self).map(|v| (v, UnitOnly(PhantomData)))
    }
}

impl<'de, E: DeError> IntoDeserializer<'de, E> for u32 {
    type Deserializer = U32Deserializer<E>;
    fn into_deserializer(self) -> U32Deserializer<E> {
        U32Deserializer::new(self)
    }
}

impl<'de, E: DeError> IntoDeserializer<'de, E> for usize {
    type Deserializer = U64Deserializer<E>;
    fn into_deserializer(self) -> U64Deserializer<E> {
        U64Deserializer::new(self as u64)
    }
}

impl<'de, E: DeError> IntoDeserializer<'de, E> for isize {
    type Deserializer = I64Deserializer<E>;
    fn into_deserializer(self) -> I64Deserializer<E> {
        I64Deserializer::new(self as i64)
    }
}

// String deserializers also act as enums holding a unit variant of that name.

/// A deserializer holding a string slice that lives only as long as `'a`.
pub struct StrDeserializer<'a, E> {
    value: &'a str,
    marker: PhantomData<E>,
}

impl<'a, E> StrDeserializer<'a, E> {
    /// Creates the deserializer.
    pub fn new(value: &'a str) -> Self {
        StrDeserializer {
            value,
            marker: PhantomData,
        }
    }
}

impl<'de, 'a, E: DeError> Deserializer<'de> for StrDeserializer<'a, E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_str(self.value)
    }
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_enum(self)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct identifier ignored_any
    }
}

impl<'de, 'a, E: DeError> EnumAccess<'de> for StrDeserializer<'a, E> {
    type Error = E;
    type Variant = UnitOnly<E>;
    fn variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<(T::Value, UnitOnly<E>), E> {
        seed.deserialize(self).map(|v| (v, UnitOnly(PhantomData)))
    }
}

impl<'de, 'a, E: DeError> IntoDeserializer<'de, E> for &'a str {
    type Deserializer = StrDeserializer<'a, E>;
    fn into_deserializer(self) -> StrDeserializer<'a, E> {
        StrDeserializer::new(self)
    }
}

/// A deserializer holding a string slice borrowed from the input, which
/// visitors may keep for `'de`.
pub struct BorrowedStrDeserializer<'de, E> {
    value: &'de str,
    marker: PhantomData<E>,
}

impl<'de, E> BorrowedStrDeserializer<'de, E> {
    /// Creates the deserializer.
    pub fn new(value: &'de str) -> Self {
        BorrowedStrDeserializer {
            value,
            marker: PhantomData,
        }
    }
}

impl<'de, E: DeError> Deserializer<'de> for BorrowedStrDeserializer<'de, E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_borrowed_str(self.value)
    }
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_enum(self)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct identifier ignored_any
    }
}

impl<'de, E: DeError> EnumAccess<'de> for BorrowedStrDeserializer<'de, E> {
    type Error = E;
    type Variant = UnitOnly<E>;
    fn variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<(T::Value, UnitOnly<E>), E> {
        seed.deserialize(self).map(|v| (v, UnitOnly(PhantomData)))
    }
}

/// A deserializer holding an owned string.
#[cfg(feature = "alloc")]
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub struct StringDeserializer<E> {
    value: String,
    marker: PhantomData<E>,
}

#[cfg(feature = "alloc")]
impl<E> StringDeserializer<E> {
    /// Creates the deserializer.
    pub fn new(value: String) -> Self {
        StringDeserializer {
            value,
            marker: PhantomData,
        }
    }
}

#[cfg(feature = "alloc")]
impl<'de, E: DeError> Deserializer<'de> for StringDeserializer<E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_string(self.value)
    }
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_enum(self)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct identifier ignored_any
    }
}

#[cfg(feature = "alloc")]
impl<'de, E: DeError> EnumAccess<'de> for StringDeserializer<E> {
    type Error = E;
    type Variant = UnitOnly<E>;
    fn variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<(T::Value, UnitOnly<E>), E> {
        seed.deserialize(self).map(|v| (v, UnitOnly(PhantomData)))
    }
}

#[cfg(feature = "alloc")]
impl<'de, E: DeError> IntoDeserializer<'de, E> for String {
    type Deserializer = StringDeserializer<E>;
    fn into_deserializer(self) -> StringDeserializer<E> {
        StringDeserializer::new(self)
    }
}

/// A deserializer holding a string that may be borrowed for `'a` or owned.
#[cfg(feature = "alloc")]
#[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
pub struct CowStrDeserializer<'a, E> {
    value: Cow<'a, str>,
    marker: PhantomData<E>,
}

#[cfg(feature = "alloc")]
impl<'a, E> CowStrDeserializer<'a, E> {
    /// Creates the deserializer.
    pub fn new(value: Cow<'a, str>) -> Self {
        CowStrDeserializer {
            value,
            marker: PhantomData,
        }
    }
}

#[cfg(feature = "alloc")]
impl<'de, 'a, E: DeError> Deserializer<'de> for CowStrDeserializer<'a, E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match self.value {
            Cow::Borrowed(text) => visitor.visit_str(text),
            Cow::Owned(text) => visitor.visit_string(text),
        }
    }
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_enum(self)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct identifier ignored_any
    }
}

#[cfg(feature = "alloc")]
impl<'de, 'a, E: DeError> EnumAccess<'de> for CowStrDeserializer<'a, E> {
    type Error = E;
    type Variant = UnitOnly<E>;
    fn variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<(T::Value, UnitOnly<E>), E> {
        seed.deserialize(self).map(|v| (v, UnitOnly(PhantomData)))
    }
}

#[cfg(feature = "alloc")]
impl<'de, 'a, E: DeError> IntoDeserializer<'de, E> for Cow<'a, str> {
    type Deserializer = CowStrDeserializer<'a, E>;
    fn into_deserializer(self) -> CowStrDeserializer<'a, E> {
        CowStrDeserializer::new(self)
    }
}

/// A deserializer holding bytes that live only as long as `'a`.
pub struct BytesDeserializer<'a, E> {
    value: &'a [u8],
    marker: PhantomData<E>,
}

impl<'a, E> BytesDeserializer<'a, E> {
    /// Creates the deserializer.
    pub fn new(value: &'a [u8]) -> Self {
        BytesDeserializer {
            value,
            marker: PhantomData,
        }
    }
}

impl<'de, 'a, E: DeError> Deserializer<'de> for BytesDeserializer<'a, E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_bytes(self.value)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

impl<'de, 'a, E: DeError> IntoDeserializer<'de, E> for &'a [u8] {
    type Deserializer = BytesDeserializer<'a, E>;
    fn into_deserializer(self) -> BytesDeserializer<'a, E> {
        BytesDeserializer::new(self)
    }
}

/// A deserializer holding bytes borrowed from the input.
pub struct BorrowedBytesDeserializer<'de, E> {
    value: &'de [u8],
    marker: PhantomData<E>,
}

impl<'de, E> BorrowedBytesDeserializer<'de, E> {
    /// Creates the deserializer.
    pub fn new(value: &'de [u8]) -> Self {
        BorrowedBytesDeserializer {
            value,
            marker: PhantomData,
        }
    }
}

impl<'de, E: DeError> Deserializer<'de> for BorrowedBytesDeserializer<'de, E> {
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.visit_borrowed_bytes(self.value)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

/// "n elements in sequence" / "1 element in sequence", for length errors; also those of the
/// buffered-content deserializers.
pub(crate) struct ExpectedInSeq(pub(crate) usize);

impl Expected for ExpectedInSeq {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.0 == 1 {
            formatter.write_str("1 element in sequence")
        } else {
            write!(formatter, "{} elements in sequence", self.0)
        }
    }
}

/// A deserializer over an iterator of values, read as a sequence.
pub struct SeqDeserializer<I, E> {
    iter: core::iter::Fuse<I>,
    count: usize,
    marker: PhantomData<E>,
}

impl<I: Iterator, E> SeqDeserializer<I, E> {
    /// Creates the deserializer.
    pub fn new(iter: I) -> Self {
        SeqDeserializer {
            iter: iter.fuse(),
            count: 0,
            marker: PhantomData,
        }
    }
}

impl<I: Iterator, E: DeError> SeqDeserializer<I, E> {
    /// Checks that the visitor read every element.
    pub fn end(self) -> Result<(), E> {
        let remaining = self.iter.count();
        if remaining == 0 {
            Ok(())
        } else {
            Err(E::invalid_length(
                self.count + remaining,
                &ExpectedInSeq(self.count),
            ))
        }
    }
}

impl<'de, I, T, E> Deserializer<'de> for SeqDeserializer<I, E>
where
    I: Iterator<Item = T>,
    T: IntoDeserializer<'de, E>,
    E: DeError,
{
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(mut self, visitor: V) -> Result<V::Value, E> {
        let value = visitor.visit_seq(&mut self)?;
        self.end()?;
        Ok(value)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

impl<'de, I, T, E> SeqAccess<'de> for SeqDeserializer<I, E>
where
    I: Iterator<Item = T>,
    T: IntoDeserializer<'de, E>,
    E: DeError,
{
    type Error = E;
    fn next_element_seed<S: DeserializeSeed<'de>>(
        &mut self,
        seed: S,
    ) -> Result<Option<S::Value>, E> {
        match self.iter.next() {
            Some(value) => {
                self.count += 1;
                seed.deserialize(value.into_deserializer()).map(Some)
            }
            None => Ok(None),
        }
    }
    fn size_hint(&self) -> Option<usize> {
        match self.iter.size_hint() {
            (lo, Some(hi)) if lo == hi => Some(lo),
            _ => None,
        }
    }
}

#[cfg(feature = "alloc")]
impl<'de, T: IntoDeserializer<'de, E>, E: DeError> IntoDeserializer<'de, E> for Vec<T> {
    type Deserializer = SeqDeserializer<alloc::vec::IntoIter<T>, E>;
    fn into_deserializer(self) -> Self::Deserializer {
        SeqDeserializer::new(self.into_iter())
    }
}

#[cfg(feature = "alloc")]
impl<'de, T, E> IntoDeserializer<'de, E> for BTreeSet<T>
where
    T: IntoDeserializer<'de, E> + Eq + Ord,
    E: DeError,
{
    type Deserializer = SeqDeserializer<alloc::collections::btree_set::IntoIter<T>, E>;
    fn into_deserializer(self) -> Self::Deserializer {
        SeqDeserializer::new(self.into_iter())
    }
}

#[cfg(feature = "std")]
impl<'de, T, S, E> IntoDeserializer<'de, E> for HashSet<T, S>
where
    T: IntoDeserializer<'de, E> + Eq + Hash,
    S: BuildHasher,
    E: DeError,
{
    type Deserializer = SeqDeserializer<std::collections::hash_set::IntoIter<T>, E>;
    fn into_deserializer(self) -> Self::Deserializer {
        SeqDeserializer::new(self.into_iter())
    }
}

/// "n elements in map" / "1 element in map", for length errors; also those of the
/// buffered-content deserializers.
pub(crate) struct ExpectedInMap(pub(crate) usize);

impl Expected for ExpectedInMap {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.0 == 1 {
            formatter.write_str("1 element in map")
        } else {
            write!(formatter, "{} elements in map", self.0)
        }
    }
}

/// A deserializer over an iterator of key-value pairs, read as a map.
pub struct MapDeserializer<'de, I, E>
where
    I: Iterator,
    I::Item: Pair,
{
    iter: core::iter::Fuse<I>,
    pending: Option<<I::Item as Pair>::Second>,
    count: usize,
    lifetime: PhantomData<&'de ()>,
    marker: PhantomData<E>,
}

/// A two-element tuple, taken apart by [`MapDeserializer`].
pub trait Pair {
    /// The key.
    type First;
    /// The value.
    type Second;
    /// Splits the pair.
    fn split(self) -> (Self::First, Self::Second);
}

impl<A, B> Pair for (A, B) {
    type First = A;
    type Second = B;
    fn split(self) -> (A, B) {
        self
    }
}

impl<'de, I: Iterator, E> MapDeserializer<'de, I, E>
where
    I::Item: Pair,
{
    /// Creates the deserializer.
    pub fn new(iter: I) -> Self {
        MapDeserializer {
            iter: iter.fuse(),
            pending: None,
            count: 0,
            lifetime: PhantomData,
            marker: PhantomData,
        }
    }
}

impl<'de, I: Iterator, E: DeError> MapDeserializer<'de, I, E>
where
    I::Item: Pair,
{
    /// Checks that the visitor read every entry.
    pub fn end(self) -> Result<(), E> {
        let remaining = self.iter.count();
        if remaining == 0 {
            Ok(())
        } else {
            Err(E::invalid_length(
                self.count + remaining,
                &ExpectedInMap(self.count),
            ))
        }
    }
}

impl<'de, I, E> Deserializer<'de> for MapDeserializer<'de, I, E>
where
    I: Iterator,
    I::Item: Pair,
    <I::Item as Pair>::First: IntoDeserializer<'de, E>,
    <I::Item as Pair>::Second: IntoDeserializer<'de, E>,
    E: DeError,
{
    type Error = E;
    fn deserialize_any<V: Visitor<'de>>(mut self, visitor: V) -> Result<V::Value, E> {
        let value = visitor.visit_map(&mut self)?;
        self.end()?;
        Ok(value)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

impl<'de, I, E> MapAccess<'de> for MapDeserializer<'de, I, E>
where
    I: Iterator,
    I::Item: Pair,
    <I::Item as Pair>::First: IntoDeserializer<'de, E>,
    <I::Item as Pair>::Second: IntoDeserializer<'de, E>,
    E: DeError,
{
    type Error = E;
    fn next_key_seed<K: DeserializeSeed<'de>>(&mut self, seed: K) -> Result<Option<K::Value>, E> {
        match self.iter.next() {
            Some(pair) => {
                let (key, value) = pair.split();
                self.count += 1;
                self.pending = Some(value);
                seed.deserialize(key.into_deserializer()).map(Some)
            }
            None => Ok(None),
        }
    }
    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, E> {
        match self.pending.take() {
            Some(value) => seed.deserialize(value.into_deserializer()),
            None => Err(E::custom(
                "value is missing: next_value called before next_key",
            )),
        }
    }
    fn size_hint(&self) -> Option<usize> {
        match self.iter.size_hint() {
            (lo, Some(hi)) if lo == hi => Some(lo),
            _ => None,
        }
    }
}

#[cfg(feature = "alloc")]
impl<'de, K, V, E> IntoDeserializer<'de, E> for BTreeMap<K, V>
where
    K: IntoDeserializer<'de, E> + Eq + Ord,
    V: IntoDeserializer<'de, E>,
    E: DeError,
{
    type Deserializer = MapDeserializer<'de, alloc::collections::btree_map::IntoIter<K, V>, E>;
    fn into_deserializer(self) -> Self::Deserializer {
        MapDeserializer::new(self.into_iter())
    }
}

#[cfg(feature = "std")]
impl<'de, K, V, S, E> IntoDeserializer<'de, E> for HashMap<K, V, S>
where
    K: IntoDeserializer<'de, E> + Eq + Hash,
    V: IntoDeserializer<'de, E>,
    S: BuildHasher,
    E: DeError,
{
    type Deserializer = MapDeserializer<'de, std::collections::hash_map::IntoIter<K, V>, E>;
    fn into_deserializer(self) -> Self::Deserializer {
        MapDeserializer::new(self.into_iter())
    }
}

/// A deserializer that hands a [`SeqAccess`] to the visitor as a sequence.
pub struct SeqAccessDeserializer<A> {
    seq: A,
}

impl<A> SeqAccessDeserializer<A> {
    /// Creates the deserializer.
    pub fn new(seq: A) -> Self {
        SeqAccessDeserializer { seq }
    }
}

impl<'de, A: SeqAccess<'de>> Deserializer<'de> for SeqAccessDeserializer<A> {
    type Error = A::Error;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, A::Error> {
        visitor.visit_seq(self.seq)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

/// A deserializer that hands a [`MapAccess`] to the visitor as a map.
pub struct MapAccessDeserializer<A> {
    map: A,
}

impl<A> MapAccessDeserializer<A> {
    /// Creates the deserializer.
    pub fn new(map: A) -> Self {
        MapAccessDeserializer { map }
    }
}

impl<'de, A: MapAccess<'de>> Deserializer<'de> for MapAccessDeserializer<A> {
    type Error = A::Error;
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, A::Error> {
        visitor.visit_map(self.map)
    }
    crate::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}
