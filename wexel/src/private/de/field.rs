//! Field identification for derived struct visitors: the key of each map entry
//! is looked up in the struct's static table of accepted names, instead of a
//! field enum with its own visitor generated for every struct.

use core::fmt;

use crate::de::{DeserializeSeed, Deserializer, Error, Expected, MapAccess, Unexpected, Visitor};

/// The field index of a table entry that is accepted by name and whose value
/// is ignored: the tag key a tagged struct writes beside its fields.
pub const IGNORED_KEY: u32 = u32::MAX;

/// Identifies one map key as a field of a derived struct.
///
/// `keys` holds every accepted name with its field's index, each name once;
/// indices `0..count` are the fields also accepted by number. The lookup
/// starts at `*hint`, the entry after the previous match, so that keys written
/// in declaration order are found at the first comparison; the hint only
/// orders the search, it never changes which field a name means.
///
/// The seed yields `Some(index)` for a field and `None` for a key to ignore;
/// with `denied` (the struct's `FIELDS`), a name or index that no field takes
/// is an error instead.
pub struct FieldSeed<'a> {
    keys: &'static [(&'static str, u32)],
    count: u32,
    hint: &'a mut usize,
    denied: Option<&'static [&'static str]>,
}

impl<'a> FieldSeed<'a> {
    /// A seed ignoring unknown keys.
    #[inline]
    pub fn new(keys: &'static [(&'static str, u32)], count: u32, hint: &'a mut usize) -> Self {
        FieldSeed {
            keys,
            count,
            hint,
            denied: None,
        }
    }

    /// A seed refusing unknown keys, naming `fields` in its error.
    #[inline]
    pub fn denying(
        keys: &'static [(&'static str, u32)],
        count: u32,
        hint: &'a mut usize,
        fields: &'static [&'static str],
    ) -> Self {
        FieldSeed {
            keys,
            count,
            hint,
            denied: Some(fields),
        }
    }

    #[inline]
    fn find(&mut self, name: &[u8]) -> Option<u32> {
        let start = if *self.hint < self.keys.len() {
            *self.hint
        } else {
            0
        };
        let (before, from) = self.keys.split_at(start);
        for (at, (key, index)) in from.iter().enumerate() {
            if key.as_bytes() == name {
                *self.hint = start + at + 1;
                return Some(*index);
            }
        }
        for (at, (key, index)) in before.iter().enumerate() {
            if key.as_bytes() == name {
                *self.hint = at + 1;
                return Some(*index);
            }
        }
        None
    }

    #[inline]
    fn known(index: u32) -> Option<u32> {
        if index == IGNORED_KEY {
            None
        } else {
            Some(index)
        }
    }
}

impl<'de, 'a> DeserializeSeed<'de> for FieldSeed<'a> {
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

impl<'de, 'a> Visitor<'de> for FieldSeed<'a> {
    type Value = Option<u32>;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("field identifier")
    }

    fn visit_u64<E: Error>(self, value: u64) -> Result<Self::Value, E> {
        if value < u64::from(self.count) {
            return Ok(Some(value as u32));
        }
        match self.denied {
            None => Ok(None),
            Some(_) => Err(Error::invalid_value(
                Unexpected::Unsigned(value),
                &FieldIndexRange(self.count),
            )),
        }
    }

    #[inline]
    fn visit_str<E: Error>(mut self, value: &str) -> Result<Self::Value, E> {
        match self.find(value.as_bytes()) {
            Some(index) => Ok(Self::known(index)),
            None => match self.denied {
                None => Ok(None),
                Some(fields) => Err(Error::unknown_field(value, fields)),
            },
        }
    }

    #[inline]
    fn visit_bytes<E: Error>(mut self, value: &[u8]) -> Result<Self::Value, E> {
        match self.find(value) {
            Some(index) => Ok(Self::known(index)),
            None => match self.denied {
                None => Ok(None),
                Some(fields) => Err(Error::unknown_field(
                    &super::super::from_utf8_lossy(value),
                    fields,
                )),
            },
        }
    }
}

/// Reads the value of a map entry into its field's slot, refusing a field
/// seen twice with "duplicate field `name`".
#[inline]
pub fn next_value_into<'de, A, T>(
    map: &mut A,
    slot: &mut Option<T>,
    name: &'static str,
) -> Result<(), A::Error>
where
    A: MapAccess<'de>,
    T: crate::Deserialize<'de>,
{
    if slot.is_some() {
        return Err(<A::Error as Error>::duplicate_field(name));
    }
    *slot = Some(map.next_value()?);
    Ok(())
}

/// The arm a derived visitor's final match takes when a field's slot is still
/// empty after every slot was read or resolved, which cannot happen: the match
/// only takes the values out of their `Option`s.
#[cold]
#[inline(never)]
pub fn unfilled_slot() -> ! {
    panic!("a derived visitor built its value before every field was read or resolved")
}
