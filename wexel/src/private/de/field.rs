//! Field identification for derived struct visitors: the key of each map entry
//! is looked up in the struct's static table of accepted names, instead of a
//! field enum with its own visitor generated for every struct.

use core::fmt;

use core::marker::PhantomData;

use crate::de::{
    Deserialize, DeserializeSeed, Deserializer, Error, Expected, MapAccess, SeqAccess, Unexpected,
    Visitor,
};

/// The field index of a table entry that is accepted by name and whose value
/// is ignored: the tag key a tagged struct writes beside its fields.
pub const IGNORED_KEY: u32 = u32::MAX;

/// Identifies one map key as a field of the derived struct `V`: by name
/// through `V::key`, by index below `V::COUNT`.
///
/// The seed yields `Some(index)` for a field and `None` for a key to ignore;
/// with `V::DENIED` (the struct's `FIELDS`), a name or index that no field
/// takes is an error instead.
pub struct FieldSeed<V>(pub PhantomData<V>);

impl<'de, V: StructFields<'de>> FieldSeed<V> {
    #[inline]
    fn known(index: u32) -> Option<u32> {
        if index == IGNORED_KEY {
            None
        } else {
            Some(index)
        }
    }
}

impl<'de, V: StructFields<'de>> DeserializeSeed<'de> for FieldSeed<V> {
    type Value = Option<u32>;

    #[inline]
    fn deserialize<D>(self, deserializer: D) -> Result<Self::Value, D::Error>
    where
        D: Deserializer<'de>,
    {
        deserializer.deserialize_identifier(self)
    }
}

/// "field index 0 <= i < N", what an index out of range was expected to be.
struct FieldIndexRange(u32);

impl Expected for FieldIndexRange {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(formatter, "field index 0 <= i < {}", self.0)
    }
}

impl<'de, V: StructFields<'de>> Visitor<'de> for FieldSeed<V> {
    type Value = Option<u32>;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("field identifier")
    }

    fn visit_u64<E: Error>(self, value: u64) -> Result<Self::Value, E> {
        if value < u64::from(V::COUNT) {
            return Ok(Some(value as u32));
        }
        match V::DENIED {
            None => Ok(None),
            Some(_) => Err(Error::invalid_value(
                Unexpected::Unsigned(value),
                &FieldIndexRange(V::COUNT),
            )),
        }
    }

    // Always inline: the key's lookup then runs in the format's identifier read, which calls it
    // from its borrowed and its copied path; out of line, the call cost a struct-heavy document
    // about 1% more instructions, and inline the code came out no larger.
    #[inline(always)]
    fn visit_str<E: Error>(self, value: &str) -> Result<Self::Value, E> {
        match V::key(value) {
            Some(index) => Ok(Self::known(index)),
            None => match V::DENIED {
                None => Ok(None),
                Some(fields) => Err(Error::unknown_field(value, fields)),
            },
        }
    }

    #[inline]
    fn visit_borrowed_str<E: Error>(self, value: &'de str) -> Result<Self::Value, E> {
        self.visit_str(value)
    }

    #[inline]
    fn visit_bytes<E: Error>(self, value: &[u8]) -> Result<Self::Value, E> {
        // A name that is not UTF-8 is no field's.
        match core::str::from_utf8(value).ok().and_then(V::key) {
            Some(index) => Ok(Self::known(index)),
            None => match V::DENIED {
                None => Ok(None),
                Some(fields) => Err(Error::unknown_field(
                    &super::super::from_utf8_lossy(value),
                    fields,
                )),
            },
        }
    }
}

/// What a derived struct visitor generates: its slots, one `Option` per field
/// read, how each field is read into its slot, and how the value is built from
/// them, with the constants its input is read by. The visitor itself is
/// [`StructVisitor`]; the loops over sequences and maps, the key lookup and the
/// absent fields are [`visit_struct_seq`] and [`visit_struct_map`].
pub trait StructFields<'de> {
    /// The value built.
    type Value;
    /// One `Option` per field read.
    type Slots;
    /// What the visitor expects, "struct S".
    const EXPECTING: &'static str;
    /// What a sequence too short was expected to be, "struct S with 2 elements".
    const LENGTH: &'static str;
    /// The fields read, also accepted by index.
    const COUNT: u32;
    /// With unknown keys refused: the field names the error lists.
    const DENIED: Option<&'static [&'static str]>;
    /// The input forms read: [`FROM_SEQ`] and [`FROM_MAP`].
    const FORMS: u8;
    /// The index of the field a key names, [`IGNORED_KEY`] for a key accepted
    /// and ignored (a tagged struct's tag), `None` for an unknown key.
    fn key(name: &str) -> Option<u32>;
    /// Every slot empty.
    fn empty() -> Self::Slots;
    /// Reads field `index` from `source` into its slot.
    fn read<S: FieldSource<'de>>(
        slots: &mut Self::Slots,
        index: u32,
        source: S,
    ) -> Result<(), S::Error>;
    /// Builds the value once every field was read or read as absent: the fields
    /// still empty take their defaults.
    fn finish<E: Error>(slots: Self::Slots) -> Result<Self::Value, E>;
}

/// The struct is read from a sequence, fields in order.
pub const FROM_SEQ: u8 = 1;
/// The struct is read from a map, fields by name.
pub const FROM_MAP: u8 = 2;

/// The visitor of a derived struct, tuple struct or struct or tuple variant:
/// `V` says what is read and how it is built.
pub struct StructVisitor<V>(pub V);

impl<'de, V: StructFields<'de>> Visitor<'de> for StructVisitor<V> {
    type Value = V::Value;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(V::EXPECTING)
    }

    #[inline]
    fn visit_seq<A: SeqAccess<'de>>(self, seq: A) -> Result<V::Value, A::Error> {
        if V::FORMS & FROM_SEQ == 0 {
            return Err(Error::invalid_type(Unexpected::Seq, &self));
        }
        visit_struct_seq::<V, A>(seq)
    }

    #[inline]
    fn visit_map<A: MapAccess<'de>>(self, map: A) -> Result<V::Value, A::Error> {
        if V::FORMS & FROM_MAP == 0 {
            return Err(Error::invalid_type(Unexpected::Map, &self));
        }
        visit_struct_map::<V, A>(map)
    }

    /// Flattened: the entries named by the struct's fields, taken from the
    /// entries its parent kept; with `V::DENIED`, the parent refuses the
    /// entries that nothing takes.
    #[cfg(feature = "alloc")]
    #[inline]
    fn wexel_private_visit_flattened<A>(self, access: A) -> Result<V::Value, A::Error>
    where
        A: super::FlatAccess<'de>,
    {
        access.visit_fields::<V>()
    }
}

/// Reads the fields of the struct `V` from a sequence, in order. A sequence
/// that ends before a required field is refused as "invalid length i,
/// expected `V::LENGTH`".
#[inline]
pub fn visit_struct_seq<'de, V, A>(mut seq: A) -> Result<V::Value, A::Error>
where
    V: StructFields<'de>,
    A: SeqAccess<'de>,
{
    let mut slots = V::empty();
    for index in 0..V::COUNT {
        V::read(
            &mut slots,
            index,
            SeqElement(&mut seq, index as usize, V::LENGTH),
        )?;
    }
    V::finish(slots)
}

/// Reads the fields of the struct `V` from a map: keys identified by a
/// [`FieldSeed`], unknown ones ignored (or, with `V::DENIED`, refused), a field
/// seen twice refused, fields left out read as absent.
#[inline]
pub fn visit_struct_map<'de, V, A>(mut map: A) -> Result<V::Value, A::Error>
where
    V: StructFields<'de>,
    A: MapAccess<'de>,
{
    let mut slots = V::empty();
    // Each field is read at most once (a second time is an error): when as many were read as
    // there are fields, none is left out.
    let mut read = 0;
    while let Some(key) = map.next_key_seed(FieldSeed::<V>(PhantomData))? {
        match key {
            Some(index) => {
                V::read(&mut slots, index, MapValue(&mut map))?;
                read += 1;
            }
            None => {
                map.next_value::<crate::de::IgnoredAny>()?;
            }
        }
    }
    if read != V::COUNT {
        read_absent::<V, A::Error>(&mut slots)?;
    }
    V::finish(slots)
}

/// Reads each field of `V` whose slot is still empty as absent: its default, `None` for an
/// `Option`, or "missing field".
#[inline]
pub(super) fn read_absent<'de, V, E>(slots: &mut V::Slots) -> Result<(), E>
where
    V: StructFields<'de>,
    E: Error,
{
    for index in 0..V::COUNT {
        V::read(slots, index, Missing(PhantomData))?;
    }
    Ok(())
}

/// Where a derived visitor reads a field's value from: the value of the current
/// map entry ([`MapValue`]), the next sequence element ([`SeqElement`]), or
/// nothing, for a field the input left out ([`Missing`]).
pub trait FieldSource<'de> {
    /// The error of the input read.
    type Error: Error;
    /// Reads the value of the field `name` into `slot`, as `W` turned into
    /// the field's type by `unwrap`. `flags`: [`REQUIRED`] when a sequence
    /// that ends before the field is an error, [`ABSENT_READ`] when a field
    /// left out is read as absent (else it keeps its default).
    fn fill<W: Deserialize<'de>, T, U: FnOnce(W) -> T>(
        self,
        slot: &mut Option<T>,
        name: &'static str,
        flags: u8,
        unwrap: U,
    ) -> Result<(), Self::Error>;
}

/// A sequence that ends before the field is an error.
pub const REQUIRED: u8 = 1;
/// A field left out of a map is deserialized as absent (`None` for an
/// `Option`, else "missing field").
pub const ABSENT_READ: u8 = 2;
/// A field left out of a map is the error "missing field", whatever its type:
/// for fields read through a function of the user's.
pub const ABSENT_ERROR: u8 = 4;

/// Reads a field's value from `source` into `slot`: the one call through which
/// derived visitors read every field, so that a field type that cannot be
/// deserialized is reported once, at the field.
#[inline]
pub fn read<'de, S, T>(
    source: S,
    slot: &mut Option<T>,
    name: &'static str,
    flags: u8,
) -> Result<(), S::Error>
where
    S: FieldSource<'de>,
    T: Deserialize<'de>,
{
    source.fill(slot, name, flags, core::convert::identity::<T>)
}

/// Reads a field through its wrapper type `W` (the field's own deserialize
/// function), taking the value out of the wrapper with `unwrap`.
#[inline]
pub fn read_with<'de, S, W, T>(
    source: S,
    slot: &mut Option<T>,
    name: &'static str,
    flags: u8,
    unwrap: fn(W) -> T,
) -> Result<(), S::Error>
where
    S: FieldSource<'de>,
    W: Deserialize<'de>,
{
    source.fill(slot, name, flags, unwrap)
}

/// The value of the current map entry; a field seen twice is refused with
/// "duplicate field `name`".
pub struct MapValue<'a, A>(pub &'a mut A);

impl<'de, 'a, A: MapAccess<'de>> FieldSource<'de> for MapValue<'a, A> {
    type Error = A::Error;

    #[inline]
    fn fill<W: Deserialize<'de>, T, U: FnOnce(W) -> T>(
        self,
        slot: &mut Option<T>,
        name: &'static str,
        _flags: u8,
        unwrap: U,
    ) -> Result<(), A::Error> {
        fill_once(slot, name, || self.0.next_value::<W>().map(unwrap))
    }
}

/// Reads a field's value into its empty slot; a field already read is refused
/// with "duplicate field `name`", before its value is read.
#[inline]
pub(super) fn fill_once<T, E: Error>(
    slot: &mut Option<T>,
    name: &'static str,
    value: impl FnOnce() -> Result<T, E>,
) -> Result<(), E> {
    if slot.is_some() {
        return Err(E::duplicate_field(name));
    }
    *slot = Some(value()?);
    Ok(())
}

/// The next element of a sequence, the field's position `1`; a sequence that
/// ends before a required field is refused as "invalid length 1, expected
/// `2`".
pub struct SeqElement<'a, A>(pub &'a mut A, pub usize, pub &'static str);

impl<'de, 'a, A: SeqAccess<'de>> FieldSource<'de> for SeqElement<'a, A> {
    type Error = A::Error;

    #[inline]
    fn fill<W: Deserialize<'de>, T, U: FnOnce(W) -> T>(
        self,
        slot: &mut Option<T>,
        _name: &'static str,
        flags: u8,
        unwrap: U,
    ) -> Result<(), A::Error> {
        *slot = self.0.next_element::<W>()?.map(unwrap);
        if flags & REQUIRED != 0 && slot.is_none() {
            return Err(Error::invalid_length(self.1, &self.2));
        }
        Ok(())
    }
}

/// No value: a field still empty after the whole map was read is deserialized
/// as absent ([`missing_field`](super::missing_field)), `None` for an `Option`.
pub struct Missing<E>(pub PhantomData<E>);

impl<'de, E: Error> FieldSource<'de> for Missing<E> {
    type Error = E;

    #[inline]
    fn fill<W: Deserialize<'de>, T, U: FnOnce(W) -> T>(
        self,
        slot: &mut Option<T>,
        name: &'static str,
        flags: u8,
        unwrap: U,
    ) -> Result<(), E> {
        if slot.is_none() {
            if flags & ABSENT_ERROR != 0 {
                return Err(E::missing_field(name));
            }
            if flags & ABSENT_READ != 0 {
                *slot = Some(unwrap(super::missing_field(name)?));
            }
        }
        Ok(())
    }
}

/// The arm a derived visitor's final match takes when a field's slot is still
/// empty after every slot was read or resolved, which cannot happen: the match
/// only takes the values out of their `Option`s.
#[cold]
#[inline(never)]
pub fn unfilled_slot() -> ! {
    panic!("a derived visitor built its value before every field was read or resolved")
}
