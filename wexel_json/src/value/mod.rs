//! [`Value`], any JSON document held in memory, with its conversions,
//! comparisons, indexing and pointer lookups.
//!
//! ```
//! use wexel_json::{json, Value};
//!
//! let mut doc = json!({"name": "wexel", "tags": ["json", "derive"]});
//! assert_eq!(doc["name"], "wexel");
//! assert_eq!(doc["tags"][1], "derive");
//! assert_eq!(doc["missing"], Value::Null);
//! assert_eq!(doc.pointer("/tags/0"), Some(&json!("json")));
//!
//! doc["stars"] = json!(5);
//! assert_eq!(doc, json!({"name": "wexel", "stars": 5, "tags": ["json", "derive"]}));
//! ```

use std::borrow::Cow;
use std::fmt;
use std::str::FromStr;

mod de;
mod deep;
mod from;
mod index;
mod partial_eq;
mod ser;

pub use self::de::from_value;
pub use self::deep::drop_deep;
pub use self::index::Index;
pub use self::ser::to_value;
pub use crate::map::Map;
pub use crate::number::Number;
#[cfg(feature = "raw_value")]
pub use crate::raw::{to_raw_value, RawValue};

/// A JSON value.
///
/// Build one with [`json!`](crate::json), with `From`/`into()` from Rust
/// values, with [`to_value`] from any `Serialize` type, or by reading text
/// with [`from_str`](crate::from_str). Compare it directly with Rust
/// primitives and strings, index it with keys and positions, and print it
/// with `{}` (compact) or `{:#}` (indented).
///
/// Values are `Eq` and `Hash`: numbers compare by kind and value (see
/// [`Number`]) and objects by their entries, whatever their order.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let value: Value = wexel_json::from_str(r#"{"id": 7, "ok": true}"#).unwrap();
/// assert_eq!(value, json!({"ok": true, "id": 7}));
/// assert_eq!(value["id"], 7);
/// assert!(value["ok"] == true);
/// assert_eq!(format!("{}", value), r#"{"id":7,"ok":true}"#);
/// ```
///
/// The payload of a variant moves out of a value by pattern, as out of any
/// enum:
///
/// ```
/// use wexel_json::{json, Value};
///
/// let Value::Object(mut map) = json!({"tags": ["a", "b"]}) else { unreachable!() };
/// let tags = match map.remove("tags") {
///     Some(Value::Array(tags)) => tags,
///     _ => Vec::new(),
/// };
/// assert_eq!(tags, [json!("a"), json!("b")]);
/// ```
///
/// # Deep values
///
/// A value of any depth is cloned, compared, hashed, printed with `{}` and
/// `{:#}` and shown with `{:?}` and `{:#?}` without recursion (hashing looks
/// 128 levels deep), on an ordinary thread's stack. Dropping one does
/// recurse, once per level: the 127 levels the readers accept by default
/// are no concern, but a value nested far deeper (read with
/// [`disable_recursion_limit`](crate::Deserializer::disable_recursion_limit)
/// or built by hand) needs a stack about as large as reading it did, or to
/// be dropped with [`drop_deep`], which needs no more than an ordinary
/// stack. Serializing, [`to_string`](crate::to_string) and
/// [`to_writer`](crate::to_writer) included, recurses once per level as
/// well; `value.to_string()` (its `Display`) writes the same text without.
// Clone, PartialEq, Hash, Debug and Display are written out in `deep.rs`
// to work without recursion (Hash to a bounded depth). There is no `Drop`,
// so that payloads move out by pattern; `drop_deep` is the deep drop. The
// hand-written equality is the structural one a derive would give (objects
// by their own equality), and the hash agrees with it.
#[derive(Default, Eq)]
pub enum Value {
    /// `null`
    ///
    /// ```
    /// assert_eq!(wexel_json::json!(null), wexel_json::Value::Null);
    /// ```
    #[default]
    Null,
    /// `true` or `false`
    ///
    /// ```
    /// assert_eq!(wexel_json::json!(true), wexel_json::Value::Bool(true));
    /// ```
    Bool(bool),
    /// A number.
    ///
    /// ```
    /// use wexel_json::{json, Number, Value};
    ///
    /// assert_eq!(json!(-3), Value::Number(Number::from(-3)));
    /// ```
    Number(Number),
    /// A string.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// assert_eq!(json!("hi"), Value::String("hi".to_owned()));
    /// ```
    String(String),
    /// An array.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// assert_eq!(json!([1, null]), Value::Array(vec![json!(1), Value::Null]));
    /// ```
    Array(Vec<Value>),
    /// An object.
    ///
    /// ```
    /// use wexel_json::{json, Map, Value};
    ///
    /// let mut map = Map::new();
    /// map.insert("a".to_owned(), json!(1));
    /// assert_eq!(json!({"a": 1}), Value::Object(map));
    /// ```
    Object(Map<String, Value>),
}

impl Value {
    /// The element or entry under `index`: a key (`&str`, `String`) for an
    /// object or a position (`usize`) for an array. `None` when the value
    /// has no such element or is of another kind.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"list": [10, 20]});
    /// assert_eq!(value.get("list").and_then(|list| list.get(1)), Some(&json!(20)));
    /// assert_eq!(value.get("nope"), None);
    /// assert_eq!(value.get(0), None);
    /// ```
    #[inline]
    pub fn get<I: Index>(&self, index: I) -> Option<&Value> {
        index.index_into(self)
    }

    /// The element or entry under `index`, mutable; `None` as for
    /// [`get`](Value::get). Nothing is inserted.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"list": [10, 20]});
    /// *value.get_mut("list").unwrap().get_mut(0).unwrap() = json!(11);
    /// assert_eq!(value, json!({"list": [11, 20]}));
    /// assert!(value.get_mut("other").is_none());
    /// ```
    #[inline]
    pub fn get_mut<I: Index>(&mut self, index: I) -> Option<&mut Value> {
        index.index_into_mut(self)
    }

    /// Whether the value is an object.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!({}).is_object());
    /// assert!(!json!([]).is_object());
    /// ```
    #[inline]
    pub fn is_object(&self) -> bool {
        matches!(self, Value::Object(_))
    }

    /// The entries, if the value is an object.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!({"a": 1}).as_object().map(|m| m.len()), Some(1));
    /// assert!(json!(1).as_object().is_none());
    /// ```
    #[inline]
    pub fn as_object(&self) -> Option<&Map<String, Value>> {
        match self {
            Value::Object(map) => Some(map),
            _ => None,
        }
    }

    /// The entries, mutable, if the value is an object.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1});
    /// value.as_object_mut().unwrap().insert("b".to_owned(), json!(2));
    /// assert_eq!(value, json!({"a": 1, "b": 2}));
    /// ```
    #[inline]
    pub fn as_object_mut(&mut self) -> Option<&mut Map<String, Value>> {
        match self {
            Value::Object(map) => Some(map),
            _ => None,
        }
    }

    /// Whether the value is an array.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!([1]).is_array());
    /// assert!(!json!({}).is_array());
    /// ```
    #[inline]
    pub fn is_array(&self) -> bool {
        matches!(self, Value::Array(_))
    }

    /// The elements, if the value is an array.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!([1, 2]).as_array().map(Vec::len), Some(2));
    /// assert!(json!("[]").as_array().is_none());
    /// ```
    #[inline]
    pub fn as_array(&self) -> Option<&Vec<Value>> {
        match self {
            Value::Array(list) => Some(list),
            _ => None,
        }
    }

    /// The elements, mutable, if the value is an array.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!([1]);
    /// value.as_array_mut().unwrap().push(json!(2));
    /// assert_eq!(value, json!([1, 2]));
    /// ```
    #[inline]
    pub fn as_array_mut(&mut self) -> Option<&mut Vec<Value>> {
        match self {
            Value::Array(list) => Some(list),
            _ => None,
        }
    }

    /// Whether the value is a string.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!("a").is_string());
    /// assert!(!json!(['a']).is_string());
    /// ```
    #[inline]
    pub fn is_string(&self) -> bool {
        matches!(self, Value::String(_))
    }

    /// The string, if the value is one.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!("a").as_str(), Some("a"));
    /// assert_eq!(json!(1).as_str(), None);
    /// ```
    #[inline]
    pub fn as_str(&self) -> Option<&str> {
        match self {
            Value::String(text) => Some(text),
            _ => None,
        }
    }

    /// Whether the value is a number.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!(1.5).is_number());
    /// assert!(!json!("1.5").is_number());
    /// ```
    #[inline]
    pub fn is_number(&self) -> bool {
        matches!(self, Value::Number(_))
    }

    /// The number, if the value is one.
    ///
    /// ```
    /// use wexel_json::{json, Number};
    ///
    /// assert_eq!(json!(3).as_number(), Some(&Number::from(3)));
    /// assert_eq!(json!(null).as_number(), None);
    /// ```
    #[inline]
    pub fn as_number(&self) -> Option<&Number> {
        match self {
            Value::Number(number) => Some(number),
            _ => None,
        }
    }

    /// Whether the value is an integer that fits in `i64`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!(-1).is_i64());
    /// assert!(!json!(u64::MAX).is_i64());
    /// assert!(!json!(1.0).is_i64());
    /// ```
    #[inline]
    pub fn is_i64(&self) -> bool {
        self.as_number().is_some_and(Number::is_i64)
    }

    /// Whether the value is a non-negative integer.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!(u64::MAX).is_u64());
    /// assert!(!json!(-1).is_u64());
    /// ```
    #[inline]
    pub fn is_u64(&self) -> bool {
        self.as_number().is_some_and(Number::is_u64)
    }

    /// Whether the value is a number held as a float.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!(1.0).is_f64());
    /// assert!(!json!(1).is_f64());
    /// ```
    #[inline]
    pub fn is_f64(&self) -> bool {
        self.as_number().is_some_and(Number::is_f64)
    }

    /// The number as `i64`, if the value is an integer in range.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!(i64::MIN).as_i64(), Some(i64::MIN));
    /// assert_eq!(json!(2.5).as_i64(), None);
    /// ```
    #[inline]
    pub fn as_i64(&self) -> Option<i64> {
        self.as_number().and_then(Number::as_i64)
    }

    /// The number as `u64`, if the value is a non-negative integer.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!(u64::MAX).as_u64(), Some(u64::MAX));
    /// assert_eq!(json!(-1).as_u64(), None);
    /// ```
    #[inline]
    pub fn as_u64(&self) -> Option<u64> {
        self.as_number().and_then(Number::as_u64)
    }

    /// The number as `f64`, if the value is a number (integers converted).
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!(2.5).as_f64(), Some(2.5));
    /// assert_eq!(json!(2).as_f64(), Some(2.0));
    /// assert_eq!(json!("2").as_f64(), None);
    /// ```
    #[inline]
    pub fn as_f64(&self) -> Option<f64> {
        self.as_number().and_then(Number::as_f64)
    }

    /// Whether the value is `true` or `false`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!(false).is_boolean());
    /// assert!(!json!(0).is_boolean());
    /// ```
    #[inline]
    pub fn is_boolean(&self) -> bool {
        matches!(self, Value::Bool(_))
    }

    /// The boolean, if the value is one.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!(true).as_bool(), Some(true));
    /// assert_eq!(json!("true").as_bool(), None);
    /// ```
    #[inline]
    pub fn as_bool(&self) -> Option<bool> {
        match self {
            Value::Bool(b) => Some(*b),
            _ => None,
        }
    }

    /// Whether the value is `null`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert!(json!(null).is_null());
    /// assert!(!json!(false).is_null());
    /// ```
    #[inline]
    pub fn is_null(&self) -> bool {
        matches!(self, Value::Null)
    }

    /// `Some(())` if the value is `null`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// assert_eq!(json!(null).as_null(), Some(()));
    /// assert_eq!(json!(0).as_null(), None);
    /// ```
    #[inline]
    pub fn as_null(&self) -> Option<()> {
        match self {
            Value::Null => Some(()),
            _ => None,
        }
    }

    /// The value that a JSON Pointer (RFC 6901) names, or `None` when there
    /// is none.
    ///
    /// The pointer is empty (the whole value) or a sequence of `/`-prefixed
    /// reference tokens, in which `~1` stands for `/` and `~0` for `~`. A
    /// token selects an object entry by key or an array element by its
    /// decimal position (no sign, no leading zeros). A `~` followed by
    /// anything else makes the pointer invalid, and so `None`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a/b": {"m~n": [0, {"": "deep"}]}});
    /// assert_eq!(value.pointer(""), Some(&value));
    /// assert_eq!(value.pointer("/a~1b/m~0n/1/"), Some(&json!("deep")));
    /// assert_eq!(value.pointer("/a~1b/m~0n/01"), None);
    /// assert_eq!(value.pointer("a~1b"), None);
    /// ```
    pub fn pointer(&self, pointer: &str) -> Option<&Value> {
        if pointer.is_empty() {
            return Some(self);
        }
        let tokens = pointer.strip_prefix('/')?;
        let mut target = self;
        for token in tokens.split('/') {
            let token = unescape_token(token)?;
            target = match target {
                Value::Object(map) => map.get(&*token)?,
                Value::Array(list) => list.get(array_position(&token)?)?,
                _ => return None,
            };
        }
        Some(target)
    }

    /// The value that a JSON Pointer names, mutable; `None` as for
    /// [`pointer`](Value::pointer). Nothing is inserted.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"list": [{"n": 1}]});
    /// *value.pointer_mut("/list/0/n").unwrap() = json!(2);
    /// assert_eq!(value, json!({"list": [{"n": 2}]}));
    /// assert!(value.pointer_mut("/list/1").is_none());
    /// ```
    pub fn pointer_mut(&mut self, pointer: &str) -> Option<&mut Value> {
        if pointer.is_empty() {
            return Some(self);
        }
        let tokens = pointer.strip_prefix('/')?;
        let mut target = self;
        for token in tokens.split('/') {
            let token = unescape_token(token)?;
            target = match target {
                Value::Object(map) => map.get_mut(&*token)?,
                Value::Array(list) => list.get_mut(array_position(&token)?)?,
                _ => return None,
            };
        }
        Some(target)
    }

    /// Replaces the value with `null` and returns what it was.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": [1]});
    /// assert_eq!(value["a"].take(), json!([1]));
    /// assert_eq!(value, json!({"a": null}));
    /// ```
    #[inline]
    pub fn take(&mut self) -> Value {
        std::mem::take(self)
    }
}

// A pointer's reference token with `~1` and `~0` decoded; `None` for a `~`
// that starts neither.
fn unescape_token(token: &str) -> Option<Cow<'_, str>> {
    if !token.contains('~') {
        return Some(Cow::Borrowed(token));
    }
    let mut decoded = String::with_capacity(token.len());
    let mut chars = token.chars();
    while let Some(c) = chars.next() {
        if c == '~' {
            match chars.next() {
                Some('0') => decoded.push('~'),
                Some('1') => decoded.push('/'),
                _ => return None,
            }
        } else {
            decoded.push(c);
        }
    }
    Some(Cow::Owned(decoded))
}

// An array position as a pointer writes it: `0`, or digits without a
// leading zero.
fn array_position(token: &str) -> Option<usize> {
    let digits = token.as_bytes();
    if digits.is_empty()
        || !digits.iter().all(u8::is_ascii_digit)
        || (digits.len() > 1 && digits[0] == b'0')
    {
        return None;
    }
    token.parse().ok()
}

// The kind of a value as messages name it.
pub(crate) fn kind(value: &Value) -> &'static str {
    match value {
        Value::Null => "null",
        Value::Bool(_) => "boolean",
        Value::Number(_) => "number",
        Value::String(_) => "string",
        Value::Array(_) => "array",
        Value::Object(_) => "object",
    }
}

impl fmt::Debug for Value {
    /// The variant around its content, numbers and nested values in their
    /// own debug form; `{:#?}` spreads arrays and objects over lines,
    /// indented four spaces a level. Values of any depth are shown without
    /// recursion.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": [1, "x", null]});
    /// assert_eq!(
    ///     format!("{:?}", value),
    ///     r#"Object {"a": Array [Number(1), String("x"), Null]}"#
    /// );
    /// ```
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        deep::debug_value(self, f)
    }
}

impl fmt::Display for Value {
    /// The value as compact JSON text, the same text as
    /// [`to_string`](crate::to_string); with `{:#}`, indented text as
    /// [`to_string_pretty`](crate::to_string_pretty) writes it.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": [1, "x"]});
    /// assert_eq!(format!("{}", value), r#"{"a":[1,"x"]}"#);
    /// assert_eq!(format!("{:#}", value), "{\n  \"a\": [\n    1,\n    \"x\"\n  ]\n}");
    /// ```
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let mut text = Vec::new();
        let written = if f.alternate() {
            deep::write_value(&mut text, &mut crate::ser::PrettyFormatter::new(), self)
        } else {
            deep::write_value(&mut text, &mut crate::ser::CompactFormatter, self)
        };
        match (written, std::str::from_utf8(&text)) {
            (Ok(()), Ok(text)) => f.write_str(text),
            _ => Err(fmt::Error),
        }
    }
}

impl FromStr for Value {
    type Err = crate::Error;

    /// Reads JSON text, as [`from_str`](crate::from_str) does.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let value: Value = r#"{"a": [true]}"#.parse().unwrap();
    /// assert_eq!(value, json!({"a": [true]}));
    /// assert!("{".parse::<Value>().is_err());
    /// ```
    fn from_str(text: &str) -> Result<Value, crate::Error> {
        crate::from_str(text)
    }
}
