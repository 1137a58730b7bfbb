//! Serialization: how a value describes itself to a data format.
//!
//! A type implements [`Serialize`] by calling exactly one method of the
//! [`Serializer`] it is given; compound values then feed their parts through
//! the state object that method returns ([`SerializeSeq`], [`SerializeMap`],
//! [`SerializeStruct`], ...), finishing with `end`.

use core::fmt::Display;

#[cfg(feature = "alloc")]
use alloc::string::ToString;

mod impls;
mod impossible;

pub use self::impossible::Impossible;
#[doc(no_inline)]
pub use crate::std_error::StdError;

/// The error type of a [`Serializer`].
///
/// Every serializer error can be built from a message, so that `Serialize`
/// implementations can report problems of their own.
pub trait Error: Sized + StdError {
    /// Builds an error from a message, for example "path contains invalid UTF-8 characters".
    fn custom<T: Display>(msg: T) -> Self;
}

/// A data structure that can be serialized into any data format supported by
/// the framework.
pub trait Serialize {
    /// Serializes this value into the given serializer.
    fn serialize<S>(&self, serializer: S) -> Result<S::Ok, S::Error>
    where
        S: Serializer;
}

/// A data format that can serialize any data structure supported by the
/// framework.
///
/// The methods are the framework's data model: each describes one kind of
/// value. Compound kinds return a state object that receives the parts.
pub trait Serializer: Sized {
    /// The output of a successful serialization (often `()` when the output
    /// goes into a writer).
    type Ok;
    /// The error of a failed serialization.
    type Error: Error;
    /// State returned by [`serialize_seq`](Serializer::serialize_seq).
    type SerializeSeq: SerializeSeq<Ok = Self::Ok, Error = Self::Error>;
    /// State returned by [`serialize_tuple`](Serializer::serialize_tuple).
    type SerializeTuple: SerializeTuple<Ok = Self::Ok, Error = Self::Error>;
    /// State returned by [`serialize_tuple_struct`](Serializer::serialize_tuple_struct).
    type SerializeTupleStruct: SerializeTupleStruct<Ok = Self::Ok, Error = Self::Error>;
    /// State returned by [`serialize_tuple_variant`](Serializer::serialize_tuple_variant).
    type SerializeTupleVariant: SerializeTupleVariant<Ok = Self::Ok, Error = Self::Error>;
    /// State returned by [`serialize_map`](Serializer::serialize_map).
    type SerializeMap: SerializeMap<Ok = Self::Ok, Error = Self::Error>;
    /// State returned by [`serialize_struct`](Serializer::serialize_struct).
    type SerializeStruct: SerializeStruct<Ok = Self::Ok, Error = Self::Error>;
    /// State returned by [`serialize_struct_variant`](Serializer::serialize_struct_variant).
    type SerializeStructVariant: SerializeStructVariant<Ok = Self::Ok, Error = Self::Error>;

    /// Serializes a `bool`.
    fn serialize_bool(self, v: bool) -> Result<Self::Ok, Self::Error>;
    /// Serializes an `i8`.
    fn serialize_i8(self, v: i8) -> Result<Self::Ok, Self::Error>;
    /// Serializes an `i16`.
    fn serialize_i16(self, v: i16) -> Result<Self::Ok, Self::Error>;
    /// Serializes an `i32`.
    fn serialize_i32(self, v: i32) -> Result<Self::Ok, Self::Error>;
    /// Serializes an `i64`.
    fn serialize_i64(self, v: i64) -> Result<Self::Ok, Self::Error>;
    /// Serializes an `i128`. The default reports that the format does not
    /// support 128-bit integers.
    fn serialize_i128(self, v: i128) -> Result<Self::Ok, Self::Error> {
        let _ = v;
        Err(Error::custom("i128 is not supported"))
    }
    /// Serializes a `u8`.
    fn serialize_u8(self, v: u8) -> Result<Self::Ok, Self::Error>;
    /// Serializes a `u16`.
    fn serialize_u16(self, v: u16) -> Result<Self::Ok, Self::Error>;
    /// Serializes a `u32`.
    fn serialize_u32(self, v: u32) -> Result<Self::Ok, Self::Error>;
    /// Serializes a `u64`.
    fn serialize_u64(self, v: u64) -> Result<Self::Ok, Self::Error>;
    /// Serializes a `u128`. The default reports that the format does not
    /// support 128-bit integers.
    fn serialize_u128(self, v: u128) -> Result<Self::Ok, Self::Error> {
        let _ = v;
        Err(Error::custom("u128 is not supported"))
    }
    /// Serializes an `f32`.
    fn serialize_f32(self, v: f32) -> Result<Self::Ok, Self::Error>;
    /// Serializes an `f64`.
    fn serialize_f64(self, v: f64) -> Result<Self::Ok, Self::Error>;
    /// Serializes a `char`.
    fn serialize_char(self, v: char) -> Result<Self::Ok, Self::Error>;
    /// Serializes a string slice.
    fn serialize_str(self, v: &str) -> Result<Self::Ok, Self::Error>;
    /// Serializes a chunk of raw bytes.
    fn serialize_bytes(self, v: &[u8]) -> Result<Self::Ok, Self::Error>;
    /// Serializes an absent optional value.
    fn serialize_none(self) -> Result<Self::Ok, Self::Error>;
    /// Serializes a present optional value.
    fn serialize_some<T>(self, value: &T) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Serialize;
    /// Serializes `()`.
    fn serialize_unit(self) -> Result<Self::Ok, Self::Error>;
    /// Serializes a unit struct such as `struct Unit;`.
    fn serialize_unit_struct(self, name: &'static str) -> Result<Self::Ok, Self::Error>;
    /// Serializes a unit variant such as `E::A` in `enum E { A, B }`.
    fn serialize_unit_variant(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
    ) -> Result<Self::Ok, Self::Error>;
    /// Serializes a newtype struct such as `struct Meters(f64);`.
    fn serialize_newtype_struct<T>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Serialize;
    /// Serializes a newtype variant such as `E::N(1)`.
    fn serialize_newtype_variant<T>(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Serialize;
    /// Begins a variably sized sequence; `len` is known for most collections.
    fn serialize_seq(self, len: Option<usize>) -> Result<Self::SerializeSeq, Self::Error>;
    /// Begins a statically sized sequence whose length the deserializer
    /// knows too, such as a tuple or an array.
    fn serialize_tuple(self, len: usize) -> Result<Self::SerializeTuple, Self::Error>;
    /// Begins a tuple struct such as `struct Rgb(u8, u8, u8);`.
    fn serialize_tuple_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleStruct, Self::Error>;
    /// Begins a tuple variant such as `E::T(1, 2)`.
    fn serialize_tuple_variant(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeTupleVariant, Self::Error>;
    /// Begins a map; `len` is the number of entries when known.
    fn serialize_map(self, len: Option<usize>) -> Result<Self::SerializeMap, Self::Error>;
    /// Begins a struct with named fields; `len` is the number of fields
    /// that will be serialized.
    fn serialize_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStruct, Self::Error>;
    /// Begins a struct variant such as `E::S { r: 0, g: 0 }`.
    fn serialize_struct_variant(
        self,
        name: &'static str,
        variant_index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Self::SerializeStructVariant, Self::Error>;

    /// Serializes every item of an iterator as a sequence.
    fn collect_seq<I>(self, iter: I) -> Result<Self::Ok, Self::Error>
    where
        I: IntoIterator,
        <I as IntoIterator>::Item: Serialize,
    {
        let iter = iter.into_iter();
        let mut seq = self.serialize_seq(exact_len(&iter))?;
        for item in iter {
            seq.serialize_element(&item)?;
        }
        seq.end()
    }

    /// Serializes every pair of an iterator as a map entry.
    fn collect_map<K, V, I>(self, iter: I) -> Result<Self::Ok, Self::Error>
    where
        K: Serialize,
        V: Serialize,
        I: IntoIterator<Item = (K, V)>,
    {
        let iter = iter.into_iter();
        let mut map = self.serialize_map(exact_len(&iter))?;
        for (key, value) in iter {
            map.serialize_entry(&key, &value)?;
        }
        map.end()
    }

    /// Serializes the `Display` form of a value as a string.
    ///
    /// The default formats the value into a `String` and passes it to
    /// [`serialize_str`](Serializer::serialize_str). Without the `alloc`
    /// feature there is no default: a format then writes the text as it
    /// comes, piece by piece, or reports that it cannot.
    #[cfg(feature = "alloc")]
    fn collect_str<T>(self, value: &T) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Display,
    {
        self.serialize_str(&value.to_string())
    }

    /// Serializes the `Display` form of a value as a string.
    ///
    /// The default formats the value into a `String` and passes it to
    /// [`serialize_str`](Serializer::serialize_str). Without the `alloc`
    /// feature there is no default: a format then writes the text as it
    /// comes, piece by piece, or reports that it cannot.
    #[cfg(not(feature = "alloc"))]
    fn collect_str<T>(self, value: &T) -> Result<Self::Ok, Self::Error>
    where
        T: ?Sized + Display;

    /// Whether the format is meant for people (text such as JSON) rather
    /// than for compactness. Types with two natural forms, such as IP
    /// addresses, choose between them with this.
    fn is_human_readable(&self) -> bool {
        true
    }
}

fn exact_len<I: Iterator>(iter: &I) -> Option<usize> {
    match iter.size_hint() {
        (lo, Some(hi)) if lo == hi => Some(lo),
        _ => None,
    }
}

/// State of a sequence being serialized, returned by
/// [`Serializer::serialize_seq`].
pub trait SerializeSeq {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes one element.
    fn serialize_element<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the sequence.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// State of a tuple being serialized, returned by
/// [`Serializer::serialize_tuple`].
pub trait SerializeTuple {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes one element.
    fn serialize_element<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the tuple.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// State of a tuple struct being serialized, returned by
/// [`Serializer::serialize_tuple_struct`].
pub trait SerializeTupleStruct {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes one field.
    fn serialize_field<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the tuple struct.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// State of a tuple variant being serialized, returned by
/// [`Serializer::serialize_tuple_variant`].
pub trait SerializeTupleVariant {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes one field.
    fn serialize_field<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Finishes the tuple variant.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// State of a map being serialized, returned by
/// [`Serializer::serialize_map`].
///
/// Keys and values alternate: every `serialize_key` must be followed by one
/// `serialize_value`.
pub trait SerializeMap {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes the key of the next entry.
    fn serialize_key<T>(&mut self, key: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Serializes the value of the entry whose key came last.
    fn serialize_value<T>(&mut self, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Serializes one whole entry.
    fn serialize_entry<K, V>(&mut self, key: &K, value: &V) -> Result<(), Self::Error>
    where
        K: ?Sized + Serialize,
        V: ?Sized + Serialize,
    {
        self.serialize_key(key)?;
        self.serialize_value(value)
    }
    /// Finishes the map.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// State of a struct being serialized, returned by
/// [`Serializer::serialize_struct`].
pub trait SerializeStruct {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes one field.
    fn serialize_field<T>(&mut self, key: &'static str, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Tells the format that a field was left out (for example by a
    /// skip condition). Formats with fixed layouts may need it; the default
    /// does nothing.
    fn skip_field(&mut self, key: &'static str) -> Result<(), Self::Error> {
        let _ = key;
        Ok(())
    }
    /// Finishes the struct.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}

/// State of a struct variant being serialized, returned by
/// [`Serializer::serialize_struct_variant`].
pub trait SerializeStructVariant {
    /// Must match the serializer's `Ok`.
    type Ok;
    /// Must match the serializer's `Error`.
    type Error: Error;
    /// Serializes one field.
    fn serialize_field<T>(&mut self, key: &'static str, value: &T) -> Result<(), Self::Error>
    where
        T: ?Sized + Serialize;
    /// Tells the format that a field was left out; the default does nothing.
    fn skip_field(&mut self, key: &'static str) -> Result<(), Self::Error> {
        let _ = key;
        Ok(())
    }
    /// Finishes the struct variant.
    fn end(self) -> Result<Self::Ok, Self::Error>;
}
