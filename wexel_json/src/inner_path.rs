//! The path inside a value already read, for errors raised once it was
//! buffered: such an error comes back with the place of the innermost object
//! member's value it is about, and the keys and indices down to that place are
//! found again in the input, which was valid up to there. Only errors take
//! this path, so reading pays nothing for it.

use crate::error::Step;
use crate::read::{find_special, skip_ws as skip_ws_at};

/// Where the scan is inside one container.
enum Frame {
    /// In an object, at the value of this key.
    Object(Box<str>),
    /// In an array, at the element of this index.
    Array(usize),
}

/// The steps from the value at `start` down to the value at `target` inside
/// it, innermost first, as an error's path keeps them; both offsets are of a
/// value's first byte or the whitespace before it. Empty when `target` is
/// `start` itself, and when the input does not lead there (which an input
/// already read never does).
pub(crate) fn steps_between(input: &[u8], start: usize, target: usize) -> Vec<Step> {
    scan(input, start, target).unwrap_or_default()
}

fn scan(input: &[u8], start: usize, target: usize) -> Option<Vec<Step>> {
    let target = skip_ws(input, target);
    let mut frames: Vec<Frame> = Vec::new();
    let mut i = start;
    // At the start of a value.
    loop {
        i = skip_ws(input, i);
        if i == target {
            return Some(
                frames
                    .into_iter()
                    .rev()
                    .map(|frame| match frame {
                        Frame::Object(key) => Step::Key(key),
                        Frame::Array(index) => Step::Index(index),
                    })
                    .collect(),
            );
        }
        if i > target {
            return None;
        }
        match *input.get(i)? {
            open @ (b'{' | b'[') => {
                let inner = skip_ws(input, i + 1);
                if input.get(inner) == Some(&(open + 2)) {
                    // `{}` or `[]`: the closing bracket is two codes on.
                    i = inner + 1;
                } else if open == b'{' {
                    let (key, after) = key_at(input, inner)?;
                    frames.push(Frame::Object(key));
                    i = after;
                    continue;
                } else {
                    frames.push(Frame::Array(0));
                    i = inner;
                    continue;
                }
            }
            b'"' => i = string_end(input, i)?,
            _ => {
                // A number or a literal: up to the next delimiter.
                while !matches!(
                    input.get(i),
                    None | Some(b',' | b']' | b'}' | b' ' | b'\n' | b'\t' | b'\r')
                ) {
                    i += 1;
                }
            }
        }
        // A value has ended: its container goes on or ends.
        loop {
            i = skip_ws(input, i);
            match *input.get(i)? {
                b',' => match frames.last_mut()? {
                    Frame::Array(index) => {
                        *index += 1;
                        i += 1;
                        break;
                    }
                    Frame::Object(key) => {
                        let (next, after) = key_at(input, skip_ws(input, i + 1))?;
                        *key = next;
                        i = after;
                        break;
                    }
                },
                b']' | b'}' => {
                    frames.pop()?;
                    i += 1;
                }
                _ => return None,
            }
        }
    }
}

/// The key whose opening quote is at `i`, and the offset after its colon.
fn key_at(input: &[u8], i: usize) -> Option<(Box<str>, usize)> {
    let end = string_end(input, i)?;
    let raw = input.get(i + 1..end - 1)?;
    let key: Box<str> = if raw.contains(&b'\\') {
        crate::from_slice::<String>(&input[i..end]).ok()?.into()
    } else {
        std::str::from_utf8(raw).ok()?.into()
    };
    let colon = skip_ws(input, end);
    (input.get(colon) == Some(&b':')).then_some((key, colon + 1))
}

/// The offset after the string whose opening quote is at `i`.
fn string_end(input: &[u8], mut i: usize) -> Option<usize> {
    i += 1;
    loop {
        i = find_special(input, i);
        match *input.get(i)? {
            b'"' => return Some(i + 1),
            b'\\' => i += 2,
            _ => i += 1,
        }
    }
}

/// The offset of the first byte from `i` on that is not whitespace.
fn skip_ws(input: &[u8], mut i: usize) -> usize {
    skip_ws_at(input, &mut i);
    i
}

#[cfg(test)]
mod tests {
    use super::steps_between;
    use crate::error::Error;

    /// The path `steps_between` finds from the start of `input` to its first `target`.
    fn path_to(input: &str, target: &str) -> Option<String> {
        let at = input.find(target).expect("target in input");
        let steps = steps_between(input.as_bytes(), 0, at);
        Error::message("x".into()).within_steps(steps).path().map(String::from)
    }

    #[test]
    fn finds_the_keys_and_indices_down_to_a_value() {
        // (input, the value's text, its path)
        let cases: &[(&str, &str, Option<&str>)] = &[
            (r#"{"a": 1}"#, "1", Some("a")),
            (r#"  {"a" :  [1, {"b": {}}, [], {"c": 5}]}"#, "5", Some("a[3].c")),
            (r#"[[], [[0], true, null, -1.5e3, "x"]]"#, "\"x\"", Some("[1][4]")),
            // strings holding brackets, quotes, commas and colons
            (r#"{"k\"]": "}],:{", "n": {"m": 7}}"#, "7", Some("n.m")),
            (r#"{"k\"]": "}],:{", "n": 7}"#, "7", Some("n")),
            // keys that need quoting or decoding
            (r#"{"a b": {"\u0041": 2}}"#, "2", Some(r#"["a b"].A"#)),
            // the value itself
            (r#"{"a": 1}"#, "{", None),
            // a key is not a value: no path
            (r#"{"a": 1}"#, "\"a\"", None),
        ];
        for &(input, target, path) in cases {
            assert_eq!(path_to(input, target).as_deref(), path, "input {input}");
        }
    }

    #[test]
    fn input_that_does_not_lead_there_gives_no_steps() {
        for input in [r#"{"a": "#, r#"{"a" 1}"#, r#"{"a": 1]"#, r#"["#] {
            assert!(steps_between(input.as_bytes(), 0, input.len() + 3).is_empty());
        }
    }
}
