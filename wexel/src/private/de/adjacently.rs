//! Adjacently tagged enums: the keys of the tag and the content.

use core::fmt;

#[cfg(feature = "alloc")]
use super::content::{at_mark, MarkedContentVisitor};
use crate::de::{
    Deserialize, DeserializeSeed, Deserializer, Error, Expected, SeqAccess, Unexpected, Visitor,
};
#[cfg(feature = "alloc")]
use crate::de::{IgnoredAny, MapAccess};

/// A key of an adjacently tagged enum that denies unknown fields.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum TagOrContentField {
    /// The tag key.
    Tag,
    /// The content key.
    Content,
}

/// Reads a [`TagOrContentField`]; any other key is an error.
pub struct TagOrContentFieldVisitor {
    /// The tag's name.
    pub tag: &'static str,
    /// The content's name.
    pub content: &'static str,
}

impl<'de> DeserializeSeed<'de> for TagOrContentFieldVisitor {
    type Value = TagOrContentField;
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

impl<'de> Visitor<'de> for TagOrContentFieldVisitor {
    type Value = TagOrContentField;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(formatter, "{:?} or {:?}", self.tag, self.content)
    }
    fn visit_u64<E: Error>(self, v: u64) -> Result<Self::Value, E> {
        match v {
            0 => Ok(TagOrContentField::Tag),
            1 => Ok(TagOrContentField::Content),
            _ => Err(Error::invalid_value(Unexpected::Unsigned(v), &self)),
        }
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
        if v == self.tag {
            Ok(TagOrContentField::Tag)
        } else if v == self.content {
            Ok(TagOrContentField::Content)
        } else {
            Err(Error::invalid_value(Unexpected::Str(v), &self))
        }
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
        if v == self.tag.as_bytes() {
            Ok(TagOrContentField::Tag)
        } else if v == self.content.as_bytes() {
            Ok(TagOrContentField::Content)
        } else {
            Err(Error::invalid_value(Unexpected::Bytes(v), &self))
        }
    }
}

/// A key of an adjacently tagged enum that skips unknown fields.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum TagContentOtherField {
    /// The tag key.
    Tag,
    /// The content key.
    Content,
    /// Any other key.
    Other,
}

/// Reads a [`TagContentOtherField`].
pub struct TagContentOtherFieldVisitor {
    /// The tag's name.
    pub tag: &'static str,
    /// The content's name.
    pub content: &'static str,
}

impl<'de> DeserializeSeed<'de> for TagContentOtherFieldVisitor {
    type Value = TagContentOtherField;
    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

impl<'de> Visitor<'de> for TagContentOtherFieldVisitor {
    type Value = TagContentOtherField;
    fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            formatter,
            "{:?}, {:?}, or other ignored fields",
            self.tag, self.content
        )
    }
    fn visit_u64<E: Error>(self, v: u64) -> Result<Self::Value, E> {
        match v {
            0 => Ok(TagContentOtherField::Tag),
            1 => Ok(TagContentOtherField::Content),
            _ => Ok(TagContentOtherField::Other),
        }
    }
    fn visit_str<E: Error>(self, v: &str) -> Result<Self::Value, E> {
        self.visit_bytes(v.as_bytes())
    }
    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<Self::Value, E> {
        if v == self.tag.as_bytes() {
            Ok(TagContentOtherField::Tag)
        } else if v == self.content.as_bytes() {
            Ok(TagContentOtherField::Content)
        } else {
            Ok(TagContentOtherField::Other)
        }
    }
}

#[cfg(feature = "alloc")]
/// The next key of an adjacently tagged enum's map that is the tag or the
/// content: with `deny` any other key is an error, else it is skipped with its
/// value.
fn next_relevant_key<'de, A: MapAccess<'de>>(
    map: &mut A,
    tag: &'static str,
    content: &'static str,
    deny: bool,
) -> Result<Option<TagOrContentField>, A::Error> {
    if deny {
        return map.next_key_seed(TagOrContentFieldVisitor { tag, content });
    }
    while let Some(key) = map.next_key_seed(TagContentOtherFieldVisitor { tag, content })? {
        match key {
            TagContentOtherField::Other => {
                map.next_value::<IgnoredAny>()?;
            }
            TagContentOtherField::Tag => return Ok(Some(TagOrContentField::Tag)),
            TagContentOtherField::Content => return Ok(Some(TagOrContentField::Content)),
        }
    }
    Ok(None)
}

#[cfg(feature = "alloc")]
/// After the tag and the content: no second tag or content may follow.
fn no_more_keys<'de, A: MapAccess<'de>, V>(
    map: &mut A,
    tag: &'static str,
    content: &'static str,
    deny: bool,
    value: V,
) -> Result<V, A::Error> {
    match next_relevant_key(map, tag, content, deny)? {
        Some(TagOrContentField::Tag) => Err(<A::Error as Error>::duplicate_field(tag)),
        Some(TagOrContentField::Content) => Err(<A::Error as Error>::duplicate_field(content)),
        None => Ok(value),
    }
}

/// Reads an adjacently tagged enum from a map: the tag `F` (the variant), then
/// the content through the variant's seed; content that comes before the tag is
/// buffered and read once the tag is known. A tag without content is
/// `no_content`'s to answer (a unit variant, or an absent value).
#[cfg(feature = "alloc")]
pub fn visit_adjacent_map<'de, A, F, S, N>(
    mut map: A,
    tag: &'static str,
    content: &'static str,
    deny: bool,
    seed: fn(F) -> S,
    no_content: N,
) -> Result<S::Value, A::Error>
where
    A: MapAccess<'de>,
    F: Deserialize<'de>,
    S: DeserializeSeed<'de>,
    N: FnOnce(F) -> Result<S::Value, A::Error>,
{
    match next_relevant_key(&mut map, tag, content, deny)? {
        Some(TagOrContentField::Tag) => {
            let field = map.next_value::<F>()?;
            match next_relevant_key(&mut map, tag, content, deny)? {
                Some(TagOrContentField::Tag) => Err(<A::Error as Error>::duplicate_field(tag)),
                Some(TagOrContentField::Content) => {
                    let value = map.next_value_seed(seed(field))?;
                    no_more_keys(&mut map, tag, content, deny, value)
                }
                None => no_content(field),
            }
        }
        Some(TagOrContentField::Content) => {
            let (buffered, mark) = map.next_value_seed(MarkedContentVisitor::whole())?;
            match next_relevant_key(&mut map, tag, content, deny)? {
                Some(TagOrContentField::Tag) => {
                    let field = map.next_value::<F>()?;
                    // The content is read as soon as the tag is known, before
                    // the rest of the map, so that an error in it comes first;
                    // marked, as a content map's values are, it points into the
                    // content rather than at the key read last.
                    let deserializer = super::ContentDeserializer::<A::Error>::new(buffered);
                    let value = at_mark(seed(field).deserialize(deserializer), mark)?;
                    no_more_keys(&mut map, tag, content, deny, value)
                }
                Some(TagOrContentField::Content) => {
                    Err(<A::Error as Error>::duplicate_field(content))
                }
                None => Err(<A::Error as Error>::missing_field(tag)),
            }
        }
        None => Err(<A::Error as Error>::missing_field(tag)),
    }
}

/// Reads an adjacently tagged enum from a sequence: the tag at position 0, the
/// content at 1.
pub fn visit_adjacent_seq<'de, A, F, S>(
    mut seq: A,
    expected: &dyn Expected,
    seed: fn(F) -> S,
) -> Result<S::Value, A::Error>
where
    A: SeqAccess<'de>,
    F: Deserialize<'de>,
    S: DeserializeSeed<'de>,
{
    match seq.next_element::<F>()? {
        Some(field) => match seq.next_element_seed(seed(field))? {
            Some(value) => Ok(value),
            None => Err(Error::invalid_length(1, expected)),
        },
        None => Err(Error::invalid_length(0, expected)),
    }
}
