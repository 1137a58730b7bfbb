//! Numbers: exact decimal-to-binary reading and shortest binary-to-decimal
//! writing of floats, and integer digits.

pub(crate) mod big;
pub(crate) mod digits;
pub(crate) mod parse;
pub(crate) mod pow5;
pub(crate) mod shortest;
#[cfg(test)]
pub(crate) mod test_rng;
mod value;

pub use value::Number;
pub(crate) use value::N;
