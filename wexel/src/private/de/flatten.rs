//! Flattened fields: deserializing a field from the entries of its struct's
//! map that no other field claimed.
//!
//! The struct that reads a map (the outermost one that flattens) keeps the
//! entries its own fields do not name in one [`FlatEntries`] buffer; every
//! flattened field below it, at any depth, is read from that one buffer:
//!
//! - a flattened struct takes (removes) the entries named by its fields (a
//!   derived one: by any of their names, and its tag's entry when it denies
//!   unknown fields);
//! - a flattened struct that itself flattens ([`FlatAccess`] through
//!   [`Visitor::wexel_private_visit_flattened`]) takes its own fields' entries
//!   from the same buffer and reads its flattened fields from it too, instead
//!   of buffering what it sees once more;
//! - a flattened map reads every entry still there and marks it claimed
//!   (later flattened fields still see it);
//! - a flattened enum takes the first entry named after one of its variants;
//! - a flattened internally tagged or untagged enum buffers every entry still
//!   there ([`FlatAccess::visit_tracked`]) and takes none: each buffered value
//!   is shared with its entry ([`Content::Tracked`]), and the entry counts as
//!   claimed once the value is read, in any way but as ignored (`IgnoredAny`,
//!   what a struct reads a key it does not know as). So the tag's entry and
//!   the entries the chosen variant reads (a struct variant's fields, those of
//!   a struct in a newtype variant, every entry of a map in one) are known;
//!   what the variant skips, or never looks at (a unit variant's), is not. A
//!   variant that buffers in turn (one that flattens, an untagged enum in a
//!   newtype variant) keeps the values shared, so what counts is what is read
//!   at the end. An untagged enum flattened there tries each variant from
//!   the flags as they were when it buffered the entries (see [`Tracked`]):
//!   what a variant that failed read does not count. One that a variant
//!   holds buffers what the variant is given, and what its failed variants
//!   read counts as read;
//! - a flattened `Option` becomes `None` when its content cannot be read
//!   (whichever step fails, the replay of an enum's buffer too), and the
//!   entries are left as they were before it: what it took is put back, what
//!   it claimed or read unclaimed, and its `deny_unknown_fields` does not
//!   count.
//!
//! `deny_unknown_fields` on any struct of the path (the outermost one or any
//! flattened one, once read) is checked once, by the outermost struct, after
//! every flattened field was read: an entry that nothing took, claimed or
//! read is "unknown field".
//!
//! Each entry's value was buffered on its own, so it carries the compact mark
//! of its deserializer (see [`Content::Compact`]); the key was read as an
//! identifier and carries none, and is read with its value's readability. The
//! key does carry the value's place in the input when the deserializer gave
//! one ([`Content::MarkedStr`]): an error from reading the value, whichever
//! flattened field takes it, is handed that place.

use alloc::rc::Rc;
use alloc::vec::Vec;
use core::marker::PhantomData;

use super::content::{at_mark, Content, MarkedContentVisitor, Tracked};
use super::content_de::{ContentDeserializer, ContentEnumAccess, ContentRefDeserializer};
use super::field::{
    fill_once, read_absent, visit_struct_map, FieldSource, StructFields, IGNORED_KEY,
};
use crate::de::{Deserialize, DeserializeSeed, Deserializer, Error, MapAccess, Visitor};

/// One buffered entry: `None` once a field took it; `claimed` once a
/// flattened map read it; `tracked` once a flattened enum buffered it, its
/// value shared with that buffer, which notes whether the enum read it.
#[derive(Clone)]
struct FlatEntry<'de> {
    entry: Option<(Content<'de>, Content<'de>)>,
    claimed: bool,
    tracked: Option<Rc<Tracked<'de>>>,
}

impl FlatEntry<'_> {
    /// Whether a flattened map claimed the entry or a flattened enum read it.
    #[inline]
    fn is_claimed(&self) -> bool {
        self.claimed
            || self
                .tracked
                .as_ref()
                .is_some_and(|tracked| tracked.was_read())
    }
}

/// The entries of a map that the fields of the struct reading it did not
/// name, kept for its flattened fields, and whether a struct of the path
/// refuses the entries nothing takes.
#[derive(Clone, Default)]
pub struct FlatEntries<'de> {
    entries: Vec<FlatEntry<'de>>,
    denied: bool,
}

impl<'de> FlatEntries<'de> {
    /// No entry, nothing refused.
    pub fn new() -> Self {
        FlatEntries {
            entries: Vec::new(),
            denied: false,
        }
    }

    /// Keeps one more entry.
    pub fn push(&mut self, key: Content<'de>, value: Content<'de>) {
        self.entries.push(FlatEntry {
            entry: Some((key, value)),
            claimed: false,
            tracked: None,
        });
    }

    /// The entries as they are now, to be put back if a read fails: what a
    /// flattened enum read so far is claimed, and what it reads from now on
    /// is not (the copy shares no value with its buffer).
    fn snapshot(&self) -> Self {
        FlatEntries {
            entries: self
                .entries
                .iter()
                .map(|entry| FlatEntry {
                    entry: entry.entry.clone(),
                    claimed: entry.is_claimed(),
                    tracked: None,
                })
                .collect(),
            denied: self.denied,
        }
    }

    /// The first entry that no field took and no map claimed, refused:
    /// "unknown field `key`", or "unexpected map key" for a key that is not
    /// text.
    fn refuse_unclaimed<E: Error>(&self) -> Result<(), E> {
        let unclaimed = self.entries.iter().find_map(|entry| match &entry.entry {
            Some((key, _)) if !entry.is_claimed() => Some(key),
            _ => None,
        });
        match unclaimed {
            None => Ok(()),
            Some(key) => match key.as_str() {
                Some(key) => Err(Error::custom(format_args!("unknown field `{}`", key))),
                None => Err(Error::custom(format_args!("unexpected map key"))),
            },
        }
    }
}

/// How a derived struct that flattens reads its map: through
/// [`FlatCollect`] from its input, or through [`FlatNested`] from the entries
/// of the struct it is flattened into. The loop over the keys is the same;
/// what differs is where an entry that no field of the struct names goes,
/// where its flattened fields are read from and who checks the entries left.
pub trait FlatAccess<'de>: MapAccess<'de> {
    /// The current entry, whose key `key` names no field of the struct: kept
    /// for the flattened fields (read from the input), or left where it is
    /// (read from a parent's entries).
    fn other(&mut self, key: Content<'de>) -> Result<(), Self::Error>;

    /// The deserializer each flattened field of the struct is read from.
    fn flattened(&mut self) -> FlatMapDeserializer<'_, 'de, Self::Error>;

    /// After every flattened field was read, for a struct declared
    /// `deny_unknown_fields` when `deny`: the outermost struct refuses the
    /// entries left when it or any struct flattened into it denies; a
    /// flattened struct only tells it that it denies.
    fn finish(self, deny: bool) -> Result<(), Self::Error>;

    /// Reads the entries with a visitor that is no derived struct's: as a map
    /// (or as a struct of `fields`, as its deserializer was asked).
    fn visit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Self::Error>;

    /// Reads the entries as the derived struct `V` without flattened fields.
    fn visit_fields<V: StructFields<'de>>(self) -> Result<V::Value, Self::Error>;

    /// Reads the entries with a visitor that buffers them (an internally
    /// tagged or untagged enum's): each value tracked, so that an entry is
    /// known only once the buffer's value is read.
    fn visit_tracked<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Self::Error>;
}

/// The map of a struct that flattens, read from its input: the entries no
/// field of the struct names are kept in a [`FlatEntries`] of its own.
pub struct FlatCollect<'de, A> {
    map: A,
    entries: FlatEntries<'de>,
}

impl<'de, A: MapAccess<'de>> FlatCollect<'de, A> {
    /// The map `map`, nothing kept yet.
    #[inline]
    pub fn new(map: A) -> Self {
        FlatCollect {
            map,
            entries: FlatEntries::new(),
        }
    }
}

impl<'de, A: MapAccess<'de>> MapAccess<'de> for FlatCollect<'de, A> {
    type Error = A::Error;

    #[inline]
    fn next_key_seed<K: DeserializeSeed<'de>>(
        &mut self,
        seed: K,
    ) -> Result<Option<K::Value>, A::Error> {
        self.map.next_key_seed(seed)
    }

    #[inline]
    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, A::Error> {
        self.map.next_value_seed(seed)
    }

    #[inline]
    fn size_hint(&self) -> Option<usize> {
        self.map.size_hint()
    }
}

impl<'de, A: MapAccess<'de>> FlatAccess<'de> for FlatCollect<'de, A> {
    #[inline]
    fn other(&mut self, key: Content<'de>) -> Result<(), A::Error> {
        let (value, mark) = self.map.next_value_seed(MarkedContentVisitor::whole())?;
        self.entries.push(key.with_mark(mark), value);
        Ok(())
    }

    #[inline]
    fn flattened(&mut self) -> FlatMapDeserializer<'_, 'de, A::Error> {
        FlatMapDeserializer::new(&mut self.entries)
    }

    #[inline]
    fn finish(self, deny: bool) -> Result<(), A::Error> {
        if deny || self.entries.denied {
            self.entries.refuse_unclaimed()
        } else {
            Ok(())
        }
    }

    fn visit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, A::Error> {
        visitor.visit_map(self.map)
    }

    fn visit_fields<V: StructFields<'de>>(self) -> Result<V::Value, A::Error> {
        visit_struct_map::<V, A>(self.map)
    }

    fn visit_tracked<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, A::Error> {
        visitor.visit_map(self.map)
    }
}

/// The map of a struct flattened into another, read from the entries the
/// other one kept: each entry still there is offered by key, and taken when
/// its value is read.
pub struct FlatNested<'a, 'de: 'a, E> {
    entries: &'a mut FlatEntries<'de>,
    /// The fields its deserializer was asked for, by a visitor that is no
    /// derived struct's.
    fields: Option<&'static [&'static str]>,
    /// The next entry looked at.
    next: usize,
    /// The entry whose key was given last.
    current: Option<usize>,
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatNested<'a, 'de, E> {
    type Error = E;

    fn next_key_seed<K: DeserializeSeed<'de>>(&mut self, seed: K) -> Result<Option<K::Value>, E> {
        while let Some(entry) = self.entries.entries.get(self.next) {
            let index = self.next;
            self.next += 1;
            if let Some((key, value)) = &entry.entry {
                self.current = Some(index);
                let key = ContentRefDeserializer::nested(key, value.is_human_readable());
                return seed.deserialize(key).map(Some);
            }
        }
        self.current = None;
        Ok(None)
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, E> {
        let entry = self
            .current
            .take()
            .and_then(|index| self.entries.entries[index].entry.take());
        match entry {
            Some((key, value)) => {
                let mark = key.mark();
                at_mark(
                    seed.deserialize(ContentDeserializer::new_at(value, mark)),
                    mark,
                )
            }
            None => Err(Error::custom("value is missing")),
        }
    }
}

impl<'a, 'de, E: Error> FlatAccess<'de> for FlatNested<'a, 'de, E> {
    #[inline]
    fn other(&mut self, _key: Content<'de>) -> Result<(), E> {
        self.current = None;
        Ok(())
    }

    #[inline]
    fn flattened(&mut self) -> FlatMapDeserializer<'_, 'de, E> {
        FlatMapDeserializer::new(&mut *self.entries)
    }

    #[inline]
    fn finish(self, deny: bool) -> Result<(), E> {
        if deny {
            self.entries.denied = true;
        }
        Ok(())
    }

    fn visit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        match self.fields {
            None => visitor.visit_map(FlatMapAccess {
                iter: self.entries.entries.iter_mut(),
                pending_content: None,
                err: PhantomData,
            }),
            Some(fields) => visitor.visit_map(FlatStructAccess {
                iter: self.entries.entries.iter_mut(),
                pending_content: None,
                fields,
                err: PhantomData,
            }),
        }
    }

    fn visit_fields<V: StructFields<'de>>(self) -> Result<V::Value, E> {
        if V::DENIED.is_some() {
            self.entries.denied = true;
        }
        let mut slots = V::empty();
        for entry in self.entries.entries.iter_mut() {
            let index = match &entry.entry {
                Some((key, _)) => key.as_str().and_then(V::key),
                None => None,
            };
            let Some(index) = index else { continue };
            let Some((key, value)) = entry.entry.take() else {
                continue;
            };
            if index != IGNORED_KEY {
                V::read(&mut slots, index, FlatValue(value, key.mark(), PhantomData))?;
            }
        }
        read_absent::<V, E>(&mut slots)?;
        V::finish(slots)
    }

    fn visit_tracked<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        if self.fields.is_some() {
            return self.visit(visitor);
        }
        visitor.visit_map(FlatTrackedAccess {
            iter: self.entries.entries.iter_mut(),
            pending: None,
            err: PhantomData,
        })
    }
}

/// The value of an entry a flattened struct took, and where it was in the
/// input; a field taken twice is refused with "duplicate field `name`".
struct FlatValue<'de, E>(Content<'de>, Option<u64>, PhantomData<E>);

impl<'de, E: Error> FieldSource<'de> for FlatValue<'de, E> {
    type Error = E;

    #[inline]
    fn fill<W: Deserialize<'de>, T, U: FnOnce(W) -> T>(
        self,
        slot: &mut Option<T>,
        name: &'static str,
        _flags: u8,
        unwrap: U,
    ) -> Result<(), E> {
        fill_once(slot, name, || {
            at_mark(
                W::deserialize(ContentDeserializer::new_at(self.0, self.1)),
                self.1,
            )
            .map(unwrap)
        })
    }
}

/// Deserializes a flattened field from the entries its struct did not claim,
/// as the module documentation says.
///
/// It is human-readable when the entries' deserializer was, as the first entry
/// still present says (and when none is left, since nothing is read then).
pub struct FlatMapDeserializer<'a, 'de: 'a, E> {
    entries: &'a mut FlatEntries<'de>,
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> FlatMapDeserializer<'a, 'de, E> {
    /// The deserializer of the flattened fields read from `entries`.
    #[inline]
    pub fn new(entries: &'a mut FlatEntries<'de>) -> Self {
        FlatMapDeserializer {
            entries,
            err: PhantomData,
        }
    }

    fn deserialize_other<V>() -> Result<V, E> {
        Err(Error::custom("can only flatten structs and maps"))
    }

    fn nested<'b>(
        entries: &'b mut FlatEntries<'de>,
        fields: Option<&'static [&'static str]>,
    ) -> FlatNested<'b, 'de, E> {
        FlatNested {
            entries,
            fields,
            next: 0,
            current: None,
            err: PhantomData,
        }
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
        for entry in self.entries.entries.iter_mut() {
            let claimed = match &entry.entry {
                Some((key, _)) => key.as_str().is_some_and(|k| variants.contains(&k)),
                None => false,
            };
            if claimed {
                if let Some((key, value)) = entry.entry.take() {
                    let mark = key.mark();
                    let result =
                        visitor.visit_enum(ContentEnumAccess::<E>::new(key, Some(value), true));
                    return at_mark(result, mark);
                }
            }
        }
        Err(Error::custom(format_args!(
            "no variant of enum {} found in flattened data",
            name
        )))
    }

    fn deserialize_map<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        visitor.wexel_private_visit_flattened(Self::nested(self.entries, None))
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.wexel_private_visit_flattened(Self::nested(self.entries, Some(fields)))
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value, E> {
        visitor.visit_newtype_struct(self)
    }

    /// The content of a flattened `Option`: when it cannot be read (whatever
    /// step fails, the replay of what an enum buffered too), the entries are
    /// put back as they were before it.
    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
        let saved = self.entries.snapshot();
        let content = FlatMapDeserializer::<E>::new(&mut *self.entries);
        match visitor.__private_visit_untagged_option(content) {
            Ok((value, true)) => Ok(value),
            Ok((value, false)) => {
                *self.entries = saved;
                Ok(value)
            }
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
        match self
            .entries
            .entries
            .iter()
            .find_map(|entry| entry.entry.as_ref())
        {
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

/// A flattened map's entries: every entry still there, by reference, each
/// marked claimed as it is read.
struct FlatMapAccess<'a, 'de: 'a, E> {
    iter: core::slice::IterMut<'a, FlatEntry<'de>>,
    /// The value of the entry whose key was given last, and its place.
    pending_content: Option<(&'a Content<'de>, Option<u64>)>,
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatMapAccess<'a, 'de, E> {
    type Error = E;
    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        for entry in self.iter.by_ref() {
            if entry.entry.is_none() {
                continue;
            }
            entry.claimed = true;
            let entry: &'a FlatEntry<'de> = entry;
            if let Some((key, content)) = &entry.entry {
                self.pending_content = Some((content, key.mark()));
                let key = ContentRefDeserializer::nested(key, content.is_human_readable());
                return seed.deserialize(key).map(Some);
            }
        }
        Ok(None)
    }
    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.pending_content.take() {
            Some((value, mark)) => at_mark(
                seed.deserialize(ContentRefDeserializer::new_at(value, mark)),
                mark,
            ),
            None => Err(Error::custom("value is missing")),
        }
    }
}

/// A flattened struct's entries, for a visitor that is no derived struct's:
/// the entries named by its fields, each taken as it is read.
struct FlatStructAccess<'a, 'de: 'a, E> {
    iter: core::slice::IterMut<'a, FlatEntry<'de>>,
    /// The value of the entry whose key was given last, and its place.
    pending_content: Option<(Content<'de>, Option<u64>)>,
    fields: &'static [&'static str],
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatStructAccess<'a, 'de, E> {
    type Error = E;
    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        for entry in self.iter.by_ref() {
            let claimed = match &entry.entry {
                Some((key, _)) => key.as_str().is_some_and(|k| self.fields.contains(&k)),
                None => false,
            };
            if claimed {
                if let Some((key, content)) = entry.entry.take() {
                    let mark = key.mark();
                    let key = ContentDeserializer::nested(key, content.is_human_readable());
                    self.pending_content = Some((content, mark));
                    return seed.deserialize(key).map(Some);
                }
            }
        }
        Ok(None)
    }
    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.pending_content.take() {
            Some((value, mark)) => at_mark(
                seed.deserialize(ContentDeserializer::new_at(value, mark)),
                mark,
            ),
            None => Err(Error::custom("value is missing")),
        }
    }
}

/// The entries for a visitor that buffers them: every entry still there, by
/// reference, its value handed on tracked (see [`Tracked`]). Nothing is
/// claimed here: an entry is known once what replays the buffer reads its
/// value.
struct FlatTrackedAccess<'a, 'de: 'a, E> {
    iter: core::slice::IterMut<'a, FlatEntry<'de>>,
    /// The tracked value of the entry whose key was given last, its
    /// readability and its place.
    pending: Option<(Content<'de>, bool, Option<u64>)>,
    err: PhantomData<E>,
}

impl<'a, 'de, E: Error> MapAccess<'de> for FlatTrackedAccess<'a, 'de, E> {
    type Error = E;
    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        for entry in self.iter.by_ref() {
            let FlatEntry { entry, tracked, .. } = entry;
            let Some((key, value)) = entry else { continue };
            let (value, human_readable) = value.unmarked();
            let tracked = tracked.get_or_insert_with(|| Rc::new(Tracked::new(value.clone())));
            let mark = key.mark();
            self.pending = Some((Content::Tracked(Rc::clone(tracked)), human_readable, mark));
            let key = ContentRefDeserializer::nested(&*key, human_readable);
            return seed.deserialize(key).map(Some);
        }
        Ok(None)
    }
    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        match self.pending.take() {
            Some((value, human_readable, mark)) => at_mark(
                seed.deserialize(ContentRefDeserializer::nested_at(
                    &value,
                    human_readable,
                    mark,
                )),
                mark,
            ),
            None => Err(Error::custom("value is missing")),
        }
    }
}
