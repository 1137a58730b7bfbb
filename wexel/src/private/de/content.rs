//! [`Content`]: any input, read through `deserialize_any` and buffered in
//! memory.
//!
//! Buffering keeps the one thing about the input that is not in the values
//! read: whether the deserializer was human-readable. Content read from a
//! compact deserializer is marked once, at its top ([`Content::Compact`]), and
//! the deserializers that replay it answer `is_human_readable() == false` for
//! it and for everything inside. Content read from a human-readable one is
//! left as it is, so the common case costs nothing more.
//!
//! Buffering also keeps, when the deserializer gives one, the place in the
//! input of each map value (see [`Deserializer::wexel_private_mark`]): an
//! error raised once the value is replayed is handed that place, so that the
//! format can report where the offending value was rather than where its
//! reading stood when the buffer was replayed. The place rides on the entry's
//! key ([`Content::MarkedStr`], [`Content::MarkedString`]), which a
//! self-describing format reads as a string: the content keeps its size, and
//! content from a format that gives no places holds no marks at all. The
//! elements of a sequence carry none: an error inside one takes the place of
//! the nearest map value around it.
//!
//! The values an internally tagged or untagged enum buffers from the entries
//! kept for flattened fields are shared with those entries
//! ([`Content::Tracked`]): replaying one in any way but as ignored notes that
//! it was read, which makes its entry known to `deny_unknown_fields` (see the
//! module documentation of `flatten`). Buffering a tracked value again keeps
//! it shared and unread. Content read from any other input holds none.

use alloc::borrow::ToOwned;
use alloc::boxed::Box;
use alloc::rc::Rc;
use alloc::string::String;
use alloc::vec::Vec;
use core::cell::Cell;
use core::fmt;
use core::marker::PhantomData;

use crate::de::{
    self, Deserialize, DeserializeSeed, Deserializer, EnumAccess, Error, MapAccess, SeqAccess,
    Unexpected, Visitor,
};

/// A deserialized value held in memory: whatever the input held, read
/// through `deserialize_any`, so that it can be examined (for a tag) and
/// deserialized again, as often as needed.
#[derive(Debug, Clone, PartialEq)]
pub enum Content<'de> {
    /// A boolean.
    Bool(bool),
    /// A `u8`.
    U8(u8),
    /// A `u16`.
    U16(u16),
    /// A `u32`.
    U32(u32),
    /// A `u64`.
    U64(u64),
    /// A `u128`.
    U128(u128),
    /// An `i8`.
    I8(i8),
    /// An `i16`.
    I16(i16),
    /// An `i32`.
    I32(i32),
    /// An `i64`.
    I64(i64),
    /// An `i128`.
    I128(i128),
    /// An `f32`.
    F32(f32),
    /// An `f64`.
    F64(f64),
    /// A character.
    Char(char),
    /// A string owned by the content.
    String(String),
    /// A string borrowed from the input.
    Str(&'de str),
    /// Bytes owned by the content.
    ByteBuf(Vec<u8>),
    /// Bytes borrowed from the input.
    Bytes(&'de [u8]),
    /// An absent optional value.
    None,
    /// A present optional value.
    Some(Box<Content<'de>>),
    /// The unit value.
    Unit,
    /// A newtype struct.
    Newtype(Box<Content<'de>>),
    /// A sequence.
    Seq(Vec<Content<'de>>),
    /// A map, in input order.
    Map(Vec<(Content<'de>, Content<'de>)>),
    /// Content read from a deserializer that is not human-readable: replaying
    /// it answers `is_human_readable() == false`, for it and everything inside.
    Compact(Box<Content<'de>>),
    /// A map key borrowed from the input, read as [`Content::Str`], with the
    /// place its entry's value had in the input (see the module
    /// documentation).
    MarkedStr(&'de str, u64),
    /// An owned map key, read as [`Content::String`], with the place its
    /// entry's value had in the input.
    MarkedString(Box<str>, u64),
    /// The value of an entry kept for flattened fields, buffered by an
    /// internally tagged or untagged enum flattened there: reading it (in any
    /// way but as ignored) tells the entry it is known (see [`Tracked`]).
    Tracked(Rc<Tracked<'de>>),
}

/// A value buffered from the entries kept for flattened fields, shared with
/// the entry it was read from: the flag says whether the enum that buffered
/// it read it, which makes the entry known to `deny_unknown_fields`.
///
/// An untagged enum's whole buffer is tracked too, to try each variant from
/// the same start: reading it puts the flags of the values in it back as they
/// were when it was buffered, so that only what the variant that matches
/// reads counts, not what a variant that failed read before it.
#[derive(Debug, PartialEq)]
pub struct Tracked<'de> {
    /// The value, without its compact mark: the deserializer replaying it
    /// answers its readability.
    pub(super) content: Content<'de>,
    /// Set once the value was read other than as ignored.
    read: Cell<bool>,
    /// For an untagged enum's buffer: the tracked values in it, and whether
    /// each was read when it was buffered.
    trial: Vec<(Rc<Tracked<'de>>, bool)>,
}

impl<'de> Tracked<'de> {
    /// The value `content`, not read yet.
    pub(super) fn new(content: Content<'de>) -> Self {
        Tracked {
            content,
            read: Cell::new(false),
            trial: Vec::new(),
        }
    }

    /// The buffer `content` of an untagged enum, read from the entries kept
    /// for flattened fields: tracked so that each variant tried starts with
    /// the flags of its values as they are now (as it is when it holds none).
    pub(super) fn for_trials(content: Content<'de>) -> Content<'de> {
        let trial: Vec<_> = match &content {
            Content::Map(entries) => entries
                .iter()
                .filter_map(|(_, value)| match value {
                    Content::Tracked(tracked) => Some((Rc::clone(tracked), tracked.was_read())),
                    _ => None,
                })
                .collect(),
            _ => Vec::new(),
        };
        if trial.is_empty() {
            return content;
        }
        Content::Tracked(Rc::new(Tracked {
            content,
            read: Cell::new(false),
            trial,
        }))
    }

    /// The value, noted as read; for an untagged enum's buffer, the flags of
    /// the values in it put back as they were when it was buffered.
    #[inline]
    pub(super) fn read(&self) -> &Content<'de> {
        self.read.set(true);
        for (tracked, read) in &self.trial {
            tracked.read.set(*read);
        }
        &self.content
    }

    /// Whether the value was read.
    #[inline]
    pub(super) fn was_read(&self) -> bool {
        self.read.get()
    }
}

impl<'de> Content<'de> {
    /// The content as text, when it is a string (owned or borrowed).
    pub fn as_str(&self) -> Option<&str> {
        match self {
            Content::Str(text) | Content::MarkedStr(text, _) => Some(text),
            Content::String(text) => Some(text),
            Content::MarkedString(text, _) => Some(text),
            Content::Bytes(bytes) => core::str::from_utf8(bytes).ok(),
            Content::ByteBuf(bytes) => core::str::from_utf8(bytes).ok(),
            Content::Compact(content) => content.as_str(),
            Content::Tracked(tracked) => tracked.content.as_str(),
            _ => None,
        }
    }

    /// The content read from a deserializer that answered `human_readable`:
    /// marked when that was `false`.
    #[inline]
    pub(super) fn read_with(self, human_readable: bool) -> Self {
        if human_readable {
            self
        } else {
            self.into_compact()
        }
    }

    /// The content marked compact; out of line, off the common path.
    #[cold]
    fn into_compact(self) -> Self {
        Content::Compact(Box::new(self))
    }

    /// The content without its mark, and whether it was read from a
    /// human-readable deserializer (whether it was not marked).
    #[inline]
    pub(super) fn into_unmarked(self) -> (Self, bool) {
        match self {
            Content::Compact(content) => (*content, false),
            content => (content, true),
        }
    }

    /// [`Content::into_unmarked`] by reference.
    #[inline]
    pub(super) fn unmarked(&self) -> (&Self, bool) {
        match self {
            Content::Compact(content) => (content, false),
            content => (content, true),
        }
    }

    /// The key `self` of a map entry whose value was at `mark` in the input:
    /// marked when it is a string and there is a mark, as it is otherwise.
    #[inline]
    pub(super) fn with_mark(self, mark: Option<u64>) -> Self {
        match mark {
            None => self,
            Some(mark) => match self {
                Content::Str(text) => {
                    // Copying `text` leaves `self` whole: it owns nothing, and
                    // is forgotten rather than dropped through the general
                    // drop of `Content`, which would be called for each key.
                    core::mem::forget(self);
                    Content::MarkedStr(text, mark)
                }
                Content::String(text) => Content::MarkedString(text.into_boxed_str(), mark),
                other => other,
            },
        }
    }

    /// The place of the value of the map entry whose key is `self`, if the
    /// key is marked.
    #[inline]
    pub(super) fn mark(&self) -> Option<u64> {
        match *self {
            Content::MarkedStr(_, mark) | Content::MarkedString(_, mark) => Some(mark),
            _ => None,
        }
    }

    /// Whether the content was read from a human-readable deserializer.
    #[inline]
    pub(super) fn is_human_readable(&self) -> bool {
        !matches!(self, Content::Compact(_))
    }

    /// The content as an [`Unexpected`], for type errors.
    pub(super) fn unexpected(&self) -> Unexpected<'_> {
        match *self {
            Content::Bool(b) => Unexpected::Bool(b),
            Content::U8(n) => Unexpected::Unsigned(<u64 as From<_>>::from(n)),
            Content::U16(n) => Unexpected::Unsigned(<u64 as From<_>>::from(n)),
            Content::U32(n) => Unexpected::Unsigned(<u64 as From<_>>::from(n)),
            Content::U64(n) => Unexpected::Unsigned(n),
            Content::U128(_) => Unexpected::Other("u128"),
            Content::I8(n) => Unexpected::Signed(i64::from(n)),
            Content::I16(n) => Unexpected::Signed(i64::from(n)),
            Content::I32(n) => Unexpected::Signed(i64::from(n)),
            Content::I64(n) => Unexpected::Signed(n),
            Content::I128(_) => Unexpected::Other("i128"),
            Content::F32(f) => Unexpected::Float(f64::from(f)),
            Content::F64(f) => Unexpected::Float(f),
            Content::Char(c) => Unexpected::Char(c),
            Content::String(ref s) => Unexpected::Str(s),
            Content::Str(s) | Content::MarkedStr(s, _) => Unexpected::Str(s),
            Content::MarkedString(ref s, _) => Unexpected::Str(s),
            Content::ByteBuf(ref b) => Unexpected::Bytes(b),
            Content::Bytes(b) => Unexpected::Bytes(b),
            Content::None | Content::Some(_) => Unexpected::Option,
            Content::Unit => Unexpected::Unit,
            Content::Newtype(_) => Unexpected::NewtypeStruct,
            Content::Seq(_) => Unexpected::Seq,
            Content::Map(_) => Unexpected::Map,
            Content::Compact(ref content) => content.unexpected(),
            Content::Tracked(ref tracked) => tracked.content.unexpected(),
        }
    }
}

impl<'de> Deserialize<'de> for Content<'de> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let human_readable = deserializer.is_human_readable();
        let content = deserializer.deserialize_any(ContentVisitor::new())?;
        Ok(content.read_with(human_readable))
    }
}

impl crate::Serialize for Content<'_> {
    fn serialize<S: crate::Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        use crate::ser::SerializeMap;
        match self {
            Content::Bool(v) => serializer.serialize_bool(*v),
            Content::U8(v) => serializer.serialize_u8(*v),
            Content::U16(v) => serializer.serialize_u16(*v),
            Content::U32(v) => serializer.serialize_u32(*v),
            Content::U64(v) => serializer.serialize_u64(*v),
            Content::U128(v) => serializer.serialize_u128(*v),
            Content::I8(v) => serializer.serialize_i8(*v),
            Content::I16(v) => serializer.serialize_i16(*v),
            Content::I32(v) => serializer.serialize_i32(*v),
            Content::I64(v) => serializer.serialize_i64(*v),
            Content::I128(v) => serializer.serialize_i128(*v),
            Content::F32(v) => serializer.serialize_f32(*v),
            Content::F64(v) => serializer.serialize_f64(*v),
            Content::Char(v) => serializer.serialize_char(*v),
            Content::String(v) => serializer.serialize_str(v),
            Content::Str(v) | Content::MarkedStr(v, _) => serializer.serialize_str(v),
            Content::MarkedString(v, _) => serializer.serialize_str(v),
            Content::ByteBuf(v) => serializer.serialize_bytes(v),
            Content::Bytes(v) => serializer.serialize_bytes(v),
            Content::None => serializer.serialize_none(),
            Content::Some(v) => serializer.serialize_some(&**v),
            Content::Unit => serializer.serialize_unit(),
            Content::Newtype(v) => serializer.serialize_newtype_struct("", &**v),
            Content::Seq(v) => serializer.collect_seq(v),
            Content::Map(entries) => {
                let mut map = serializer.serialize_map(Some(entries.len()))?;
                for (key, value) in entries {
                    map.serialize_entry(key, value)?;
                }
                map.end()
            }
            Content::Compact(content) => content.serialize(serializer),
            Content::Tracked(tracked) => tracked.content.serialize(serializer),
        }
    }
}

/// Reads any value into [`Content`] without a mark. It reads (as a seed too)
/// the parts of what is buffered; `Content::deserialize` marks the whole once
/// it is read.
pub(super) struct ContentVisitor<'de> {
    value: PhantomData<Content<'de>>,
}

impl ContentVisitor<'_> {
    pub(super) fn new() -> Self {
        ContentVisitor { value: PhantomData }
    }
}

impl<'de> DeserializeSeed<'de> for ContentVisitor<'de> {
    type Value = Content<'de>;
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Content<'de>, D::Error> {
        deserializer.deserialize_any(self)
    }
}

/// Reads a map value into [`Content`], with the place its deserializer gives
/// for it, if any: as a part of buffered content, unmarked as
/// [`ContentVisitor`] reads it, or as a whole, marked as
/// `Content::deserialize` reads it.
pub(super) struct MarkedContentVisitor<'de> {
    whole: bool,
    value: PhantomData<Content<'de>>,
}

impl MarkedContentVisitor<'_> {
    /// For a value inside buffered content.
    #[inline]
    pub(super) fn new() -> Self {
        MarkedContentVisitor {
            whole: false,
            value: PhantomData,
        }
    }

    /// For a value buffered on its own.
    #[inline]
    pub(super) fn whole() -> Self {
        MarkedContentVisitor {
            whole: true,
            value: PhantomData,
        }
    }
}

impl<'de> DeserializeSeed<'de> for MarkedContentVisitor<'de> {
    type Value = (Content<'de>, Option<u64>);
    fn deserialize<D: Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> Result<(Content<'de>, Option<u64>), D::Error> {
        let mark = deserializer.wexel_private_mark();
        let human_readable = !self.whole || deserializer.is_human_readable();
        let content = deserializer.deserialize_any(ContentVisitor::new())?;
        Ok((content.read_with(human_readable), mark))
    }
}

/// Hands `mark`, the place in the input of the buffered value whose reading
/// raised `error`, to the error; nothing when there is none.
#[cold]
#[inline(never)]
pub(super) fn error_at<E: Error>(error: E, mark: Option<u64>) -> E {
    match mark {
        Some(mark) => error.wexel_private_at_mark(mark),
        None => error,
    }
}

/// `result` with `mark` handed to its error; see [`error_at`].
#[inline]
pub(super) fn at_mark<T, E: Error>(result: Result<T, E>, mark: Option<u64>) -> Result<T, E> {
    match result {
        Ok(value) => Ok(value),
        Err(error) => Err(error_at(error, mark)),
    }
}

impl<'de> Visitor<'de> for ContentVisitor<'de> {
    type Value = Content<'de>;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str("any value")
    }
    fn visit_bool<E: Error>(self, v: bool) -> Result<Content<'de>, E> {
        Ok(Content::Bool(v))
    }
    fn visit_i8<E: Error>(self, v: i8) -> Result<Content<'de>, E> {
        Ok(Content::I8(v))
    }
    fn visit_i16<E: Error>(self, v: i16) -> Result<Content<'de>, E> {
        Ok(Content::I16(v))
    }
    fn visit_i32<E: Error>(self, v: i32) -> Result<Content<'de>, E> {
        Ok(Content::I32(v))
    }
    fn visit_i64<E: Error>(self, v: i64) -> Result<Content<'de>, E> {
        Ok(Content::I64(v))
    }
    fn visit_i128<E: Error>(self, v: i128) -> Result<Content<'de>, E> {
        Ok(Content::I128(v))
    }
    fn visit_u8<E: Error>(self, v: u8) -> Result<Content<'de>, E> {
        Ok(Content::U8(v))
    }
    fn visit_u16<E: Error>(self, v: u16) -> Result<Content<'de>, E> {
        Ok(Content::U16(v))
    }
    fn visit_u32<E: Error>(self, v: u32) -> Result<Content<'de>, E> {
        Ok(Content::U32(v))
    }
    fn visit_u64<E: Error>(self, v: u64) -> Result<Content<'de>, E> {
        Ok(Content::U64(v))
    }
    fn visit_u128<E: Error>(self, v: u128) -> Result<Content<'de>, E> {
        Ok(Content::U128(v))
    }
    fn visit_f32<E: Error>(self, v: f32) -> Result<Content<'de>, E> {
        Ok(Content::F32(v))
    }
    fn visit_f64<E: Error>(self, v: f64) -> Result<Content<'de>, E> {
        Ok(Content::F64(v))
    }
    fn visit_char<E: Error>(self, v: char) -> Result<Content<'de>, E> {
        Ok(Content::Char(v))
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<Content<'de>, E> {
        Ok(Content::String(v.to_owned()))
    }
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<Content<'de>, E> {
        Ok(Content::Str(v))
    }
    fn visit_string<E: Error>(self, v: String) -> Result<Content<'de>, E> {
        Ok(Content::String(v))
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Content<'de>, E> {
        Ok(Content::ByteBuf(v.to_vec()))
    }
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<Content<'de>, E> {
        Ok(Content::Bytes(v))
    }
    fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Content<'de>, E> {
        Ok(Content::ByteBuf(v))
    }
    fn visit_unit<E: Error>(self) -> Result<Content<'de>, E> {
        Ok(Content::Unit)
    }
    fn visit_none<E: Error>(self) -> Result<Content<'de>, E> {
        Ok(Content::None)
    }
    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<Content<'de>, D::Error> {
        self.deserialize(deserializer)
            .map(|v| Content::Some(Box::new(v)))
    }
    fn visit_newtype_struct<D: Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> Result<Content<'de>, D::Error> {
        self.deserialize(deserializer)
            .map(|v| Content::Newtype(Box::new(v)))
    }
    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Content<'de>, A::Error> {
        let mut elements = Vec::with_capacity(de::cautious_size_hint::<Content>(seq.size_hint()));
        while let Some(element) = seq.next_element_seed(ContentVisitor::new())? {
            elements.push(element);
        }
        Ok(Content::Seq(elements))
    }
    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Content<'de>, A::Error> {
        let mut entries = Vec::with_capacity(de::cautious_size_hint::<(Content, Content)>(
            map.size_hint(),
        ));
        while let Some(key) = map.next_key_seed(ContentVisitor::new())? {
            let (value, mark) = map.next_value_seed(MarkedContentVisitor::new())?;
            entries.push((key.with_mark(mark), value));
        }
        Ok(Content::Map(entries))
    }
    fn visit_enum<A: EnumAccess<'de>>(self, _data: A) -> Result<Content<'de>, A::Error> {
        Err(Error::custom(
            "untagged and internally tagged enums do not support enum input",
        ))
    }

    /// Buffering a tracked value keeps it tracked, unread: what replays the
    /// buffer reads it, or not.
    fn wexel_private_visit_tracked<E: Error>(
        self,
        tracked: &Rc<Tracked<'de>>,
        _human_readable: bool,
        _mark: Option<u64>,
    ) -> Result<Content<'de>, E> {
        Ok(Content::Tracked(Rc::clone(tracked)))
    }

    /// The entries kept for flattened fields (an untagged enum flattened
    /// there buffers them): each value tracked, so that the entries the enum
    /// reads are known and the others are not, and the whole tracked so that
    /// each variant tried starts afresh.
    fn wexel_private_visit_flattened<A>(self, access: A) -> Result<Content<'de>, A::Error>
    where
        A: super::FlatAccess<'de>,
    {
        access.visit_tracked(self).map(Tracked::for_trials)
    }
}

#[cfg(all(test, target_pointer_width = "64"))]
mod tests {
    use super::Content;

    #[test]
    fn content_is_four_words() {
        assert_eq!(core::mem::size_of::<Content<'_>>(), 32);
    }
}
