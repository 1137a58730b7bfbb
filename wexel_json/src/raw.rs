//! A JSON value kept as its text: read without being parsed into anything,
//! written back byte for byte.
//!
//! `&RawValue` lends the text from the input; `Box<RawValue>` owns a copy.
//! Both deserialize only from this crate's [`Deserializer`](crate::Deserializer)
//! (which hands over the value's text) and from a [`Value`](crate::Value)
//! (which is written back as compact text, for `Box<RawValue>`); both
//! serialize verbatim through this crate's [`Serializer`](crate::Serializer).
//!
//! The deserializer and the serializer recognise a raw value by the name of
//! the newtype struct it passes itself as, which no other type uses.

use std::fmt;

use wexel::de::{self, Deserialize, Deserializer, Visitor};
use wexel::ser::{Serialize, Serializer};

use crate::error::Result;

/// The newtype-struct name a raw value passes itself as.
pub(crate) const TOKEN: &str = "$wexel_json::private::RawValue";

/// A JSON value as its text (without the whitespace around it).
///
/// ```
/// use wexel_json::RawValue;
///
/// // The body is kept as text, to be read later or passed on.
/// let input = r#"["point", {"x": 1, "y": [2, 3]} ]"#;
/// let (kind, body): (&str, &RawValue) = wexel_json::from_str(input).unwrap();
/// assert_eq!(kind, "point");
/// assert_eq!(body.get(), r#"{"x": 1, "y": [2, 3]}"#);
///
/// // Written back as it was.
/// assert_eq!(wexel_json::to_string(&(kind, body)).unwrap(), r#"["point",{"x": 1, "y": [2, 3]}]"#);
///
/// // Owned, from any input.
/// let owned: Box<RawValue> = wexel_json::from_reader(input.as_bytes()).map(|(_, b): (String, _)| b).unwrap();
/// assert_eq!(owned.get(), body.get());
/// ```
#[repr(transparent)]
#[cfg_attr(docsrs, doc(cfg(feature = "raw_value")))]
pub struct RawValue {
    json: str,
}

impl RawValue {
    #[allow(unsafe_code)]
    fn from_borrowed(json: &str) -> &RawValue {
        // SAFETY: `RawValue` is `repr(transparent)` over `str`, so a pointer
        // to a `str` is a valid pointer to a `RawValue` with the same
        // length metadata, and the lifetime is carried over unchanged.
        unsafe { &*(json as *const str as *const RawValue) }
    }

    #[allow(unsafe_code)]
    fn from_owned(json: Box<str>) -> Box<RawValue> {
        // SAFETY: as in `from_borrowed`; the allocation's layout is that of
        // the `str`, which is the layout of the `RawValue`.
        unsafe { Box::from_raw(Box::into_raw(json) as *mut RawValue) }
    }

    #[allow(unsafe_code)]
    fn into_owned(raw: Box<RawValue>) -> Box<str> {
        // SAFETY: the cast of `from_owned` undone.
        unsafe { Box::from_raw(Box::into_raw(raw) as *mut str) }
    }

    /// The raw value of `json`, once it is checked to be one JSON value; the
    /// whitespace around it is dropped.
    ///
    /// ```
    /// use wexel_json::RawValue;
    ///
    /// let raw = RawValue::from_string(" [1, 2] ".to_owned()).unwrap();
    /// assert_eq!(raw.get(), "[1, 2]");
    /// assert!(RawValue::from_string("[1,".to_owned()).is_err());
    /// ```
    pub fn from_string(json: String) -> Result<Box<RawValue>> {
        let trimmed = {
            let borrowed: &RawValue = crate::from_str(&json)?;
            borrowed.get().len() != json.len()
        };
        let json = if trimmed {
            json.trim_matches([' ', '\t', '\n', '\r']).to_owned()
        } else {
            json
        };
        Ok(RawValue::from_owned(json.into_boxed_str()))
    }

    /// The value's text.
    ///
    /// ```
    /// let raw: Box<wexel_json::RawValue> = wexel_json::from_str(r#" {"a": null} "#).unwrap();
    /// assert_eq!(raw.get(), r#"{"a": null}"#);
    /// ```
    pub fn get(&self) -> &str {
        &self.json
    }
}

/// Serializes `value` as compact JSON text held as a raw value.
///
/// ```
/// let raw = wexel_json::to_raw_value(&(1, "two")).unwrap();
/// assert_eq!(raw.get(), r#"[1,"two"]"#);
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "raw_value")))]
pub fn to_raw_value<T: ?Sized + Serialize>(value: &T) -> Result<Box<RawValue>> {
    let json = crate::to_string(value)?;
    Ok(RawValue::from_owned(json.into_boxed_str()))
}

impl Clone for Box<RawValue> {
    fn clone(&self) -> Self {
        RawValue::from_owned(self.json.into())
    }
}

impl ToOwned for RawValue {
    type Owned = Box<RawValue>;
    fn to_owned(&self) -> Box<RawValue> {
        RawValue::from_owned(self.json.into())
    }
}

impl Default for Box<RawValue> {
    fn default() -> Self {
        RawValue::from_borrowed("null").to_owned()
    }
}

impl From<Box<RawValue>> for Box<str> {
    fn from(raw: Box<RawValue>) -> Self {
        RawValue::into_owned(raw)
    }
}

impl fmt::Debug for RawValue {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_tuple("RawValue").field(&&self.json).finish()
    }
}

impl fmt::Display for RawValue {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.json)
    }
}

impl Serialize for RawValue {
    fn serialize<S: Serializer>(&self, serializer: S) -> std::result::Result<S::Ok, S::Error> {
        serializer.serialize_newtype_struct(TOKEN, &self.json)
    }
}

/// Takes the value's text that the deserializer hands over.
struct RawVisitor<T>(std::marker::PhantomData<T>);

impl<'de> Visitor<'de> for RawVisitor<&'de RawValue> {
    type Value = &'de RawValue;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("a JSON value lent from the input")
    }

    fn visit_borrowed_str<E: de::Error>(
        self,
        text: &'de str,
    ) -> std::result::Result<Self::Value, E> {
        Ok(RawValue::from_borrowed(text))
    }
}

impl<'de> Visitor<'de> for RawVisitor<Box<RawValue>> {
    type Value = Box<RawValue>;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("a JSON value")
    }

    fn visit_str<E: de::Error>(self, text: &str) -> std::result::Result<Self::Value, E> {
        Ok(RawValue::from_owned(text.into()))
    }

    fn visit_string<E: de::Error>(self, text: String) -> std::result::Result<Self::Value, E> {
        Ok(RawValue::from_owned(text.into_boxed_str()))
    }

    // Any other deserializer: the value it holds, written back compactly.
    fn visit_newtype_struct<D: Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> std::result::Result<Self::Value, D::Error> {
        let value = crate::Value::deserialize(deserializer)?;
        to_raw_value(&value).map_err(de::Error::custom)
    }
}

impl<'de: 'a, 'a> Deserialize<'de> for &'a RawValue {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> std::result::Result<Self, D::Error> {
        deserializer
            .deserialize_newtype_struct(TOKEN, RawVisitor::<&'de RawValue>(Default::default()))
    }
}

impl<'de> Deserialize<'de> for Box<RawValue> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> std::result::Result<Self, D::Error> {
        deserializer
            .deserialize_newtype_struct(TOKEN, RawVisitor::<Box<RawValue>>(Default::default()))
    }
}
