//! Variant identification for derived enums: the variant's name or index is
//! looked up in the enum's static table, instead of a variant enum with its own
//! visitor generated for every enum.

use core::fmt;
use core::marker::PhantomData;

use crate::de::{Deserialize, Deserializer, Error, Expected, Unexpected, Visitor};

/// The variant table of a derived enum.
pub trait VariantTable {
    /// The index of the variant a name names.
    fn key(name: &str) -> Option<u32>;
    /// The variants read, also accepted by index.
    const COUNT: u32;
    /// The variant names an unknown name's error lists.
    const VARIANTS: &'static [&'static str];
    /// The index of the variant that takes every unknown name and index, or
    /// [`IGNORED_KEY`](super::IGNORED_KEY) for none.
    const OTHER: u32;
}

/// A variant of the enum whose table is `K`, by its index among the variants
/// read.
pub struct Variant<K>(pub u32, pub PhantomData<K>);

impl<'de, K: VariantTable> Deserialize<'de> for Variant<K> {
    #[inline]
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_identifier(VariantVisitor::<K>(PhantomData))
    }
}

struct VariantVisitor<K>(PhantomData<K>);

/// "variant index 0 <= i < N", what an index out of range was expected to be.
struct VariantIndexRange(u32);

impl Expected for VariantIndexRange {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(formatter, "variant index 0 <= i < {}", self.0)
    }
}

impl<K: VariantTable> VariantVisitor<K> {
    #[inline]
    fn other() -> Option<Variant<K>> {
        if K::OTHER == super::IGNORED_KEY {
            None
        } else {
            Some(Variant(K::OTHER, PhantomData))
        }
    }
}

impl<'de, K: VariantTable> Visitor<'de> for VariantVisitor<K> {
    type Value = Variant<K>;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("variant identifier")
    }

    fn visit_u64<E: Error>(self, value: u64) -> Result<Self::Value, E> {
        if value < u64::from(K::COUNT) {
            return Ok(Variant(value as u32, PhantomData));
        }
        Self::other().ok_or_else(|| {
            Error::invalid_value(Unexpected::Unsigned(value), &VariantIndexRange(K::COUNT))
        })
    }

    #[inline]
    fn visit_str<E: Error>(self, value: &str) -> Result<Self::Value, E> {
        match K::key(value) {
            Some(index) => Ok(Variant(index, PhantomData)),
            None => Self::other().ok_or_else(|| Error::unknown_variant(value, K::VARIANTS)),
        }
    }

    #[inline]
    fn visit_borrowed_str<E: Error>(self, value: &'de str) -> Result<Self::Value, E> {
        self.visit_str(value)
    }

    #[inline]
    fn visit_bytes<E: Error>(self, value: &[u8]) -> Result<Self::Value, E> {
        // A name that is not UTF-8 is no variant's.
        match core::str::from_utf8(value).ok().and_then(K::key) {
            Some(index) => Ok(Variant(index, PhantomData)),
            None => Self::other().ok_or_else(|| {
                Error::unknown_variant(&super::super::from_utf8_lossy(value), K::VARIANTS)
            }),
        }
    }
}

/// The arm a derived enum's match on variant indices takes for an index beyond
/// its variants, which its table never yields.
#[cold]
#[inline(never)]
pub fn unknown_variant_index() -> ! {
    panic!("a derived enum was given a variant index beyond its variants")
}
