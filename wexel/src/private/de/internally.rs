//! Internally tagged enums: finding the tag among the entries of a map (or
//! first in a sequence) and buffering the rest, and the unit variants of
//! internally tagged and untagged enums.

use alloc::borrow::ToOwned;
use alloc::string::String;
use alloc::vec::Vec;
use core::fmt;
use core::marker::PhantomData;

use super::content::{Content, ContentVisitor, MarkedContentVisitor};
use crate::de::{
    self, Deserialize, DeserializeSeed, Deserializer, EnumAccess, Error, IgnoredAny, MapAccess,
    SeqAccess, Visitor,
};

/// A map key of an internally tagged enum: the tag, or any other key.
enum TagOrContent<'de> {
    Tag,
    Content(Content<'de>),
}

struct TagOrContentVisitor<'de> {
    name: &'static str,
    value: PhantomData<TagOrContent<'de>>,
}

impl<'de> DeserializeSeed<'de> for TagOrContentVisitor<'de> {
    type Value = TagOrContent<'de>;
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        deserializer.deserialize_any(self)
    }
}

macro_rules! forward_to_content {
    ($($method:ident($ty:ty);)*) => {$(
        fn $method<E: Error>(self, v: $ty) -> Result<Self::Value, E> {
            ContentVisitor::new().$method(v).map(TagOrContent::Content)
        }
    )*};
}

impl<'de> Visitor<'de> for TagOrContentVisitor<'de> {
    type Value = TagOrContent<'de>;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(formatter, "a type tag `{}` or any other value", self.name)
    }

    forward_to_content! {
        visit_bool(bool);
        visit_i8(i8);
        visit_i16(i16);
        visit_i32(i32);
        visit_i64(i64);
        visit_i128(i128);
        visit_u8(u8);
        visit_u16(u16);
        visit_u32(u32);
        visit_u64(u64);
        visit_u128(u128);
        visit_f32(f32);
        visit_f64(f64);
        visit_char(char);
    }

    fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
        if v == self.name {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(Content::String(v.to_owned())))
        }
    }
    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<Self::Value, E> {
        if v == self.name {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(Content::Str(v)))
        }
    }
    fn visit_string<E: Error>(self, v: String) -> Result<Self::Value, E> {
        if v == self.name {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(Content::String(v)))
        }
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
        if v == self.name.as_bytes() {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(Content::ByteBuf(v.to_vec())))
        }
    }
    fn visit_borrowed_bytes<E: Error>(self, v: &'de [u8]) -> Result<Self::Value, E> {
        if v == self.name.as_bytes() {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(Content::Bytes(v)))
        }
    }
    fn visit_byte_buf<E: Error>(self, v: Vec<u8>) -> Result<Self::Value, E> {
        if v == self.name.as_bytes() {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(Content::ByteBuf(v)))
        }
    }
    fn visit_unit<E: Error>(self) -> Result<Self::Value, E> {
        Ok(TagOrContent::Content(Content::Unit))
    }
    fn visit_none<E: Error>(self) -> Result<Self::Value, E> {
        Ok(TagOrContent::Content(Content::None))
    }
    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        ContentVisitor::new()
            .visit_some(deserializer)
            .map(TagOrContent::Content)
    }
    fn visit_newtype_struct<D: Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> Result<Self::Value, D::Error> {
        ContentVisitor::new()
            .visit_newtype_struct(deserializer)
            .map(TagOrContent::Content)
    }
    fn visit_seq<A: SeqAccess<'de>>(self, seq: A) -> Result<Self::Value, A::Error> {
        ContentVisitor::new()
            .visit_seq(seq)
            .map(TagOrContent::Content)
    }
    fn visit_map<A: MapAccess<'de>>(self, map: A) -> Result<Self::Value, A::Error> {
        ContentVisitor::new()
            .visit_map(map)
            .map(TagOrContent::Content)
    }
    fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<Self::Value, A::Error> {
        ContentVisitor::new()
            .visit_enum(data)
            .map(TagOrContent::Content)
    }
}

/// Deserializes a `T` and notes whether its deserializer was human-readable:
/// a visitor sees no deserializer, only the parts it reads.
struct WithReadability<T>(PhantomData<T>);

impl<'de, T: Deserialize<'de>> DeserializeSeed<'de> for WithReadability<T> {
    type Value = (T, bool);
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<(T, bool), D::Error> {
        let human_readable = deserializer.is_human_readable();
        T::deserialize(deserializer).map(|value| (value, human_readable))
    }
}

/// The result of [`TaggedContentVisitor`]: the tag and everything else.
pub struct TaggedContent<'de, T> {
    /// The tag, deserialized as `T`.
    pub tag: T,
    /// The other entries (or elements), buffered: marked compact when the tag
    /// was read from a deserializer that is not human-readable.
    pub content: Content<'de>,
}

/// Reads a map (or a sequence whose first element is the tag) of an
/// internally tagged enum, taking out the tag entry and buffering the rest.
pub struct TaggedContentVisitor<T> {
    tag_name: &'static str,
    expecting: &'static str,
    value: PhantomData<T>,
}

impl<T> TaggedContentVisitor<T> {
    /// A visitor looking for the tag `name`; `expecting` completes errors.
    pub fn new(name: &'static str, expecting: &'static str) -> Self {
        TaggedContentVisitor {
            tag_name: name,
            expecting,
            value: PhantomData,
        }
    }
}

impl<'de, T: Deserialize<'de>> Visitor<'de> for TaggedContentVisitor<T> {
    type Value = TaggedContent<'de, T>;

    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        formatter.write_str(self.expecting)
    }

    fn visit_seq<S: SeqAccess<'de>>(self, mut seq: S) -> Result<Self::Value, S::Error> {
        let (tag, human_readable) = match seq.next_element_seed(WithReadability(PhantomData))? {
            Some(tag) => tag,
            None => return Err(Error::missing_field(self.tag_name)),
        };
        let rest = ContentVisitor::new().visit_seq(seq)?;
        Ok(TaggedContent {
            tag,
            content: rest.read_with(human_readable),
        })
    }

    fn visit_map<M: MapAccess<'de>>(self, mut map: M) -> Result<Self::Value, M::Error> {
        let mut tag = None;
        let mut entries = Vec::with_capacity(de::cautious_size_hint::<(Content, Content)>(
            map.size_hint(),
        ));
        while let Some(key) = map.next_key_seed(TagOrContentVisitor {
            name: self.tag_name,
            value: PhantomData,
        })? {
            match key {
                TagOrContent::Tag => {
                    if tag.is_some() {
                        return Err(Error::duplicate_field(self.tag_name));
                    }
                    tag = Some(map.next_value_seed(WithReadability(PhantomData))?);
                }
                TagOrContent::Content(key) => {
                    let (value, mark) = map.next_value_seed(MarkedContentVisitor::new())?;
                    entries.push((key.with_mark(mark), value));
                }
            }
        }
        match tag {
            None => Err(Error::missing_field(self.tag_name)),
            Some((tag, human_readable)) => Ok(TaggedContent {
                tag,
                content: Content::Map(entries).read_with(human_readable),
            }),
        }
    }

    /// The entries kept for flattened fields (the enum is flattened there):
    /// each value tracked, so that the tag's entry and the entries the chosen
    /// variant reads are known, and the others are not.
    fn wexel_private_visit_flattened<A>(self, access: A) -> Result<Self::Value, A::Error>
    where
        A: super::FlatAccess<'de>,
    {
        access.visit_tracked(self)
    }
}

/// Accepts what is left of a unit variant of an internally tagged enum once
/// the tag is taken out: an empty (or ignored) map or sequence, or unit.
pub struct InternallyTaggedUnitVisitor<'a> {
    type_name: &'a str,
    variant_name: &'a str,
}

impl<'a> InternallyTaggedUnitVisitor<'a> {
    /// A visitor for the variant `variant_name` of the enum `type_name`.
    pub fn new(type_name: &'a str, variant_name: &'a str) -> Self {
        InternallyTaggedUnitVisitor {
            type_name,
            variant_name,
        }
    }
}

impl<'de> Visitor<'de> for InternallyTaggedUnitVisitor<'_> {
    type Value = ();
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            formatter,
            "unit variant {}::{}",
            self.type_name, self.variant_name
        )
    }
    fn visit_unit<E: Error>(self) -> Result<(), E> {
        Ok(())
    }
    fn visit_seq<S: SeqAccess<'de>>(self, mut seq: S) -> Result<(), S::Error> {
        while let Some(IgnoredAny) = seq.next_element()? {}
        Ok(())
    }
    fn visit_map<M: MapAccess<'de>>(self, mut map: M) -> Result<(), M::Error> {
        while let Some((IgnoredAny, IgnoredAny)) = map.next_entry()? {}
        Ok(())
    }
}

/// Accepts the input of a unit variant of an untagged enum: unit or `None`.
pub struct UntaggedUnitVisitor<'a> {
    type_name: &'a str,
    variant_name: &'a str,
}

impl<'a> UntaggedUnitVisitor<'a> {
    /// A visitor for the variant `variant_name` of the enum `type_name`.
    pub fn new(type_name: &'a str, variant_name: &'a str) -> Self {
        UntaggedUnitVisitor {
            type_name,
            variant_name,
        }
    }
}

/// Reads the unit variant `variant_name` of the enum `type_name` from content
/// that must be unit or `None`, giving `value`, the variant.
#[inline]
pub fn read_unit_variant<'de, D, T>(
    deserializer: D,
    type_name: &'static str,
    variant_name: &'static str,
    value: T,
) -> Result<T, D::Error>
where
    D: Deserializer<'de>,
{
    deserializer
        .deserialize_any(UntaggedUnitVisitor::new(type_name, variant_name))
        .map(|()| value)
}

impl<'de> Visitor<'de> for UntaggedUnitVisitor<'_> {
    type Value = ();
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            formatter,
            "unit variant {}::{}",
            self.type_name, self.variant_name
        )
    }
    fn visit_unit<E: Error>(self) -> Result<(), E> {
        Ok(())
    }
    fn visit_none<E: Error>(self) -> Result<(), E> {
        Ok(())
    }
}
