//! Deserialization: how a data format hands values to a type.
//!
//! A type implements [`Deserialize`] by asking the [`Deserializer`] for the
//! kind of value it expects (`deserialize_struct`, `deserialize_u8`, ...)
//! and passing a [`Visitor`]; the deserializer then calls the visitor method
//! that matches what the input really holds. Self-describing formats may call
//! any method; the visitor's defaults turn unexpected kinds into
//! [`Error::invalid_type`] errors.
//!
//! The lifetime `'de` is the lifetime of the input: data borrowed from it
//! (`visit_borrowed_str`) may outlive the deserializer.

use core::fmt::{self, Display, Write as _};
use core::marker::PhantomData;

#[cfg(feature = "alloc")]
use alloc::{string::String, vec::Vec};

use crate::format::Buf;

mod ignored_any;
mod impls;
pub mod value;

pub use self::ignored_any::IgnoredAny;
#[doc(no_inline)]
pub use crate::std_error::StdError;

/// The error type of a [`Deserializer`].
///
/// Besides [`custom`](Error::custom), every method has a default that builds
/// the framework's standard message through `custom`. The supertrait
/// [`StdError`] is `std::error::Error` with the `std` feature.
pub trait Error: Sized + StdError {
    /// Builds an error from a message.
    fn custom<T: Display>(msg: T) -> Self;

    /// The input holds a value of the wrong kind, e.g.
    /// "invalid type: string \"x\", expected u8".
    fn invalid_type(unexp: Unexpected<'_>, exp: &dyn Expected) -> Self {
        Error::custom(format_args!("invalid type: {}, expected {}", unexp, exp))
    }

    /// The input holds a value of the right kind but a wrong value, e.g.
    /// "invalid value: integer `300`, expected u8".
    fn invalid_value(unexp: Unexpected<'_>, exp: &dyn Expected) -> Self {
        Error::custom(format_args!("invalid value: {}, expected {}", unexp, exp))
    }

    /// A sequence or map has the wrong number of elements, e.g.
    /// "invalid length 1, expected tuple struct P with 2 elements".
    fn invalid_length(len: usize, exp: &dyn Expected) -> Self {
        Error::custom(format_args!("invalid length {}, expected {}", len, exp))
    }

    /// An enum variant name matches none of the expected names.
    fn unknown_variant(variant: &str, expected: &'static [&'static str]) -> Self {
        if expected.is_empty() {
            Error::custom(format_args!(
                "unknown variant `{}`, there are no variants",
                variant
            ))
        } else {
            Error::custom(format_args!(
                "unknown variant `{}`, expected {}",
                variant,
                OneOf { names: expected }
            ))
        }
    }

    /// A struct field name matches none of the expected names.
    fn unknown_field(field: &str, expected: &'static [&'static str]) -> Self {
        if expected.is_empty() {
            Error::custom(format_args!(
                "unknown field `{}`, there are no fields",
                field
            ))
        } else {
            Error::custom(format_args!(
                "unknown field `{}`, expected {}",
                field,
                OneOf { names: expected }
            ))
        }
    }

    /// A required struct field is absent: "missing field `a`".
    fn missing_field(field: &'static str) -> Self {
        Error::custom(format_args!("missing field `{}`", field))
    }

    /// A struct field occurs twice: "duplicate field `a`".
    fn duplicate_field(field: &'static str) -> Self {
        Error::custom(format_args!("duplicate field `{}`", field))
    }

    /// Not public API: the runtime calls it on an error raised while reading
    /// a value that was buffered, with the place its format gave for that
    /// value from [`Deserializer::wexel_private_mark`]. An error that has no
    /// place in the input yet may take this one; the default leaves the error
    /// as it is, which is right for every format that gives no places.
    #[doc(hidden)]
    #[inline]
    fn wexel_private_at_mark(self, mark: u64) -> Self {
        let _ = mark;
        self
    }
}

/// A list of names printed as "`a`", "`a` or `b`" or "one of `a`, `b`, `c`".
struct OneOf {
    names: &'static [&'static str],
}

impl Display for OneOf {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self.names {
            [] => formatter.write_str("nothing"),
            [only] => write!(formatter, "`{}`", only),
            [first, second] => write!(formatter, "`{}` or `{}`", first, second),
            [first, rest @ ..] => {
                write!(formatter, "one of `{}`", first)?;
                for name in rest {
                    write!(formatter, ", `{}`", name)?;
                }
                Ok(())
            }
        }
    }
}

/// What the input held, for error messages of a visitor that did not expect it.
#[derive(Clone, Copy, PartialEq, Debug)]
pub enum Unexpected<'a> {
    /// A boolean.
    Bool(bool),
    /// An unsigned integer.
    Unsigned(u64),
    /// A signed integer.
    Signed(i64),
    /// A floating-point number.
    Float(f64),
    /// A character.
    Char(char),
    /// A string.
    Str(&'a str),
    /// A byte array.
    Bytes(&'a [u8]),
    /// The unit value `()`.
    Unit,
    /// An optional value.
    Option,
    /// A newtype struct.
    NewtypeStruct,
    /// A sequence.
    Seq,
    /// A map.
    Map,
    /// An enum.
    Enum,
    /// A unit variant.
    UnitVariant,
    /// A newtype variant.
    NewtypeVariant,
    /// A tuple variant.
    TupleVariant,
    /// A struct variant.
    StructVariant,
    /// Anything else, described by the text.
    Other(&'a str),
}

impl Display for Unexpected<'_> {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        match *self {
            Unexpected::Bool(b) => write!(formatter, "boolean `{}`", b),
            Unexpected::Unsigned(u) => write!(formatter, "integer `{}`", u),
            Unexpected::Signed(i) => write!(formatter, "integer `{}`", i),
            Unexpected::Float(f) => write!(formatter, "floating point `{:?}`", f),
            Unexpected::Char(c) => write!(formatter, "character `{}`", c),
            Unexpected::Str(s) => write!(formatter, "string {:?}", s),
            Unexpected::Bytes(_) => formatter.write_str("byte array"),
            Unexpected::Unit => formatter.write_str("unit value"),
            Unexpected::Option => formatter.write_str("Option value"),
            Unexpected::NewtypeStruct => formatter.write_str("newtype struct"),
            Unexpected::Seq => formatter.write_str("sequence"),
            Unexpected::Map => formatter.write_str("map"),
            Unexpected::Enum => formatter.write_str("enum"),
            Unexpected::UnitVariant => formatter.write_str("unit variant"),
            Unexpected::NewtypeVariant => formatter.write_str("newtype variant"),
            Unexpected::TupleVariant => formatter.write_str("tuple variant"),
            Unexpected::StructVariant => formatter.write_str("struct variant"),
            Unexpected::Other(other) => formatter.write_str(other),
        }
    }
}

/// What a visitor expected, for error messages: the text after "expected".
///
/// Every [`Visitor`] is one (through its `expecting` method), and so is a
/// plain `&str`.
pub trait Expected {
    /// Writes the expectation, e.g. "a string" or "struct S".
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result;
}

impl<'de, T: Visitor<'de>> Expected for T {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        self.expecting(formatter)
    }
}

impl Expected for &str {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(self)
    }
}

impl Display for dyn Expected + '_ {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        Expected::fmt(self, formatter)
    }
}

/// A data structure that can be deserialized from any data format supported
/// by the framework.
pub trait Deserialize<'de>: Sized {
    /// Deserializes a value from the given deserializer.
    fn deserialize<D>(deserializer: D) -> Result<Self, D::Error>
    where
        D: Deserializer<'de>;
}

/// A type that deserializes without borrowing from the input, whatever its
/// lifetime: `T: DeserializeOwned` is `for<'de> T: Deserialize<'de>`.
pub trait DeserializeOwned: for<'de> Deserialize<'de> {}

impl<T> DeserializeOwned for T where T: for<'de> Deserialize<'de> {}

/// A stateful form of [`Deserialize`]: the seed carries data into the
/// deserialization of one value.
pub trait DeserializeSeed<'de>: Sized {
    /// The type produced.
    type Value;
    /// Deserializes the value with the help of the seed.
    fn deserialize<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>;
}

impl<'de, T: Deserialize<'de>> DeserializeSeed<'de> for PhantomData<T> {
    type Value = T;
    #[inline]
    fn deserialize<D>(self, deserializer: D) -> Result<T, D::Error>
    where
        D: Deserializer<'de>,
    {
        T::deserialize(deserializer)
    }
}

/// A data format that can deserialize any data structure supported by the
/// framework.
///
/// Each method is a hint of what the caller expects; a self-describing format
/// may ignore the hint and call whatever visitor method fits the input
/// ([`forward_to_deserialize_any!`](crate::forward_to_deserialize_any) writes
/// such forwarding methods).
pub trait Deserializer<'de>: Sized {
    /// The error of a failed deserialization.
    type Error: Error;

    /// Lets the input decide which visitor method is called.
    fn deserialize_any<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a `bool`.
    fn deserialize_bool<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an `i8`.
    fn deserialize_i8<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an `i16`.
    fn deserialize_i16<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an `i32`.
    fn deserialize_i32<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an `i64`.
    fn deserialize_i64<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an `i128`; the default reports that it is not supported.
    fn deserialize_i128<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>,
    {
        let _ = visitor;
        Err(Error::custom("i128 is not supported"))
    }
    /// Expects a `u8`.
    fn deserialize_u8<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a `u16`.
    fn deserialize_u16<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a `u32`.
    fn deserialize_u32<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a `u64`.
    fn deserialize_u64<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a `u128`; the default reports that it is not supported.
    fn deserialize_u128<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>,
    {
        let _ = visitor;
        Err(Error::custom("u128 is not supported"))
    }
    /// Expects an `f32`.
    fn deserialize_f32<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an `f64`.
    fn deserialize_f64<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a `char`.
    fn deserialize_char<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a string the visitor can borrow for its call.
    fn deserialize_str<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a string the visitor will own.
    fn deserialize_string<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a byte array the visitor can borrow for its call.
    fn deserialize_bytes<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a byte array the visitor will own.
    fn deserialize_byte_buf<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an optional value.
    fn deserialize_option<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects `()`.
    fn deserialize_unit<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a unit struct with the given name.
    fn deserialize_unit_struct<V>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a newtype struct with the given name.
    fn deserialize_newtype_struct<V>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a sequence.
    fn deserialize_seq<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a sequence of `len` elements.
    fn deserialize_tuple<V>(self, len: usize, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a tuple struct with the given name and length.
    fn deserialize_tuple_struct<V>(
        self,
        name: &'static str,
        len: usize,
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a map.
    fn deserialize_map<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a struct with the given name and field names.
    fn deserialize_struct<V>(
        self,
        name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects an enum with the given name and variant names.
    fn deserialize_enum<V>(
        self,
        name: &'static str,
        variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects the name (or index) of a struct field or enum variant.
    fn deserialize_identifier<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Expects a value whose content does not matter; the format may skip it.
    fn deserialize_ignored_any<V>(self, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
    /// Whether the format is meant for people; see
    /// [`Serializer::is_human_readable`](crate::Serializer::is_human_readable).
    fn is_human_readable(&self) -> bool {
        true
    }

    /// Not public API: a cheap, opaque note of where the value this
    /// deserializer is about to read starts in the input, or `None` (the
    /// default) when the format keeps no such place. The runtime takes it for
    /// values it buffers, and hands it back to
    /// [`Error::wexel_private_at_mark`] for an error raised once the value is
    /// read from the buffer; only the format that gave it can make sense of it.
    #[doc(hidden)]
    #[inline]
    fn wexel_private_mark(&self) -> Option<u64> {
        None
    }
}

/// Receives the value a [`Deserializer`] found in the input.
///
/// Every `visit_*` method defaults to an [`Error::invalid_type`] error naming
/// what was found and what the visitor expects; narrower integer and float
/// methods forward to the 64-bit ones, `visit_char` to `visit_str`, and the
/// borrowed and owned string and byte methods to the plain ones.
pub trait Visitor<'de>: Sized {
    /// The value produced.
    type Value;

    /// Writes what the visitor expects, completing "expected ..." in errors.
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result;

    /// The input holds a `bool`.
    fn visit_bool<E: Error>(self, v: bool) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Bool(v), &self))
    }
    /// The input holds an `i8`.
    fn visit_i8<E: Error>(self, v: i8) -> Result<Self::Value, E> {
        self.visit_i64(i64::from(v))
    }
    /// The input holds an `i16`.
    fn visit_i16<E: Error>(self, v: i16) -> Result<Self::Value, E> {
        self.visit_i64(i64::from(v))
    }
    /// The input holds an `i32`.
    fn visit_i32<E: Error>(self, v: i32) -> Result<Self::Value, E> {
        self.visit_i64(i64::from(v))
    }
    /// The input holds an `i64`.
    fn visit_i64<E: Error>(self, v: i64) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Signed(v), &self))
    }
    /// The input holds an `i128`; values that fit go to `visit_i64`.
    fn visit_i128<E: Error>(self, v: i128) -> Result<Self::Value, E> {
        match i64::try_from(v) {
            Ok(small) => self.visit_i64(small),
            Err(_) => {
                let mut text = Buf::<64>::new();
                let _ = write!(text, "integer `{}` as i128", v);
                Err(Error::invalid_type(Unexpected::Other(text.as_str()), &self))
            }
        }
    }
    /// The input holds a `u8`.
    fn visit_u8<E: Error>(self, v: u8) -> Result<Self::Value, E> {
        self.visit_u64(u64::from(v))
    }
    /// The input holds a `u16`.
    fn visit_u16<E: Error>(self, v: u16) -> Result<Self::Value, E> {
        self.visit_u64(u64::from(v))
    }
    /// The input holds a `u32`.
    fn visit_u32<E: Error>(self, v: u32) -> Result<Self::Value, E> {
        self.visit_u64(u64::from(v))
    }
    /// The input holds a `u64`.
    fn visit_u64<E: Error>(self, v: u64) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Unsigned(v), &self))
    }
    /// The input holds a `u128`; values that fit go to `visit_u64`.
    fn visit_u128<E: Error>(self, v: u128) -> Result<Self::Value, E> {
        match u64::try_from(v) {
            Ok(small) => self.visit_u64(small),
            Err(_) => {
                let mut text = Buf::<64>::new();
                let _ = write!(text, "integer `{}` as u128", v);
                Err(Error::invalid_type(Unexpected::Other(text.as_str()), &self))
            }
        }
    }
    /// The input holds an `f32`.
    fn visit_f32<E: Error>(self, v: f32) -> Result<Self::Value, E> {
        self.visit_f64(f64::from(v))
    }
    /// The input holds an `f64`.
    fn visit_f64<E: Error>(self, v: f64) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Float(v), &self))
    }
    /// The input holds a `char`.
    fn visit_char<E: Error>(self, v: char) -> Result<Self::Value, E> {
        self.visit_str(v.encode_utf8(&mut [0u8; 4]))
    }
    /// The input holds a string that lives only for this call.
    fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Str(v), &self))
    }
    /// The input holds a string borrowed from the input itself.
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<Self::Value, E> {
        self.visit_str(v)
    }
    /// The input holds a string the visitor may keep.
    #[cfg(feature = "alloc")]
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    fn visit_string<E: Error>(self, v: String) -> Result<Self::Value, E> {
        self.visit_str(&v)
    }
    /// The input holds bytes that live only for this call.
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Bytes(v), &self))
    }
    /// The input holds bytes borrowed from the input itself.
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<Self::Value, E> {
        self.visit_bytes(v)
    }
    /// The input holds bytes the visitor may keep.
    #[cfg(feature = "alloc")]
    #[cfg_attr(docsrs, doc(cfg(feature = "alloc")))]
    fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Self::Value, E> {
        self.visit_bytes(&v)
    }
    /// The input holds an absent optional value.
    fn visit_none<E: Error>(self) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Option, &self))
    }
    /// The input holds a present optional value, readable from the deserializer.
    fn visit_some<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>,
    {
        let _ = deserializer;
        Err(Error::invalid_type(Unexpected::Option, &self))
    }
    /// The input holds `()`.
    fn visit_unit<E: Error>(self) -> Result<Self::Value, E> {
        Err(Error::invalid_type(Unexpected::Unit, &self))
    }
    /// The input holds a newtype struct, whose content the deserializer reads.
    fn visit_newtype_struct<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>,
    {
        let _ = deserializer;
        Err(Error::invalid_type(Unexpected::NewtypeStruct, &self))
    }
    /// The input holds a sequence.
    fn visit_seq<A>(self, seq: A) -> Result<Self::Value, A::Error>
    where
        A: SeqAccess<'de>,
    {
        let _ = seq;
        Err(Error::invalid_type(Unexpected::Seq, &self))
    }
    /// The input holds a map.
    fn visit_map<A>(self, map: A) -> Result<Self::Value, A::Error>
    where
        A: MapAccess<'de>,
    {
        let _ = map;
        Err(Error::invalid_type(Unexpected::Map, &self))
    }
    /// The input holds an enum.
    fn visit_enum<A>(self, data: A) -> Result<Self::Value, A::Error>
    where
        A: EnumAccess<'de>,
    {
        let _ = data;
        Err(Error::invalid_type(Unexpected::Enum, &self))
    }

    // Flattened optional values: `Option<T>` answers with `Ok((None, false))`
    // when `T` cannot be read from the deserializer (so that the entries it
    // took are put back), `Ok((Some(_), true))` when it can; other visitors
    // decline with `Err(())`.
    #[doc(hidden)]
    #[allow(clippy::result_unit_err)]
    fn __private_visit_untagged_option<D>(self, deserializer: D) -> Result<(Self::Value, bool), ()>
    where
        D: Deserializer<'de>,
    {
        let _ = deserializer;
        Err(())
    }

    // A value buffered from the entries kept for flattened fields, tracked:
    // read as any other content, which makes its entry known. The visitor
    // that buffers content keeps it tracked instead.
    #[doc(hidden)]
    #[cfg(feature = "alloc")]
    #[inline]
    fn wexel_private_visit_tracked<E>(
        self,
        tracked: &alloc::rc::Rc<crate::__private::de::Tracked<'de>>,
        human_readable: bool,
        mark: Option<u64>,
    ) -> Result<Self::Value, E>
    where
        E: Error,
    {
        crate::__private::de::read_tracked(tracked, human_readable, mark, self)
    }

    // Flattened fields: a derived struct reads the entries buffered for the
    // flattened fields of the struct it is flattened into (and its own map
    // through the same body); other visitors read them as a map, or as a
    // struct when their deserializer was asked for one. Derived code defines
    // it, so its name starts outside the names derives keep apart from the
    // user's (those starting with `_`).
    #[doc(hidden)]
    #[cfg(feature = "alloc")]
    #[inline]
    fn wexel_private_visit_flattened<A>(self, access: A) -> Result<Self::Value, A::Error>
    where
        A: crate::__private::de::FlatAccess<'de>,
    {
        access.visit(self)
    }
}

/// Gives a visitor the elements of a sequence one by one.
pub trait SeqAccess<'de> {
    /// The error of the underlying deserializer.
    type Error: Error;

    /// Reads the next element with a seed; `None` at the end.
    fn next_element_seed<T>(&mut self, seed: T) -> Result<Option<T::Value>, Self::Error>
    where
        T: DeserializeSeed<'de>;

    /// Reads the next element; `None` at the end.
    #[inline]
    fn next_element<T>(&mut self) -> Result<Option<T>, Self::Error>
    where
        T: Deserialize<'de>,
    {
        self.next_element_seed(PhantomData)
    }

    /// The number of remaining elements, when known.
    #[inline]
    fn size_hint(&self) -> Option<usize> {
        None
    }
}

impl<'de, A: ?Sized + SeqAccess<'de>> SeqAccess<'de> for &mut A {
    type Error = A::Error;
    #[inline]
    fn next_element_seed<T>(&mut self, seed: T) -> Result<Option<T::Value>, Self::Error>
    where
        T: DeserializeSeed<'de>,
    {
        (**self).next_element_seed(seed)
    }
    #[inline]
    fn size_hint(&self) -> Option<usize> {
        (**self).size_hint()
    }
}

/// Gives a visitor the entries of a map one by one.
pub trait MapAccess<'de> {
    /// The error of the underlying deserializer.
    type Error: Error;

    /// Reads the next key with a seed; `None` at the end.
    fn next_key_seed<K>(&mut self, seed: K) -> Result<Option<K::Value>, Self::Error>
    where
        K: DeserializeSeed<'de>;

    /// Reads the value of the entry whose key was read last.
    fn next_value_seed<V>(&mut self, seed: V) -> Result<V::Value, Self::Error>
    where
        V: DeserializeSeed<'de>;

    /// Reads a whole entry with seeds.
    #[inline]
    #[allow(clippy::type_complexity)]
    fn next_entry_seed<K, V>(
        &mut self,
        kseed: K,
        vseed: V,
    ) -> Result<Option<(K::Value, V::Value)>, Self::Error>
    where
        K: DeserializeSeed<'de>,
        V: DeserializeSeed<'de>,
    {
        match self.next_key_seed(kseed)? {
            Some(key) => {
                let value = self.next_value_seed(vseed)?;
                Ok(Some((key, value)))
            }
            None => Ok(None),
        }
    }

    /// Reads the next key; `None` at the end.
    #[inline]
    fn next_key<K>(&mut self) -> Result<Option<K>, Self::Error>
    where
        K: Deserialize<'de>,
    {
        self.next_key_seed(PhantomData)
    }

    /// Reads the value of the entry whose key was read last.
    #[inline]
    fn next_value<V>(&mut self) -> Result<V, Self::Error>
    where
        V: Deserialize<'de>,
    {
        self.next_value_seed(PhantomData)
    }

    /// Reads a whole entry.
    #[inline]
    fn next_entry<K, V>(&mut self) -> Result<Option<(K, V)>, Self::Error>
    where
        K: Deserialize<'de>,
        V: Deserialize<'de>,
    {
        self.next_entry_seed(PhantomData, PhantomData)
    }

    /// The number of remaining entries, when known.
    #[inline]
    fn size_hint(&self) -> Option<usize> {
        None
    }
}

impl<'de, A: ?Sized + MapAccess<'de>> MapAccess<'de> for &mut A {
    type Error = A::Error;
    #[inline]
    fn next_key_seed<K>(&mut self, seed: K) -> Result<Option<K::Value>, Self::Error>
    where
        K: DeserializeSeed<'de>,
    {
        (**self).next_key_seed(seed)
    }
    #[inline]
    fn next_value_seed<V>(&mut self, seed: V) -> Result<V::Value, Self::Error>
    where
        V: DeserializeSeed<'de>,
    {
        (**self).next_value_seed(seed)
    }
    #[inline]
    fn size_hint(&self) -> Option<usize> {
        (**self).size_hint()
    }
}

/// Gives a visitor the variant of an enum: first its identifier, then, through
/// the returned [`VariantAccess`], its content.
pub trait EnumAccess<'de>: Sized {
    /// The error of the underlying deserializer.
    type Error: Error;
    /// Reads the content of the variant.
    type Variant: VariantAccess<'de, Error = Self::Error>;

    /// Reads the variant identifier with a seed.
    fn variant_seed<V>(self, seed: V) -> Result<(V::Value, Self::Variant), Self::Error>
    where
        V: DeserializeSeed<'de>;

    /// Reads the variant identifier.
    #[inline]
    fn variant<V>(self) -> Result<(V, Self::Variant), Self::Error>
    where
        V: Deserialize<'de>,
    {
        self.variant_seed(PhantomData)
    }
}

/// Reads the content of an enum variant in the shape the variant has.
pub trait VariantAccess<'de>: Sized {
    /// The error of the underlying deserializer.
    type Error: Error;

    /// The variant has no content.
    fn unit_variant(self) -> Result<(), Self::Error>;

    /// The variant holds one value, read with a seed.
    fn newtype_variant_seed<T>(self, seed: T) -> Result<T::Value, Self::Error>
    where
        T: DeserializeSeed<'de>;

    /// The variant holds one value.
    #[inline]
    fn newtype_variant<T>(self) -> Result<T, Self::Error>
    where
        T: Deserialize<'de>,
    {
        self.newtype_variant_seed(PhantomData)
    }

    /// The variant holds `len` values, given to the visitor as a sequence.
    fn tuple_variant<V>(self, len: usize, visitor: V) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;

    /// The variant has named fields, given to the visitor as a map or a sequence.
    fn struct_variant<V>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Self::Error>
    where
        V: Visitor<'de>;
}

/// Converts a value into a [`Deserializer`] that yields it, for example to
/// deserialize a type from a string or a number held in memory.
pub trait IntoDeserializer<'de, E: Error = value::Error> {
    /// The deserializer produced.
    type Deserializer: Deserializer<'de, Error = E>;
    /// Converts the value.
    fn into_deserializer(self) -> Self::Deserializer;
}

// Bounds the capacity reserved from an untrusted length hint.
#[cfg(feature = "alloc")]
pub(crate) fn cautious_size_hint<T>(hint: Option<usize>) -> usize {
    const MAX_PREALLOCATED_BYTES: usize = 1024 * 1024;
    let element = core::mem::size_of::<T>().max(1);
    hint.unwrap_or(0).min(MAX_PREALLOCATED_BYTES / element)
}
