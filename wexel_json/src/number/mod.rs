//! Numbers: exact decimal-to-binary reading and shortest binary-to-decimal
//! writing of floats, and integer digits.

pub(crate) mod big;
pub(crate) mod digits;
pub(crate) mod parse;
pub(crate) mod pow5;
pub(crate) mod shortest;
mod value;

pub(crate) use value::N;
pub use value::Number;
