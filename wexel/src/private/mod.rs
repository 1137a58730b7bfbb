//! Support items for derived implementations. Not a public API: only the
//! code written by the derive macros names these items, and they may change
//! at any time.

pub mod de;
pub mod ser;

pub use std::clone::Clone;
pub use std::convert::{From, Into, TryFrom};
pub use std::default::Default;
pub use std::fmt::{self, Formatter};
pub use std::marker::PhantomData;
pub use std::option::Option::{self, None, Some};
pub use std::ptr;
pub use std::result::Result::{self, Err, Ok};
pub use std::string::{String, ToString};
pub use std::vec::Vec;

/// Text of a byte identifier, for error messages about unknown names.
pub fn from_utf8_lossy(bytes: &[u8]) -> std::borrow::Cow<'_, str> {
    String::from_utf8_lossy(bytes)
}
