//! # wexel_test
//!
//! Checks `Serialize` and `Deserialize` implementations against the exact
//! sequence of data-model events ([`Token`]s) they produce or accept. The
//! tokens say what an impl does independently of any data format: which
//! `Serializer` method it calls with which name and length, and in which
//! order the values come.
//!
//! ```
//! use wexel_test::{assert_tokens, Token};
//!
//! assert_tokens(&Some(5u8), &[Token::Some, Token::U8(5)]);
//! assert_tokens(
//!     &vec![(1u8, 'a')],
//!     &[
//!         Token::Seq { len: Some(1) },
//!         Token::Tuple { len: 2 },
//!         Token::U8(1),
//!         Token::Char('a'),
//!         Token::TupleEnd,
//!         Token::SeqEnd,
//!     ],
//! );
//! ```
//!
//! An impl written by hand, or derived with `#[derive(Serialize)]` and the
//! `#[wexel(...)]` attributes, is checked the same way; a struct's fields
//! appear as key and value tokens between [`Token::Struct`] and
//! [`Token::StructEnd`]:
//!
//! ```
//! use wexel::ser::{Serialize, SerializeStruct, Serializer};
//! use wexel_test::{assert_de_tokens_error, assert_ser_tokens, Token};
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
//! assert_ser_tokens(
//!     &Point { x: 1, y: -2 },
//!     &[
//!         Token::Struct {
//!             name: "Point",
//!             len: 2,
//!         },
//!         Token::Str("x"),
//!         Token::I32(1),
//!         Token::Str("y"),
//!         Token::I32(-2),
//!         Token::StructEnd,
//!     ],
//! );
//!
//! // What a deserializer is expected to say when the input does not fit.
//! assert_de_tokens_error::<u8>(
//!     &[Token::Str("five")],
//!     "invalid type: string \"five\", expected u8",
//! );
//! ```
//!
//! Failed assertions panic with the expected and the actual tokens side by
//! side and the position of the first difference.
//!
//! The assertions serialize and deserialize as a human-readable format does.
//! For types whose form depends on `is_human_readable`, [`Configure`] wraps a
//! value so that it, and everything inside it, sees a compact format instead
//! (`assert_tokens(&value.compact(), ...)`), or explicitly a readable one.

#![forbid(unsafe_code)]
#![warn(missing_docs)]

use std::fmt::{Debug, Write as _};

use wexel::{Deserialize, Serialize};

mod configure;
mod de;
mod error;
mod ser;
mod token;

pub use crate::configure::{Compact, Configure, Readable};
pub use crate::error::Error;
pub use crate::token::Token;

/// Asserts that `value` serializes to `tokens` and that `tokens` deserialize
/// to a value equal to `value`.
#[track_caller]
pub fn assert_tokens<'de, T>(value: &T, tokens: &'de [Token])
where
    T: Serialize + Deserialize<'de> + PartialEq + Debug,
{
    assert_ser_tokens(value, tokens);
    assert_de_tokens(value, tokens);
}

/// Asserts that `value` serializes to exactly `tokens`.
#[track_caller]
pub fn assert_ser_tokens<T>(value: &T, tokens: &[Token])
where
    T: ?Sized + Serialize,
{
    let mut serializer = ser::Serializer::new(tokens, true);
    if let Err(error) = value.serialize(&mut serializer) {
        panic!(
            "value failed to serialize: {}\n{}",
            error,
            describe(tokens, &serializer.actual)
        );
    }
    if let Some(report) = difference(tokens, &serializer.actual) {
        panic!("{}", report);
    }
}

/// Asserts that serializing `value` fails with the message `error`, after
/// producing exactly `tokens`.
#[track_caller]
pub fn assert_ser_tokens_error<T>(value: &T, tokens: &[Token], error: &str)
where
    T: ?Sized + Serialize,
{
    let mut serializer = ser::Serializer::new(tokens, true);
    match value.serialize(&mut serializer) {
        Ok(()) => panic!(
            "value serialized successfully, expected the error {:?}\n{}",
            error,
            describe(tokens, &serializer.actual)
        ),
        Err(actual) => {
            if actual.to_string() != error {
                panic!(
                    "serialization failed with a different error\n  expected error: {:?}\n  actual error:   {:?}",
                    error,
                    actual.to_string()
                );
            }
        }
    }
    if let Some(report) = difference(tokens, &serializer.actual) {
        panic!("{}", report);
    }
}

/// Asserts that `tokens` deserialize to a value equal to `value`, using up
/// every token.
#[track_caller]
pub fn assert_de_tokens<'de, T>(value: &T, tokens: &'de [Token])
where
    T: Deserialize<'de> + PartialEq + Debug,
{
    let mut deserializer = de::Deserializer::new(tokens, true);
    let actual = match T::deserialize(&mut deserializer) {
        Ok(actual) => actual,
        Err(error) => panic!(
            "tokens failed to deserialize: {}\n  tokens: {}\n  unread from position {}",
            error,
            list(tokens),
            tokens.len() - deserializer.remaining()
        ),
    };
    if actual != *value {
        panic!(
            "tokens deserialized to a different value\n  expected value: {:?}\n  actual value:   {:?}\n  tokens: {}",
            value,
            actual,
            list(tokens)
        );
    }
    let remaining = deserializer.remaining();
    if remaining > 0 {
        panic!(
            "{} remaining tokens after deserializing {:?}: {}",
            remaining,
            actual,
            list(&tokens[tokens.len() - remaining..])
        );
    }
}

/// Asserts that deserializing a `T` from `tokens` fails with the message
/// `error`.
#[track_caller]
pub fn assert_de_tokens_error<'de, T>(tokens: &'de [Token], error: &str)
where
    T: Deserialize<'de> + Debug,
{
    let mut deserializer = de::Deserializer::new(tokens, true);
    match T::deserialize(&mut deserializer) {
        Ok(value) => panic!(
            "tokens deserialized to {:?}, expected the error {:?}\n  tokens: {}",
            value,
            error,
            list(tokens)
        ),
        Err(actual) => {
            if actual.to_string() != error {
                panic!(
                    "deserialization failed with a different error\n  expected error: {:?}\n  actual error:   {:?}\n  tokens: {}",
                    error,
                    actual.to_string(),
                    list(tokens)
                );
            }
        }
    }
}

fn list(tokens: &[Token]) -> String {
    let mut text = String::from("[");
    for (index, token) in tokens.iter().enumerate() {
        if index > 0 {
            text.push_str(", ");
        }
        let _ = write!(text, "{}", token);
    }
    text.push(']');
    text
}

fn list_actual(tokens: &[ser::Actual]) -> String {
    let mut text = String::from("[");
    for (index, token) in tokens.iter().enumerate() {
        if index > 0 {
            text.push_str(", ");
        }
        let _ = write!(text, "{}", token);
    }
    text.push(']');
    text
}

fn describe(expected: &[Token], actual: &[ser::Actual]) -> String {
    format!(
        "  expected tokens: {}\n  actual tokens:   {}",
        list(expected),
        list_actual(actual)
    )
}

// The report of the first difference between expected and serialized
// tokens, or `None` when they agree.
fn difference(expected: &[Token], actual: &[ser::Actual]) -> Option<String> {
    let position = expected.iter().zip(actual).position(|(e, a)| !a.matches(e));
    let headline = match position {
        Some(index) => format!(
            "serialized tokens differ at position {}: expected {}, serialized {}",
            index, expected[index], actual[index]
        ),
        None if expected.len() == actual.len() => return None,
        None if actual.len() < expected.len() => format!(
            "serialization ended after {} tokens, expected {} more starting with {}",
            actual.len(),
            expected.len() - actual.len(),
            expected[actual.len()]
        ),
        None => format!(
            "serialization produced {} extra tokens starting with {}",
            actual.len() - expected.len(),
            actual[expected.len()]
        ),
    };
    Some(format!("{}\n{}", headline, describe(expected, actual)))
}
