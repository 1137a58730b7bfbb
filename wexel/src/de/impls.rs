//! `Deserialize` for the standard library's types.

use core::cell::{Cell, RefCell};
use core::cmp::Reverse;
use core::fmt::{self, Write as _};
use core::marker::PhantomData;
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize, Saturating, Wrapping,
};
use core::ops::{Bound, Range, RangeInclusive};
use core::time::Duration;

#[cfg(feature = "alloc")]
use alloc::borrow::{Cow, ToOwned};
#[cfg(feature = "alloc")]
use alloc::boxed::Box;
#[cfg(feature = "alloc")]
use alloc::collections::{BTreeMap, BTreeSet, BinaryHeap, LinkedList, VecDeque};
#[cfg(feature = "alloc")]
use alloc::ffi::CString;
#[cfg(feature = "alloc")]
use alloc::rc::Rc;
#[cfg(feature = "alloc")]
use alloc::string::String;
#[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
use alloc::sync::Arc;
#[cfg(feature = "alloc")]
use alloc::vec::Vec;

#[cfg(feature = "std")]
use core::str::FromStr;
#[cfg(feature = "std")]
use std::collections::{HashMap, HashSet};
#[cfg(feature = "std")]
use std::hash::{BuildHasher, Hash};
#[cfg(feature = "std")]
use std::net::{IpAddr, Ipv4Addr, Ipv6Addr, SocketAddr, SocketAddrV4, SocketAddrV6};
#[cfg(feature = "std")]
use std::path::PathBuf;
#[cfg(feature = "std")]
use std::sync::{Mutex, RwLock};
#[cfg(feature = "std")]
use std::time::SystemTime;

#[cfg(feature = "alloc")]
use super::cautious_size_hint;
use super::{
    Deserialize, Deserializer, EnumAccess, Error, MapAccess, SeqAccess, Unexpected, VariantAccess,
    Visitor,
};
use crate::format::Buf;

// ---------------------------------------------------------------------------
// Unit, bool

struct UnitVisitor;

impl<'de> Visitor<'de> for UnitVisitor {
    type Value = ();
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("unit")
    }
    fn visit_unit<E: Error>(self) -> Result<(), E> {
        Ok(())
    }
}

impl<'de> Deserialize<'de> for () {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<(), D::Error> {
        deserializer.deserialize_unit(UnitVisitor)
    }
}

struct BoolVisitor;

impl<'de> Visitor<'de> for BoolVisitor {
    type Value = bool;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a boolean")
    }
    fn visit_bool<E: Error>(self, v: bool) -> Result<bool, E> {
        Ok(v)
    }
}

impl<'de> Deserialize<'de> for bool {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<bool, D::Error> {
        deserializer.deserialize_bool(BoolVisitor)
    }
}

// ---------------------------------------------------------------------------
// Integers: every integer visit method is accepted when the value fits.

macro_rules! integer_impl {
    ($($ty:ident => $method:ident,)*) => {$(
        impl<'de> Deserialize<'de> for $ty {
            #[inline]
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<$ty, D::Error> {
                struct PrimitiveVisitor;

                impl<'de> Visitor<'de> for PrimitiveVisitor {
                    type Value = $ty;

                    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                        formatter.write_str(stringify!($ty))
                    }

                    fn visit_i64<E: Error>(self, v: i64) -> Result<$ty, E> {
                        <$ty>::try_from(v)
                            .map_err(|_| Error::invalid_value(Unexpected::Signed(v), &self))
                    }

                    fn visit_u64<E: Error>(self, v: u64) -> Result<$ty, E> {
                        <$ty>::try_from(v)
                            .map_err(|_| Error::invalid_value(Unexpected::Unsigned(v), &self))
                    }

                    fn visit_i128<E: Error>(self, v: i128) -> Result<$ty, E> {
                        <$ty>::try_from(v).map_err(|_| {
                            let mut text = Buf::<64>::new();
                            let _ = write!(text, "integer `{}`", v);
                            Error::invalid_value(Unexpected::Other(text.as_str()), &self)
                        })
                    }

                    fn visit_u128<E: Error>(self, v: u128) -> Result<$ty, E> {
                        <$ty>::try_from(v).map_err(|_| {
                            let mut text = Buf::<64>::new();
                            let _ = write!(text, "integer `{}`", v);
                            Error::invalid_value(Unexpected::Other(text.as_str()), &self)
                        })
                    }
                }

                deserializer.$method(PrimitiveVisitor)
            }
        }
    )*};
}

integer_impl! {
    i8 => deserialize_i8,
    i16 => deserialize_i16,
    i32 => deserialize_i32,
    i64 => deserialize_i64,
    i128 => deserialize_i128,
    isize => deserialize_i64,
    u8 => deserialize_u8,
    u16 => deserialize_u16,
    u32 => deserialize_u32,
    u64 => deserialize_u64,
    u128 => deserialize_u128,
    usize => deserialize_u64,
}

// Floats accept integers too; the conversion is the nearest float.
macro_rules! float_impl {
    ($($ty:ident => $method:ident,)*) => {$(
        impl<'de> Deserialize<'de> for $ty {
            #[inline]
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<$ty, D::Error> {
                struct PrimitiveVisitor;

                impl<'de> Visitor<'de> for PrimitiveVisitor {
                    type Value = $ty;

                    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                        formatter.write_str(stringify!($ty))
                    }
                    fn visit_f32<E: Error>(self, v: f32) -> Result<$ty, E> {
                        Ok(v as $ty)
                    }
                    fn visit_f64<E: Error>(self, v: f64) -> Result<$ty, E> {
                        Ok(v as $ty)
                    }
                    fn visit_i64<E: Error>(self, v: i64) -> Result<$ty, E> {
                        Ok(v as $ty)
                    }
                    fn visit_u64<E: Error>(self, v: u64) -> Result<$ty, E> {
                        Ok(v as $ty)
                    }
                    fn visit_i128<E: Error>(self, v: i128) -> Result<$ty, E> {
                        Ok(v as $ty)
                    }
                    fn visit_u128<E: Error>(self, v: u128) -> Result<$ty, E> {
                        Ok(v as $ty)
                    }
                }

                deserializer.$method(PrimitiveVisitor)
            }
        }
    )*};
}

float_impl! {
    f32 => deserialize_f32,
    f64 => deserialize_f64,
}

macro_rules! nonzero_impl {
    ($($ty:ident($prim:ident) => $text:literal,)*) => {$(
        impl<'de> Deserialize<'de> for $ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<$ty, D::Error> {
                let value = $prim::deserialize(deserializer)?;
                match $ty::new(value) {
                    Some(nonzero) => Ok(nonzero),
                    None => Err(Error::invalid_value(Unexpected::Unsigned(0), &$text)),
                }
            }
        }
    )*};
}

nonzero_impl! {
    NonZeroU8(u8) => "a nonzero u8",
    NonZeroU16(u16) => "a nonzero u16",
    NonZeroU32(u32) => "a nonzero u32",
    NonZeroU64(u64) => "a nonzero u64",
    NonZeroU128(u128) => "a nonzero u128",
    NonZeroUsize(usize) => "a nonzero usize",
    NonZeroI8(i8) => "a nonzero i8",
    NonZeroI16(i16) => "a nonzero i16",
    NonZeroI32(i32) => "a nonzero i32",
    NonZeroI64(i64) => "a nonzero i64",
    NonZeroI128(i128) => "a nonzero i128",
    NonZeroIsize(isize) => "a nonzero isize",
}

// ---------------------------------------------------------------------------
// Characters and strings

struct CharVisitor;

impl<'de> Visitor<'de> for CharVisitor {
    type Value = char;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a character")
    }
    fn visit_char<E: Error>(self, v: char) -> Result<char, E> {
        Ok(v)
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<char, E> {
        let mut chars = v.chars();
        match (chars.next(), chars.next()) {
            (Some(c), None) => Ok(c),
            _ => Err(Error::invalid_value(Unexpected::Str(v), &self)),
        }
    }
}

impl<'de> Deserialize<'de> for char {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<char, D::Error> {
        deserializer.deserialize_char(CharVisitor)
    }
}

#[cfg(feature = "alloc")]
struct StringVisitor;

#[cfg(feature = "alloc")]
impl<'de> Visitor<'de> for StringVisitor {
    type Value = String;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a string")
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<String, E> {
        Ok(v.to_owned())
    }
    fn visit_string<E: Error>(self, v: String) -> Result<String, E> {
        Ok(v)
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<String, E> {
        match core::str::from_utf8(v) {
            Ok(text) => Ok(text.to_owned()),
            Err(_) => Err(Error::invalid_value(Unexpected::Bytes(v), &self)),
        }
    }
    fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<String, E> {
        String::from_utf8(v)
            .map_err(|e| Error::invalid_value(Unexpected::Bytes(e.as_bytes()), &self))
    }
}

#[cfg(feature = "alloc")]
impl<'de> Deserialize<'de> for String {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<String, D::Error> {
        deserializer.deserialize_string(StringVisitor)
    }
}

struct BorrowedStrVisitor;

impl<'de> Visitor<'de> for BorrowedStrVisitor {
    type Value = &'de str;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a borrowed string")
    }
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<&'de str, E> {
        Ok(v)
    }
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<&'de str, E> {
        core::str::from_utf8(v).map_err(|_| Error::invalid_value(Unexpected::Bytes(v), &self))
    }
}

/// Borrows the string from the input; inputs that cannot lend it (an escaped
/// JSON string, a buffered value) give an "expected a borrowed string" error.
impl<'de: 'a, 'a> Deserialize<'de> for &'a str {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<&'a str, D::Error> {
        deserializer.deserialize_str(BorrowedStrVisitor)
    }
}

struct BorrowedBytesVisitor;

impl<'de> Visitor<'de> for BorrowedBytesVisitor {
    type Value = &'de [u8];
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a borrowed byte array")
    }
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<&'de [u8], E> {
        Ok(v)
    }
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<&'de [u8], E> {
        Ok(v.as_bytes())
    }
}

/// Borrows the bytes from the input; see `&str`.
impl<'de: 'a, 'a> Deserialize<'de> for &'a [u8] {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<&'a [u8], D::Error> {
        deserializer.deserialize_bytes(BorrowedBytesVisitor)
    }
}

#[cfg(feature = "alloc")]
impl<'de> Deserialize<'de> for Box<str> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Box<str>, D::Error> {
        String::deserialize(deserializer).map(String::into_boxed_str)
    }
}

#[cfg(feature = "alloc")]
impl<'de> Deserialize<'de> for Rc<str> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Rc<str>, D::Error> {
        String::deserialize(deserializer).map(Rc::from)
    }
}

#[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
impl<'de> Deserialize<'de> for Arc<str> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Arc<str>, D::Error> {
        String::deserialize(deserializer).map(Arc::from)
    }
}

#[cfg(feature = "alloc")]
struct ByteBufVisitor;

#[cfg(feature = "alloc")]
impl<'de> Visitor<'de> for ByteBufVisitor {
    type Value = Vec<u8>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a byte array")
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Vec<u8>, E> {
        Ok(v.to_vec())
    }
    fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Vec<u8>, E> {
        Ok(v)
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<Vec<u8>, E> {
        Ok(v.as_bytes().to_vec())
    }
    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Vec<u8>, A::Error> {
        let mut bytes = Vec::with_capacity(cautious_size_hint::<u8>(seq.size_hint()));
        while let Some(byte) = seq.next_element()? {
            bytes.push(byte);
        }
        Ok(bytes)
    }
}

#[cfg(feature = "alloc")]
impl<'de> Deserialize<'de> for CString {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<CString, D::Error> {
        let bytes = deserializer.deserialize_byte_buf(ByteBufVisitor)?;
        CString::new(bytes).map_err(Error::custom)
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for PathBuf {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<PathBuf, D::Error> {
        struct PathBufVisitor;

        impl<'de> Visitor<'de> for PathBufVisitor {
            type Value = PathBuf;
            fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                formatter.write_str("path string")
            }
            fn visit_str<E: Error>(self, v: &str) -> Result<PathBuf, E> {
                Ok(PathBuf::from(v))
            }
            fn visit_string<E: Error>(self, v: String) -> Result<PathBuf, E> {
                Ok(PathBuf::from(v))
            }
            fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<PathBuf, E> {
                core::str::from_utf8(v)
                    .map(PathBuf::from)
                    .map_err(|_| Error::invalid_value(Unexpected::Bytes(v), &self))
            }
        }

        deserializer.deserialize_string(PathBufVisitor)
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for Box<std::path::Path> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        PathBuf::deserialize(deserializer).map(PathBuf::into_boxed_path)
    }
}

// ---------------------------------------------------------------------------
// Option, PhantomData, wrappers

struct OptionVisitor<T> {
    marker: PhantomData<T>,
}

impl<'de, T: Deserialize<'de>> Visitor<'de> for OptionVisitor<T> {
    type Value = Option<T>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("option")
    }
    fn visit_unit<E: Error>(self) -> Result<Option<T>, E> {
        Ok(None)
    }
    fn visit_none<E: Error>(self) -> Result<Option<T>, E> {
        Ok(None)
    }
    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<Option<T>, D::Error> {
        T::deserialize(deserializer).map(Some)
    }
    fn __private_visit_untagged_option<D>(self, deserializer: D) -> Result<(Option<T>, bool), ()>
    where
        D: Deserializer<'de>,
    {
        match T::deserialize(deserializer) {
            Ok(value) => Ok((Some(value), true)),
            Err(_) => Ok((None, false)),
        }
    }
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for Option<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Option<T>, D::Error> {
        deserializer.deserialize_option(OptionVisitor {
            marker: PhantomData,
        })
    }
}

struct PhantomDataVisitor<T: ?Sized> {
    marker: PhantomData<T>,
}

impl<'de, T: ?Sized> Visitor<'de> for PhantomDataVisitor<T> {
    type Value = PhantomData<T>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("unit")
    }
    fn visit_unit<E: Error>(self) -> Result<PhantomData<T>, E> {
        Ok(PhantomData)
    }
}

impl<'de, T: ?Sized> Deserialize<'de> for PhantomData<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<PhantomData<T>, D::Error> {
        deserializer.deserialize_unit_struct(
            "PhantomData",
            PhantomDataVisitor {
                marker: PhantomData,
            },
        )
    }
}

macro_rules! wrapper_impl {
    ($($(#[$cfg:meta])* <$($gen:ident),*> $ty:ty => $wrap:expr,)*) => {$(
        $(#[$cfg])*
        impl<'de, $($gen: Deserialize<'de>),*> Deserialize<'de> for $ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                Deserialize::deserialize(deserializer).map($wrap)
            }
        }
    )*};
}

wrapper_impl! {
    #[cfg(feature = "alloc")]
    <T> Box<T> => Box::new,
    #[cfg(feature = "alloc")]
    <T> Rc<T> => Rc::new,
    #[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
    <T> Arc<T> => Arc::new,
    <T> Cell<T> => Cell::new,
    <T> RefCell<T> => RefCell::new,
    #[cfg(feature = "std")]
    <T> Mutex<T> => Mutex::new,
    #[cfg(feature = "std")]
    <T> RwLock<T> => RwLock::new,
    <T> Wrapping<T> => Wrapping,
    <T> Saturating<T> => Saturating,
    <T> Reverse<T> => Reverse,
}

#[cfg(feature = "alloc")]
impl<'de, T: Deserialize<'de>> Deserialize<'de> for Box<[T]> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        Vec::<T>::deserialize(deserializer).map(Vec::into_boxed_slice)
    }
}

/// Always owned: borrowing a `Cow` field takes `#[borrow]`-style support from
/// generated code.
#[cfg(feature = "alloc")]
impl<'de, 'a, T> Deserialize<'de> for Cow<'a, T>
where
    T: ?Sized + ToOwned,
    T::Owned: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        T::Owned::deserialize(deserializer).map(Cow::Owned)
    }
}

// ---------------------------------------------------------------------------
// Sequences

macro_rules! seq_impl {
    (
        $ty:ident <T $(: $tbound1:ident $(+ $tbound2:ident)*)*>,
        $access:ident,
        $with_capacity:expr,
        $insert:expr
    ) => {
        #[cfg(feature = "alloc")]
        impl<'de, T> Deserialize<'de> for $ty<T>
        where
            T: Deserialize<'de> $(+ $tbound1 $(+ $tbound2)*)*,
        {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                struct SeqVisitor<T> {
                    marker: PhantomData<$ty<T>>,
                }

                impl<'de, T> Visitor<'de> for SeqVisitor<T>
                where
                    T: Deserialize<'de> $(+ $tbound1 $(+ $tbound2)*)*,
                {
                    type Value = $ty<T>;

                    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                        formatter.write_str("a sequence")
                    }

                    #[inline]
                    fn visit_seq<A: SeqAccess<'de>>(self, mut $access: A) -> Result<Self::Value, A::Error> {
                        let mut values = $with_capacity;
                        while let Some(value) = $access.next_element()? {
                            $insert(&mut values, value);
                        }
                        Ok(values)
                    }
                }

                deserializer.deserialize_seq(SeqVisitor { marker: PhantomData })
            }
        }
    };
}

seq_impl!(
    Vec<T>,
    seq,
    Vec::with_capacity(cautious_size_hint::<T>(seq.size_hint())),
    Vec::push
);
seq_impl!(
    VecDeque<T>,
    seq,
    VecDeque::with_capacity(cautious_size_hint::<T>(seq.size_hint())),
    VecDeque::push_back
);
seq_impl!(LinkedList<T>, seq, LinkedList::new(), LinkedList::push_back);
seq_impl!(
    BinaryHeap<T: Ord>,
    seq,
    BinaryHeap::with_capacity(cautious_size_hint::<T>(seq.size_hint())),
    BinaryHeap::push
);
seq_impl!(BTreeSet<T: Eq + Ord>, seq, BTreeSet::new(), |set: &mut BTreeSet<T>, v| {
    set.insert(v);
});
#[cfg(feature = "std")]
struct HashSetVisitor<T, S> {
    marker: PhantomData<HashSet<T, S>>,
}

#[cfg(feature = "std")]
impl<'de, T, S> Visitor<'de> for HashSetVisitor<T, S>
where
    T: Deserialize<'de> + Eq + Hash,
    S: BuildHasher + Default,
{
    type Value = HashSet<T, S>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a sequence")
    }
    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Self::Value, A::Error> {
        let capacity = cautious_size_hint::<T>(seq.size_hint());
        let mut values = HashSet::with_capacity_and_hasher(capacity, S::default());
        while let Some(value) = seq.next_element()? {
            values.insert(value);
        }
        Ok(values)
    }
}

#[cfg(feature = "std")]
impl<'de, T, S> Deserialize<'de> for HashSet<T, S>
where
    T: Deserialize<'de> + Eq + Hash,
    S: BuildHasher + Default,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_seq(HashSetVisitor {
            marker: PhantomData,
        })
    }
}

struct ArrayVisitor<T, const N: usize> {
    marker: PhantomData<T>,
}

impl<'de, T: Deserialize<'de>, const N: usize> Visitor<'de> for ArrayVisitor<T, N> {
    type Value = [T; N];
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        if N == 0 {
            formatter.write_str("an empty array")
        } else {
            write!(formatter, "an array of length {}", N)
        }
    }
    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<[T; N], A::Error> {
        // Filled in place, so that no allocator is needed; every slot is
        // `Some` once the loop has run to its end.
        let mut slots: [Option<T>; N] = core::array::from_fn(|_| None);
        for (index, slot) in slots.iter_mut().enumerate() {
            match seq.next_element()? {
                Some(value) => *slot = Some(value),
                None => return Err(Error::invalid_length(index, &self)),
            }
        }
        let mut values = slots.into_iter().flatten();
        Ok(core::array::from_fn(|_| match values.next() {
            Some(value) => value,
            None => unreachable!("every slot of the array was filled"),
        }))
    }
}

impl<'de, T: Deserialize<'de>, const N: usize> Deserialize<'de> for [T; N] {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<[T; N], D::Error> {
        deserializer.deserialize_tuple(
            N,
            ArrayVisitor {
                marker: PhantomData,
            },
        )
    }
}

macro_rules! tuple_impl {
    ($($len:literal => ($($name:ident)+))+) => {$(
        impl<'de, $($name: Deserialize<'de>),+> Deserialize<'de> for ($($name,)+) {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                struct TupleVisitor<$($name),+> {
                    marker: PhantomData<($($name,)+)>,
                }

                impl<'de, $($name: Deserialize<'de>),+> Visitor<'de> for TupleVisitor<$($name),+> {
                    type Value = ($($name,)+);

                    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                        formatter.write_str(concat!("a tuple of size ", $len))
                    }

                    #[allow(non_snake_case)]
                    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Self::Value, A::Error> {
                        let mut index = 0usize;
                        $(
                            let $name = match seq.next_element()? {
                                Some(value) => value,
                                None => return Err(Error::invalid_length(index, &self)),
                            };
                            index += 1;
                        )+
                        let _ = index;
                        Ok(($($name,)+))
                    }
                }

                deserializer.deserialize_tuple($len, TupleVisitor { marker: PhantomData })
            }
        }
    )+};
}

tuple_impl! {
    1 => (T0)
    2 => (T0 T1)
    3 => (T0 T1 T2)
    4 => (T0 T1 T2 T3)
    5 => (T0 T1 T2 T3 T4)
    6 => (T0 T1 T2 T3 T4 T5)
    7 => (T0 T1 T2 T3 T4 T5 T6)
    8 => (T0 T1 T2 T3 T4 T5 T6 T7)
    9 => (T0 T1 T2 T3 T4 T5 T6 T7 T8)
    10 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9)
    11 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10)
    12 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11)
    13 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12)
    14 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13)
    15 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14)
    16 => (T0 T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15)
}

// ---------------------------------------------------------------------------
// Maps

#[cfg(feature = "alloc")]
struct BTreeMapVisitor<K, V> {
    marker: PhantomData<BTreeMap<K, V>>,
}

#[cfg(feature = "alloc")]
impl<'de, K: Deserialize<'de> + Ord, V: Deserialize<'de>> Visitor<'de> for BTreeMapVisitor<K, V> {
    type Value = BTreeMap<K, V>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a map")
    }
    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Self::Value, A::Error> {
        let mut values = BTreeMap::new();
        while let Some((key, value)) = map.next_entry()? {
            values.insert(key, value);
        }
        Ok(values)
    }
}

#[cfg(feature = "alloc")]
impl<'de, K: Deserialize<'de> + Ord, V: Deserialize<'de>> Deserialize<'de> for BTreeMap<K, V> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_map(BTreeMapVisitor {
            marker: PhantomData,
        })
    }
}

#[cfg(feature = "std")]
struct HashMapVisitor<K, V, S> {
    marker: PhantomData<HashMap<K, V, S>>,
}

#[cfg(feature = "std")]
impl<'de, K, V, S> Visitor<'de> for HashMapVisitor<K, V, S>
where
    K: Deserialize<'de> + Eq + Hash,
    V: Deserialize<'de>,
    S: BuildHasher + Default,
{
    type Value = HashMap<K, V, S>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("a map")
    }
    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Self::Value, A::Error> {
        let capacity = cautious_size_hint::<(K, V)>(map.size_hint());
        let mut values = HashMap::with_capacity_and_hasher(capacity, S::default());
        while let Some((key, value)) = map.next_entry()? {
            values.insert(key, value);
        }
        Ok(values)
    }
}

#[cfg(feature = "std")]
impl<'de, K, V, S> Deserialize<'de> for HashMap<K, V, S>
where
    K: Deserialize<'de> + Eq + Hash,
    V: Deserialize<'de>,
    S: BuildHasher + Default,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_map(HashMapVisitor {
            marker: PhantomData,
        })
    }
}

// ---------------------------------------------------------------------------
// Hand-written structs and enums of the standard library

// Reads the field identifiers of a struct with known field names.
struct FieldIndex {
    fields: &'static [&'static str],
}

impl<'de> Visitor<'de> for FieldIndex {
    type Value = usize;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("field identifier")
    }
    fn visit_u64<E: Error>(self, v: u64) -> Result<usize, E> {
        match usize::try_from(v) {
            Ok(index) if index < self.fields.len() => Ok(index),
            _ => Err(Error::invalid_value(Unexpected::Unsigned(v), &self)),
        }
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<usize, E> {
        match self.fields.iter().position(|f| *f == v) {
            Some(index) => Ok(index),
            None => Err(Error::unknown_field(v, self.fields)),
        }
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<usize, E> {
        match self.fields.iter().position(|f| f.as_bytes() == v) {
            Some(index) => Ok(index),
            None => Err(Error::unknown_field(
                &crate::__private::from_utf8_lossy(v),
                self.fields,
            )),
        }
    }
}

impl<'de> super::DeserializeSeed<'de> for FieldIndex {
    type Value = usize;
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<usize, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

// A struct of two fields of types A and B, read from a map or a sequence.
struct PairVisitor<A, B> {
    expecting: &'static str,
    fields: &'static [&'static str],
    marker: PhantomData<(A, B)>,
}

impl<'de, A: Deserialize<'de>, B: Deserialize<'de>> Visitor<'de> for PairVisitor<A, B> {
    type Value = (A, B);
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(self.expecting)
    }
    fn visit_seq<S: SeqAccess<'de>>(self, mut seq: S) -> Result<(A, B), S::Error> {
        let first = match seq.next_element()? {
            Some(value) => value,
            None => return Err(Error::invalid_length(0, &self)),
        };
        let second = match seq.next_element()? {
            Some(value) => value,
            None => return Err(Error::invalid_length(1, &self)),
        };
        Ok((first, second))
    }
    fn visit_map<M: MapAccess<'de>>(self, mut map: M) -> Result<(A, B), M::Error> {
        let mut first: Option<A> = None;
        let mut second: Option<B> = None;
        while let Some(index) = map.next_key_seed(FieldIndex {
            fields: self.fields,
        })? {
            if index == 0 {
                if first.is_some() {
                    return Err(Error::duplicate_field(self.fields[0]));
                }
                first = Some(map.next_value()?);
            } else {
                if second.is_some() {
                    return Err(Error::duplicate_field(self.fields[1]));
                }
                second = Some(map.next_value()?);
            }
        }
        let first = first.ok_or_else(|| Error::missing_field(self.fields[0]))?;
        let second = second.ok_or_else(|| Error::missing_field(self.fields[1]))?;
        Ok((first, second))
    }
}

fn deserialize_pair<'de, D, A, B>(
    deserializer: D,
    name: &'static str,
    expecting: &'static str,
    fields: &'static [&'static str],
) -> Result<(A, B), D::Error>
where
    D: Deserializer<'de>,
    A: Deserialize<'de>,
    B: Deserialize<'de>,
{
    deserializer.deserialize_struct(
        name,
        fields,
        PairVisitor {
            expecting,
            fields,
            marker: PhantomData,
        },
    )
}

impl<'de> Deserialize<'de> for Duration {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Duration, D::Error> {
        let (secs, nanos): (u64, u32) = deserialize_pair(
            deserializer,
            "Duration",
            "struct Duration",
            &["secs", "nanos"],
        )?;
        let carry = u64::from(nanos / 1_000_000_000);
        match secs.checked_add(carry) {
            Some(secs) => Ok(Duration::new(secs, nanos % 1_000_000_000)),
            None => Err(Error::custom("overflow deserializing Duration")),
        }
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for SystemTime {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<SystemTime, D::Error> {
        let (secs, nanos): (u64, u32) = deserialize_pair(
            deserializer,
            "SystemTime",
            "struct SystemTime",
            &["secs_since_epoch", "nanos_since_epoch"],
        )?;
        let carry = u64::from(nanos / 1_000_000_000);
        let since_epoch = secs
            .checked_add(carry)
            .map(|secs| Duration::new(secs, nanos % 1_000_000_000))
            .ok_or_else(|| Error::custom("overflow deserializing SystemTime epoch offset"))?;
        SystemTime::UNIX_EPOCH
            .checked_add(since_epoch)
            .ok_or_else(|| Error::custom("overflow deserializing SystemTime"))
    }
}

impl<'de, Idx: Deserialize<'de>> Deserialize<'de> for Range<Idx> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (start, end) =
            deserialize_pair(deserializer, "Range", "struct Range", &["start", "end"])?;
        Ok(start..end)
    }
}

impl<'de, Idx: Deserialize<'de>> Deserialize<'de> for RangeInclusive<Idx> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (start, end) = deserialize_pair(
            deserializer,
            "RangeInclusive",
            "struct RangeInclusive",
            &["start", "end"],
        )?;
        Ok(RangeInclusive::new(start, end))
    }
}

// Reads the variant identifier of an enum with known variant names.
struct VariantIndex {
    variants: &'static [&'static str],
}

impl<'de> Visitor<'de> for VariantIndex {
    type Value = usize;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("variant identifier")
    }
    fn visit_u64<E: Error>(self, v: u64) -> Result<usize, E> {
        match usize::try_from(v) {
            Ok(index) if index < self.variants.len() => Ok(index),
            _ => Err(Error::invalid_value(Unexpected::Unsigned(v), &self)),
        }
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<usize, E> {
        match self.variants.iter().position(|f| *f == v) {
            Some(index) => Ok(index),
            None => Err(Error::unknown_variant(v, self.variants)),
        }
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<usize, E> {
        match self.variants.iter().position(|f| f.as_bytes() == v) {
            Some(index) => Ok(index),
            None => Err(Error::unknown_variant(
                &crate::__private::from_utf8_lossy(v),
                self.variants,
            )),
        }
    }
}

impl<'de> super::DeserializeSeed<'de> for VariantIndex {
    type Value = usize;
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<usize, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

// An enum whose two variants are newtypes of A and B.
struct EitherVisitor<A, B> {
    expecting: &'static str,
    variants: &'static [&'static str],
    marker: PhantomData<(A, B)>,
}

enum Either<A, B> {
    First(A),
    Second(B),
}

impl<'de, A: Deserialize<'de>, B: Deserialize<'de>> Visitor<'de> for EitherVisitor<A, B> {
    type Value = Either<A, B>;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(self.expecting)
    }
    fn visit_enum<E: EnumAccess<'de>>(self, data: E) -> Result<Either<A, B>, E::Error> {
        let (index, variant) = data.variant_seed(VariantIndex {
            variants: self.variants,
        })?;
        if index == 0 {
            variant.newtype_variant().map(Either::First)
        } else {
            variant.newtype_variant().map(Either::Second)
        }
    }
}

fn deserialize_either<'de, D, A, B>(
    deserializer: D,
    name: &'static str,
    expecting: &'static str,
    variants: &'static [&'static str],
) -> Result<Either<A, B>, D::Error>
where
    D: Deserializer<'de>,
    A: Deserialize<'de>,
    B: Deserialize<'de>,
{
    deserializer.deserialize_enum(
        name,
        variants,
        EitherVisitor {
            expecting,
            variants,
            marker: PhantomData,
        },
    )
}

impl<'de, T: Deserialize<'de>, E: Deserialize<'de>> Deserialize<'de> for Result<T, E> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        match deserialize_either(deserializer, "Result", "enum Result", &["Ok", "Err"])? {
            Either::First(value) => Ok(Ok(value)),
            Either::Second(value) => Ok(Err(value)),
        }
    }
}

// ---------------------------------------------------------------------------
// Network addresses: text in human-readable formats, octets otherwise.
// (`core::net` is newer than the oldest toolchain the crate builds with, so
// they come with `std`.)

#[cfg(feature = "std")]
struct FromStrVisitor<T> {
    expecting: &'static str,
    marker: PhantomData<T>,
}

#[cfg(feature = "std")]
impl<'de, T: FromStr> Visitor<'de> for FromStrVisitor<T> {
    type Value = T;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(self.expecting)
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<T, E> {
        v.parse()
            .map_err(|_| Error::invalid_value(Unexpected::Str(v), &self))
    }
}

#[cfg(feature = "std")]
fn deserialize_from_str<'de, D: Deserializer<'de>, T: FromStr>(
    deserializer: D,
    expecting: &'static str,
) -> Result<T, D::Error> {
    deserializer.deserialize_str(FromStrVisitor {
        expecting,
        marker: PhantomData,
    })
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for Ipv4Addr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            deserialize_from_str(deserializer, "IPv4 address")
        } else {
            <[u8; 4]>::deserialize(deserializer).map(Ipv4Addr::from)
        }
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for Ipv6Addr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            deserialize_from_str(deserializer, "IPv6 address")
        } else {
            <[u8; 16]>::deserialize(deserializer).map(Ipv6Addr::from)
        }
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for IpAddr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            return deserialize_from_str(deserializer, "IP address");
        }
        match deserialize_either(deserializer, "IpAddr", "IP address", &["V4", "V6"])? {
            Either::First(v4) => Ok(IpAddr::V4(v4)),
            Either::Second(v6) => Ok(IpAddr::V6(v6)),
        }
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for SocketAddrV4 {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            deserialize_from_str(deserializer, "IPv4 socket address")
        } else {
            let (ip, port) = <(Ipv4Addr, u16)>::deserialize(deserializer)?;
            Ok(SocketAddrV4::new(ip, port))
        }
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for SocketAddrV6 {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            deserialize_from_str(deserializer, "IPv6 socket address")
        } else {
            let (ip, port) = <(Ipv6Addr, u16)>::deserialize(deserializer)?;
            Ok(SocketAddrV6::new(ip, port, 0, 0))
        }
    }
}

#[cfg(feature = "std")]
impl<'de> Deserialize<'de> for SocketAddr {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            return deserialize_from_str(deserializer, "socket address");
        }
        match deserialize_either(deserializer, "SocketAddr", "socket address", &["V4", "V6"])? {
            Either::First(v4) => Ok(SocketAddr::V4(v4)),
            Either::Second(v6) => Ok(SocketAddr::V6(v6)),
        }
    }
}

// ---------------------------------------------------------------------------
// Bounds of a range: an enum of a unit and two newtype variants.

impl<'de, T: Deserialize<'de>> Deserialize<'de> for Bound<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        const VARIANTS: &[&str] = &["Unbounded", "Included", "Excluded"];

        struct BoundVisitor<T>(PhantomData<T>);

        impl<'de, T: Deserialize<'de>> Visitor<'de> for BoundVisitor<T> {
            type Value = Bound<T>;
            fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                formatter.write_str("enum Bound")
            }
            fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<Bound<T>, A::Error> {
                let (index, variant) = data.variant_seed(VariantIndex { variants: VARIANTS })?;
                match index {
                    0 => variant.unit_variant().map(|()| Bound::Unbounded),
                    1 => variant.newtype_variant().map(Bound::Included),
                    _ => variant.newtype_variant().map(Bound::Excluded),
                }
            }
        }

        deserializer.deserialize_enum("Bound", VARIANTS, BoundVisitor(PhantomData))
    }
}

// ---------------------------------------------------------------------------
// Atomics: built from the plain value.

macro_rules! atomic_impl {
    ($($ty:ident($prim:ident) if $width:literal,)*) => {$(
        #[cfg(target_has_atomic = $width)]
        impl<'de> Deserialize<'de> for core::sync::atomic::$ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                $prim::deserialize(deserializer).map(Self::new)
            }
        }
    )*};
}

atomic_impl! {
    AtomicBool(bool) if "8",
    AtomicI8(i8) if "8",
    AtomicI16(i16) if "16",
    AtomicI32(i32) if "32",
    AtomicI64(i64) if "64",
    AtomicIsize(isize) if "ptr",
    AtomicU8(u8) if "8",
    AtomicU16(u16) if "16",
    AtomicU32(u32) if "32",
    AtomicU64(u64) if "64",
    AtomicUsize(usize) if "ptr",
}

// ---------------------------------------------------------------------------
// OS strings: their content differs by platform (bytes on Unix, UTF-16 code
// units on Windows), so they travel as an enum naming the platform, and only
// the current platform's variant can be read back.

#[cfg(all(feature = "std", any(unix, windows)))]
impl<'de> Deserialize<'de> for std::ffi::OsString {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        const VARIANTS: &[&str] = &["Unix", "Windows"];

        struct OsStringVisitor;

        impl<'de> Visitor<'de> for OsStringVisitor {
            type Value = std::ffi::OsString;
            fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                formatter.write_str("os string")
            }

            #[cfg(unix)]
            fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<Self::Value, A::Error> {
                use std::os::unix::ffi::OsStringExt;
                match data.variant_seed(VariantIndex { variants: VARIANTS })? {
                    (0, variant) => variant.newtype_variant().map(std::ffi::OsString::from_vec),
                    _ => Err(Error::custom(
                        "cannot deserialize a Windows OS string on a Unix platform",
                    )),
                }
            }

            #[cfg(windows)]
            fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<Self::Value, A::Error> {
                use std::os::windows::ffi::OsStringExt;
                match data.variant_seed(VariantIndex { variants: VARIANTS })? {
                    (1, variant) => variant
                        .newtype_variant::<Vec<u16>>()
                        .map(|wide| std::ffi::OsString::from_wide(&wide)),
                    _ => Err(Error::custom(
                        "cannot deserialize a Unix OS string on a Windows platform",
                    )),
                }
            }
        }

        deserializer.deserialize_enum("OsString", VARIANTS, OsStringVisitor)
    }
}

#[cfg(all(feature = "std", any(unix, windows)))]
impl<'de> Deserialize<'de> for Box<std::ffi::OsStr> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        std::ffi::OsString::deserialize(deserializer).map(std::ffi::OsString::into_boxed_os_str)
    }
}
