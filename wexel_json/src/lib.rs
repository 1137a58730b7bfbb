//! # wexel_json
//!
//! JSON for the `wexel` framework: text in and out of any type that
//! implements `Serialize` / `Deserialize`, and an in-memory [`Value`].
//!
//! ## Typed data
//!
//! [`to_string`] writes compact JSON and [`to_string_pretty`] indented JSON;
//! [`from_str`] reads text into any type that implements `Deserialize`,
//! including the types that `#[derive(Deserialize)]` gives (see the
//! attribute reference in `wexel`'s `attributes` module).
//!
//! ```
//! use std::collections::BTreeMap;
//!
//! let mut scores = BTreeMap::new();
//! scores.insert("ada", vec![3, 5]);
//! scores.insert("bob", vec![]);
//!
//! assert_eq!(
//!     wexel_json::to_string(&scores).unwrap(),
//!     r#"{"ada":[3,5],"bob":[]}"#
//! );
//! assert_eq!(
//!     wexel_json::to_string_pretty(&scores).unwrap(),
//!     "{\n  \"ada\": [\n    3,\n    5\n  ],\n  \"bob\": []\n}"
//! );
//!
//! let back: BTreeMap<String, Vec<u32>> =
//!     wexel_json::from_str(r#"{"ada": [3, 5], "bob": []}"#).unwrap();
//! assert_eq!(back["ada"], [3, 5]);
//!
//! let pair: (String, Option<bool>) = wexel_json::from_str(r#"["on", null]"#).unwrap();
//! assert_eq!(pair, ("on".to_string(), None));
//! ```
//!
//! ## Untyped data
//!
//! ```
//! use wexel_json::Value;
//!
//! let value: Value =
//!     wexel_json::from_str(r#"{"name": "wexel", "tags": [1, 2.5, null]}"#).unwrap();
//! assert_eq!(value["name"].as_str(), Some("wexel"));
//! assert_eq!(value["tags"][1].as_f64(), Some(2.5));
//! assert_eq!(
//!     wexel_json::to_string(&value).unwrap(),
//!     r#"{"name":"wexel","tags":[1,2.5,null]}"#
//! );
//!
//! // A typed value through a `Value` and back.
//! let value = wexel_json::to_value(&vec![1u8, 2]).unwrap();
//! let list: Vec<u8> = wexel_json::from_value(value).unwrap();
//! assert_eq!(list, [1, 2]);
//! ```
//!
//! [`json!`] builds a [`Value`] from JSON syntax with Rust expressions
//! interpolated; values compare with Rust primitives and strings, index by
//! key or position (reading what is absent gives `null`), and answer JSON
//! Pointers:
//!
//! ```
//! use wexel_json::json;
//!
//! let id = 7;
//! let mut value = json!({"id": id, "tags": ["a", "b"], "owner": null});
//! assert_eq!(value["id"], 7);
//! assert_eq!(value.pointer("/tags/1"), Some(&json!("b")));
//! assert!(value["nothing"][3].is_null());
//! value["owner"]["name"] = json!("ada");
//! assert_eq!(value["owner"], json!({"name": "ada"}));
//! ```
//!
//! ## Object order
//!
//! Objects ([`Map`]) keep their keys sorted, so output is the same however
//! the object was built. With the cargo feature `preserve_order` they keep
//! insertion order instead: text read and written again comes out in its
//! own order. Equality and hashing ignore the order in both builds.
//!
//! ## Errors
//!
//! Input must be strict RFC 8259 JSON: no comments, no trailing commas, only
//! the standard escapes, surrogate pairs paired, no raw control characters
//! in strings. Integers that fit are read exactly as `u64` or `i64`; other
//! numbers are read as the correctly rounded float. Every malformed input is
//! reported as an [`Error`] with its line and column.
//!
//! ```
//! let error = wexel_json::from_str::<Vec<u8>>("[1,\n 2,]").unwrap_err();
//! assert_eq!((error.line(), error.column()), (2, 4));
//!
//! let error = wexel_json::from_str::<u8>("300").unwrap_err();
//! assert!(error.to_string().contains("300"));
//! ```

// The raw value's two casts from `str` are the only unsafe code; without the
// feature there is none.
#![cfg_attr(not(feature = "raw_value"), forbid(unsafe_code))]
#![cfg_attr(feature = "raw_value", deny(unsafe_code))]
#![cfg_attr(docsrs, feature(doc_cfg))]
#![warn(missing_docs)]

mod inner_path;
mod macros;

pub mod de;
pub mod error;
pub mod map;
mod number;
#[cfg(feature = "raw_value")]
mod raw;
mod read;
pub mod ser;
pub mod value;

pub use crate::de::{from_reader, from_slice, from_str, Deserializer, StreamDeserializer};
pub use crate::error::{Error, Result};
pub use crate::map::Map;
pub use crate::number::Number;
pub use crate::ser::{
    to_string, to_string_pretty, to_vec, to_vec_pretty, to_writer, to_writer_pretty, Serializer,
};
pub use crate::value::{from_value, to_value, Value};

// What `json!` expands to, reached through `$crate` so that the macro works
// without imports in the calling crate. Not public API.
#[doc(hidden)]
pub mod __private {
    pub use std::vec;
    pub use std::vec::Vec;

    use crate::Value;

    /// Converts an interpolated expression; a value that cannot be
    /// represented is a bug at the call site.
    #[track_caller]
    pub fn to_value_or_panic<T: ?Sized + wexel::Serialize>(value: &T) -> Value {
        match crate::to_value(value) {
            Ok(value) => value,
            Err(error) => panic!("json!: the value cannot be represented as JSON: {}", error),
        }
    }

    /// An object key given as any expression that converts into a string.
    #[inline]
    pub fn object_key<K: Into<String>>(key: K) -> String {
        key.into()
    }
}

#[cfg(feature = "raw_value")]
pub use crate::raw::{to_raw_value, RawValue};
