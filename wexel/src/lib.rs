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
//! ```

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
pub use wexel_derive::{Deserialize, Serialize};
