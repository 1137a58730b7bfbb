//! # wexel_json
//!
//! JSON for the `wexel` framework: text in and out of any type that
//! implements `Serialize` / `Deserialize`, and an in-memory [`Value`].
//!
//! ```
//! use wexel_json::Value;
//!
//! let value: Value = wexel_json::from_str(r#"{"name": "wexel", "tags": [1, 2.5, null]}"#).unwrap();
//! assert_eq!(value["name"].as_str(), Some("wexel"));
//! assert_eq!(value["tags"][1].as_f64(), Some(2.5));
//! assert_eq!(wexel_json::to_string(&value).unwrap(), r#"{"name":"wexel","tags":[1,2.5,null]}"#);
//! ```
//!
//! Input must be strict RFC 8259 JSON: no comments, no trailing commas, only
//! the standard escapes, surrogate pairs paired, no raw control characters
//! in strings. Integers that fit are read exactly as `u64` or `i64`; other
//! numbers are read as the correctly rounded float. Every malformed input is
//! reported as an [`Error`] with its line and column.

#![forbid(unsafe_code)]
#![warn(missing_docs)]

pub mod de;
pub mod error;
pub mod ser;
pub mod value;

pub use crate::de::{from_reader, from_slice, from_str, Deserializer};
pub use crate::error::{Error, Result};
pub use crate::ser::{
    to_string, to_string_pretty, to_vec, to_vec_pretty, to_writer, to_writer_pretty, Serializer,
};
pub use crate::value::{from_value, to_value, Map, Number, Value};
