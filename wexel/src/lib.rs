//! # wexel
//!
//! A framework for serializing and deserializing Rust data structures
//! generically. Data structures implement [`Serialize`] and [`Deserialize`]
//! (usually through `#[derive]`, with the `derive` feature); data formats
//! implement [`Serializer`] and [`Deserializer`]. Both sides meet in one data
//! model of 29 kinds of value: booleans, integers, floats, characters,
//! strings, bytes, options, unit, unit/newtype/tuple structs, the four kinds
//! of enum variant, sequences, tuples, maps and structs.
//!
//! ## Deriving
//!
//! With the `derive` feature, `#[derive(Serialize, Deserialize)]` writes both
//! impls, and `#[wexel(...)]` attributes adjust them; the [`attributes`] module
//! describes each one. A format crate such as `wexel_json` then turns the type
//! into text and back:
//!
//! ```
//! # #[cfg(feature = "derive")]
//! # fn main() {
//! use wexel::{Deserialize, Serialize};
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(rename_all = "camelCase")]
//! struct Reading {
//!     sensor_id: u32,
//!     value: f64,
//!     #[wexel(skip_serializing_if = "Option::is_none")]
//!     note: Option<String>,
//! }
//!
//! let reading = Reading {
//!     sensor_id: 7,
//!     value: 21.5,
//!     note: None,
//! };
//! let json = wexel_json::to_string(&reading).unwrap();
//! assert_eq!(json, r#"{"sensorId":7,"value":21.5}"#);
//!
//! let back: Reading = wexel_json::from_str(&json).unwrap();
//! assert_eq!(back, reading);
//! # }
//! # #[cfg(not(feature = "derive"))]
//! # fn main() {}
//! ```
//!
//! ## Implementing by hand
//!
//! Without the derive, an impl drives the [`Serializer`] through the data
//! model directly:
//!
//! ```
//! use wexel::ser::{Serialize, SerializeStruct, Serializer};
//!
//! struct Point {
//!     x: i32,
//!     y: i32,
//! }
//!
//! impl Serialize for Point {
//!     fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
//!         let mut state = serializer.serialize_struct("Point", 2)?;
//!         state.serialize_field("x", &self.x)?;
//!         state.serialize_field("y", &self.y)?;
//!         state.end()
//!     }
//! }
//!
//! assert_eq!(
//!     wexel_json::to_string(&Point { x: 1, y: -2 }).unwrap(),
//!     r#"{"x":1,"y":-2}"#
//! );
//! ```
//!
//! ## Features
//!
//! - `derive`: re-exports the `Serialize` and `Deserialize` derive macros
//!   from `wexel_derive`, and documents their attributes in [`attributes`].

#![cfg_attr(docsrs, feature(doc_cfg))]
#![forbid(unsafe_code)]
#![warn(missing_docs)]

#[macro_use]
mod macros;

pub mod de;
pub mod ser;

#[doc(hidden)]
#[path = "private/mod.rs"]
pub mod __private;

#[doc(inline)]
pub use crate::de::{Deserialize, Deserializer};
#[doc(inline)]
pub use crate::ser::{Serialize, Serializer};

#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
pub mod attributes;

/// Derive macros for [`Serialize`](trait@Serialize) and
/// [`Deserialize`](trait@Deserialize), steered by the `#[wexel(...)]`
/// attributes described in [`attributes`].
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
pub use wexel_derive::{Deserialize, Serialize};

// The README's Rust example, compiled and run with the doc tests.
#[cfg(all(doctest, feature = "derive"))]
#[doc = include_str!("../../README.md")]
struct ReadmeExample;
