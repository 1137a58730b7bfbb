//! Support items for derived implementations. Not a public API: only the
//! code written by the derive macros names these items, and they may change
//! at any time.
//!
//! Every item comes from `core` or `alloc`, never `std`, so that derived code
//! builds in a `#![no_std]` crate. The allocating ones (and the buffering that
//! untagged, internally and adjacently tagged enums and flattened fields
//! deserialize through) exist with the `alloc` feature.

pub mod de;
pub mod ser;

pub use core::clone::Clone;
pub use core::compile_error;
pub use core::concat;
pub use core::convert::{From, Into, TryFrom};
pub use core::default::Default;
pub use core::fmt::{self, Formatter};
pub use core::marker::PhantomData;
pub use core::option::Option::{self, None, Some};
pub use core::ptr;
pub use core::result::Result::{self, Err, Ok};

#[cfg(feature = "alloc")]
pub use alloc::boxed::Box;
#[cfg(feature = "alloc")]
pub use alloc::string::{String, ToString};
#[cfg(feature = "alloc")]
pub use alloc::vec::Vec;

/// Text of a byte identifier, for error messages about unknown names.
#[cfg(feature = "alloc")]
pub fn from_utf8_lossy(bytes: &[u8]) -> impl core::ops::Deref<Target = str> + '_ {
    alloc::string::String::from_utf8_lossy(bytes)
}

/// Text of a byte identifier, for error messages about unknown names:
/// without an allocator, bytes that are not UTF-8 read as one replacement
/// character.
#[cfg(not(feature = "alloc"))]
pub fn from_utf8_lossy(bytes: &[u8]) -> impl core::ops::Deref<Target = str> + '_ {
    core::str::from_utf8(bytes).unwrap_or("\u{fffd}")
}
