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
//! - `std` (on by default, implies `alloc`): the impls for the standard
//!   library's own types: `HashMap` and `HashSet`, `Path` and `PathBuf`,
//!   `OsStr` and `OsString`, the network addresses, `Mutex` and `RwLock`,
//!   `SystemTime`. The error traits' supertrait [`de::StdError`] is then
//!   `std::error::Error`.
//! - `alloc`: the impls for the allocating types of `alloc`: `String`, `Vec`,
//!   `Box`, `Rc`, `Arc`, `Cow`, `BTreeMap`, `BTreeSet`, `VecDeque`,
//!   `LinkedList`, `BinaryHeap`, `CString`; and the buffering through which
//!   derived code deserializes untagged, internally and adjacently tagged
//!   enums and flattened fields.
//! - `derive`: re-exports the `Serialize` and `Deserialize` derive macros
//!   from `wexel_derive`, and documents their attributes in [`attributes`].
//!
//! ### Without the standard library
//!
//! With `default-features = false` the crate is `#![no_std]` and links
//! nothing but `core`, and with `alloc` also the `alloc` crate:
//!
//! ```toml
//! [dependencies]
//! wexel = { version = "0.1", default-features = false, features = ["alloc", "derive"] }
//! ```
//!
//! Derived code names only items of `core` and `alloc`, so a `#![no_std]`
//! crate with `extern crate alloc` derives every representation, borrowing
//! and `flatten` included:
//!
//! ```
//! # #[cfg(feature = "derive")]
//! # fn main() {
//! extern crate alloc;
//!
//! use alloc::borrow::Cow;
//! use alloc::collections::BTreeMap;
//! use alloc::string::String;
//! use alloc::vec::Vec;
//! use wexel::{Deserialize, Serialize};
//!
//! #[derive(Serialize, Deserialize)]
//! #[wexel(tag = "kind")]
//! enum Event<'a> {
//!     Started { at: u64 },
//!     Note {
//!         #[wexel(borrow)]
//!         text: Cow<'a, str>,
//!         tags: Vec<String>,
//!         #[wexel(flatten)]
//!         extra: BTreeMap<String, u32>,
//!     },
//! }
//! # }
//! # #[cfg(not(feature = "derive"))]
//! # fn main() {}
//! ```
//!
//! Without `alloc` there is no `String` and nothing to buffer input in. What
//! remains: every trait of the data model; the impls for the primitives,
//! `&str`, `&[u8]`, arrays, tuples, `Option`, `Result`, `PhantomData`, `Cell`,
//! `RefCell`, the `NonZero` integers, `Wrapping`, `Saturating`, `Reverse`,
//! `Duration`, the ranges and `Bound`, the atomics; and from the derive,
//! both traits for structs and externally tagged enums, and `Serialize` for
//! every representation and for `flatten`. Deriving `Deserialize` for an
//! untagged, internally or adjacently tagged enum, an enum with an untagged
//! variant, or a struct with a flattened field needs buffering items that do
//! not exist then: the compiler reports one error at the derive, saying that
//! deserializing the type needs the `alloc` feature and why.
//! Also missing without `alloc`: an internally tagged newtype variant or a
//! flattened field holding an enum's tuple or struct variant fails to
//! serialize (its fields would be buffered); [`Serializer::collect_str`] has
//! no default; [`de::Visitor`] has no `visit_string` and `visit_byte_buf`;
//! and the errors of [`de::value`] keep no message.
//!
//! A format crate's error implements [`de::StdError`] in place of naming
//! `std::error::Error`, and so builds with and without `std`:
//!
//! ```
//! use core::fmt;
//!
//! #[derive(Debug)]
//! struct Error(&'static str);
//!
//! impl fmt::Display for Error {
//!     fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
//!         formatter.write_str(self.0)
//!     }
//! }
//!
//! // With `std`, this is `impl std::error::Error for Error {}`.
//! impl wexel::de::StdError for Error {}
//!
//! impl wexel::de::Error for Error {
//!     fn custom<T: fmt::Display>(_: T) -> Self {
//!         Error("invalid input")
//!     }
//! }
//! ```

#![no_std]
#![cfg_attr(docsrs, feature(doc_cfg))]
#![forbid(unsafe_code)]
#![warn(missing_docs)]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(any(feature = "std", test))]
extern crate std;

#[macro_use]
mod macros;

mod format;
mod std_error;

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
