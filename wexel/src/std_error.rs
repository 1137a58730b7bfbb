//! The supertrait of [`de::Error`](crate::de::Error) and
//! [`ser::Error`](crate::ser::Error).
//!
//! With the `std` feature it is `std::error::Error` itself. Without it, it is
//! a trait of this crate with the same name and shape, so that a format crate
//! writes `impl wexel::de::StdError for MyError {}` once and builds either
//! way.

#[cfg(feature = "std")]
pub use std::error::Error as StdError;

#[cfg(not(feature = "std"))]
use core::fmt::{Debug, Display};

/// An error that can describe itself, the stand-in for `std::error::Error`
/// without the `std` feature.
#[cfg(not(feature = "std"))]
pub trait StdError: Debug + Display {
    /// The lower-level error that caused this one, if any.
    fn source(&self) -> Option<&(dyn StdError + 'static)> {
        None
    }
}
