//! Why no variant of an untagged enum matched: each failed attempt's error,
//! kept until every attempt failed and then written under the enum's own
//! message.

use alloc::string::{String, ToString};
use alloc::vec::Vec;

use crate::de::Error;

/// The longest text of one attempt's error that the message repeats.
const REASON_LIMIT: usize = 300;

/// The errors of an untagged enum's failed attempts, by variant. Nothing is
/// allocated or formatted until an attempt fails, and nothing is formatted
/// until every attempt failed.
pub struct UntaggedReasons<E> {
    reasons: Vec<(&'static str, E)>,
}

impl<E: Error> Default for UntaggedReasons<E> {
    fn default() -> Self {
        Self::new()
    }
}

impl<E: Error> UntaggedReasons<E> {
    /// No attempt failed yet.
    #[inline]
    pub fn new() -> Self {
        UntaggedReasons {
            reasons: Vec::new(),
        }
    }

    /// The attempt at `variant` failed with `error`.
    #[cold]
    pub fn push(&mut self, variant: &'static str, error: E) {
        self.reasons.push((variant, error));
    }

    /// The error once every attempt failed: `headline`, then one line per
    /// attempt, `- Variant: why`. A reason spanning lines (a nested untagged
    /// enum's) is indented under its line; a long one is cut off with `…`.
    #[cold]
    pub fn error(self, headline: &'static str) -> E {
        let mut message = String::from(headline);
        for (variant, error) in self.reasons {
            message.push_str("\n- ");
            message.push_str(variant);
            message.push_str(": ");
            let text = error.to_string();
            let mut end = text.len().min(REASON_LIMIT);
            while !text.is_char_boundary(end) {
                end -= 1;
            }
            for (i, line) in text[..end].split('\n').enumerate() {
                if i > 0 {
                    message.push_str("\n  ");
                }
                message.push_str(line);
            }
            if end < text.len() {
                message.push('…');
            }
        }
        E::custom(message)
    }
}
