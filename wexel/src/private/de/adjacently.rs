//! Adjacently tagged enums: the keys of the tag and the content.

use core::fmt;

use crate::de::{DeserializeSeed, Deserializer, Error, Unexpected, Visitor};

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
