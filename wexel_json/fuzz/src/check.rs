//! What one fuzz input is checked for. Any panic is a finding.
//!
//! The input is read as a [`Value`]; when it parses, the value is written compactly and
//! indented, and each text must read back as the same value, floats bit for bit, and write
//! out as the same text again. Then the input is read into each of the derived types of
//! [`types`]; when it parses, the typed value is written, read back and compared (as
//! [`Fuzzed::into_written`] says), and for the types without lifetimes reading the parsed
//! [`Value`] itself must agree with reading its text.

#[path = "types.rs"]
pub mod types;

use std::collections::BTreeSet;
use std::fmt::{self, Write as _};

use wexel::de::{self, MapAccess, SeqAccess, Visitor};
use wexel::{Deserialize, Deserializer};

use wexel_json::{from_slice, from_str, from_value, to_string, to_string_pretty, to_value, Value};

use self::types::{Event, Fuzzed, Loose, Message, Misc, Point, Query, Record, Search, Shape, Std};

/// Reads `data` as a `$ty`; when that succeeds, writes the value and reads it back. With
/// `and_value`, also reads the parsed `$value` into a `$ty` and checks that agrees with reading
/// the value's text.
macro_rules! round_trip {
    ($data:expr, $value:expr, $unique:expr, $parsed:expr, $ty:ident) => {{
        let read = from_slice::<$ty>($data);
        if let Err(error) = &read {
            check_position($data, error, stringify!($ty));
        }
        if let Ok(first) = read {
            $parsed.push(stringify!($ty));
            // A type skips what it ignores without converting numbers, so a number beyond
            // `f64`'s range may pass there; anything else that is not JSON may not.
            if let Err(error) = $value {
                assert!(
                    error.to_string().starts_with("number out of range"),
                    "{}: read {:?} from input that is not JSON: {}",
                    stringify!($ty),
                    first,
                    error
                );
            }
            if first.unwritable() {
                assert!(
                    to_string(&first).is_err(),
                    "{}: {:?} has a variant that is never written, but it was written",
                    stringify!($ty),
                    first
                );
            } else {
                let text = to_string(&first).unwrap_or_else(|error| {
                    panic!(
                        "{}: {:?} does not serialize: {}",
                        stringify!($ty),
                        first,
                        error
                    )
                });
                let back = from_str::<$ty>(&text).unwrap_or_else(|error| {
                    panic!(
                        "{}: {:?} was written as {:?}, which does not read back: {}",
                        stringify!($ty),
                        first,
                        text,
                        error
                    )
                });
                if $unique {
                    let expected = first.into_written();
                    assert_eq!(back, expected, "{}: through {:?}", stringify!($ty), text);
                }
                let again = to_string(&back).expect("a value read back serializes");
                if $unique {
                    assert_eq!(
                        again,
                        text,
                        "{}: written differently the second time",
                        stringify!($ty)
                    );
                }
                let again_back = from_str::<$ty>(&again).unwrap_or_else(|error| {
                    panic!(
                        "{}: {:?} was written as {:?}, which does not read back: {}",
                        stringify!($ty),
                        back,
                        again,
                        error
                    )
                });
                assert_eq!(again_back, back, "{}: through {:?}", stringify!($ty), again);
                let pretty = to_string_pretty(&back).expect("a value read back serializes");
                let from_pretty = from_str::<$ty>(&pretty).unwrap_or_else(|error| {
                    panic!(
                        "{}: {:?} was written as {:?}, which does not read back: {}",
                        stringify!($ty),
                        back,
                        pretty,
                        error
                    )
                });
                assert_eq!(
                    from_pretty,
                    back,
                    "{}: through {:?}",
                    stringify!($ty),
                    pretty
                );
            }
        }
    }};
    ($data:expr, $value:expr, $unique:expr, $parsed:expr, $ty:ident, and_value) => {{
        round_trip!($data, $value, $unique, $parsed, $ty);
        {
            if let Ok(value) = $value {
                let text = to_string(value).expect("a parsed value serializes");
                let from_text = from_str::<$ty>(&text).ok();
                let from_tree = from_value::<$ty>(value.clone()).ok();
                assert_eq!(
                    from_tree,
                    from_text,
                    "{}: reading the value {} disagrees with reading its text",
                    stringify!($ty),
                    text
                );
                if let Some(typed) = from_tree.filter(|typed| !typed.unwritable()) {
                    let tree = to_value(&typed).unwrap_or_else(|error| {
                        panic!(
                            "{}: {:?} does not convert to a value: {}",
                            stringify!($ty),
                            typed,
                            error
                        )
                    });
                    let text = to_string(&typed).expect("the typed value serializes");
                    let parsed: Value = from_str(&text).expect("written text parses as a value");
                    if let Some(at) = difference(&tree, &parsed) {
                        panic!(
                            "{}: to_value of {:?} differs from its text {} at {}",
                            stringify!($ty),
                            typed,
                            text,
                            at
                        );
                    }
                }
            }
        }
    }};
}

/// The names of the derived types an input parsed as, in the order they are tried.
pub type Parsed = Vec<&'static str>;

/// Checks one input; panics on any finding. Returns the derived types the input parsed as,
/// so that a corpus can be checked to reach each of them.
pub fn check(data: &[u8]) -> Parsed {
    let value = &check_value(data);
    // With a key twice in an object, which value a type takes depends on how it reads its
    // input (a struct refuses the second, a map keeps the last, a buffered enum may try
    // either), so the written value need not be the one first read; from the written text
    // on, everything must still round trip.
    let unique_keys = value.is_ok() && from_slice::<UniqueKeys>(data).is_ok();
    let mut parsed = Parsed::new();
    round_trip!(data, value, unique_keys, parsed, Record);
    round_trip!(data, value, unique_keys, parsed, Query);
    round_trip!(data, value, unique_keys, parsed, Search, and_value);
    round_trip!(data, value, unique_keys, parsed, Misc);
    round_trip!(data, value, unique_keys, parsed, Message);
    round_trip!(data, value, unique_keys, parsed, Shape, and_value);
    round_trip!(data, value, unique_keys, parsed, Event, and_value);
    round_trip!(data, value, unique_keys, parsed, Loose, and_value);
    round_trip!(data, value, unique_keys, parsed, Point, and_value);
    round_trip!(data, value, unique_keys, parsed, Std, and_value);
    parsed
}

/// Reads `data` as a [`Value`] and checks its text round trips; the value, or why the input
/// is not JSON.
fn check_value(data: &[u8]) -> wexel_json::Result<Value> {
    let read = from_slice::<Value>(data);
    let text = std::str::from_utf8(data);
    let value = match read {
        Ok(value) => value,
        Err(error) => {
            check_position(data, &error, "Value");
            if let Ok(text) = text {
                match from_str::<Value>(text) {
                    Ok(value) => panic!(
                        "from_str accepts as {:?} what from_slice refuses: {}",
                        value, error
                    ),
                    Err(other) => assert_eq!(
                        other.to_string(),
                        error.to_string(),
                        "from_str and from_slice refuse the input differently"
                    ),
                }
            }
            return Err(error);
        }
    };
    let text = match text {
        Ok(text) => text,
        Err(error) => panic!("accepted input that is not UTF-8: {}", error),
    };
    let from_text = from_str::<Value>(text).expect("from_str refuses what from_slice accepts");
    expect_same(&value, &from_text, "from_str of the input");

    let compact = to_string(&value).expect("a parsed value serializes");
    let pretty = to_string_pretty(&value).expect("a parsed value serializes");
    for (how, written) in [("compact", &compact), ("pretty", &pretty)] {
        let back = from_str::<Value>(written)
            .unwrap_or_else(|error| panic!("{} text {:?} does not parse: {}", how, written, error));
        expect_same(&value, &back, how);
        let again = to_string(&back).expect("a parsed value serializes");
        assert_eq!(
            again, compact,
            "{} text written differently the second time",
            how
        );
    }
    let through = to_value(&value).expect("a value converts to a value");
    expect_same(&value, &through, "to_value");
    let through: Value = from_value(through).expect("a value reads from a value");
    expect_same(&value, &through, "from_value");
    Ok(value)
}

/// Checks that an error reading `data` points into it: its line exists, its column is within
/// that line (or just past it, where the line's end is at fault), and an error for input that
/// ended early points at the end.
#[track_caller]
fn check_position(data: &[u8], error: &wexel_json::Error, ty: &str) {
    let (line, column) = (error.line(), error.column());
    let lines: Vec<&[u8]> = data.split(|&b| b == b'\n').collect();
    assert!(
        (1..=lines.len()).contains(&line),
        "{}: error {:?} is on line {} of {}",
        ty,
        error.to_string(),
        line,
        lines.len()
    );
    let length = lines[line - 1].len();
    assert!(
        column <= length + 1,
        "{}: error {:?} is at column {} of a line of {} bytes",
        ty,
        error.to_string(),
        column,
        length
    );
    if error.is_eof() {
        assert_eq!(
            (line, column),
            (lines.len(), lines[lines.len() - 1].len()),
            "{}: error {:?} for input that ended early is not at its end",
            ty,
            error.to_string()
        );
    }
}

/// Reads any JSON, and fails on an object that has a key twice.
struct UniqueKeys;

impl<'de> Deserialize<'de> for UniqueKeys {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        struct Walk;

        impl<'de> Visitor<'de> for Walk {
            type Value = UniqueKeys;

            fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                f.write_str("any JSON value")
            }
            fn visit_unit<E: de::Error>(self) -> Result<UniqueKeys, E> {
                Ok(UniqueKeys)
            }
            fn visit_bool<E: de::Error>(self, _: bool) -> Result<UniqueKeys, E> {
                Ok(UniqueKeys)
            }
            fn visit_u64<E: de::Error>(self, _: u64) -> Result<UniqueKeys, E> {
                Ok(UniqueKeys)
            }
            fn visit_i64<E: de::Error>(self, _: i64) -> Result<UniqueKeys, E> {
                Ok(UniqueKeys)
            }
            fn visit_f64<E: de::Error>(self, _: f64) -> Result<UniqueKeys, E> {
                Ok(UniqueKeys)
            }
            fn visit_str<E: de::Error>(self, _: &str) -> Result<UniqueKeys, E> {
                Ok(UniqueKeys)
            }
            fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<UniqueKeys, A::Error> {
                while seq.next_element::<UniqueKeys>()?.is_some() {}
                Ok(UniqueKeys)
            }
            fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<UniqueKeys, A::Error> {
                let mut seen = BTreeSet::new();
                while let Some(key) = map.next_key::<String>()? {
                    if !seen.insert(key) {
                        return Err(de::Error::custom("a key twice"));
                    }
                    map.next_value::<UniqueKeys>()?;
                }
                Ok(UniqueKeys)
            }
        }

        deserializer.deserialize_any(Walk)
    }
}

#[track_caller]
fn expect_same(expected: &Value, actual: &Value, how: &str) {
    if let Some(at) = difference(expected, actual) {
        panic!(
            "{}: {:?} came back as {:?}; they differ at {}",
            how, expected, actual, at
        );
    }
}

/// Where `a` and `b` differ, as a JSON Pointer, or `None` when they are the same: the same
/// shape, strings, booleans, and numbers of the same kind (unsigned, negative, float) with
/// the same value, floats compared bit for bit. Object keys compare in any order.
pub fn difference(a: &Value, b: &Value) -> Option<String> {
    let mut at = String::new();
    if differ(a, b, &mut at) {
        Some(if at.is_empty() { "/".to_owned() } else { at })
    } else {
        None
    }
}

fn differ(a: &Value, b: &Value, at: &mut String) -> bool {
    match (a, b) {
        (Value::Null, Value::Null) => false,
        (Value::Bool(x), Value::Bool(y)) => x != y,
        (Value::String(x), Value::String(y)) => x != y,
        (Value::Number(x), Value::Number(y)) => {
            if x.is_f64() || y.is_f64() {
                !(x.is_f64() && y.is_f64())
                    || x.as_f64().map(f64::to_bits) != y.as_f64().map(f64::to_bits)
            } else {
                x.as_u64() != y.as_u64() || x.as_i64() != y.as_i64()
            }
        }
        (Value::Array(x), Value::Array(y)) => {
            if x.len() != y.len() {
                return true;
            }
            for (index, (x, y)) in x.iter().zip(y).enumerate() {
                let len = at.len();
                let _ = write!(at, "/{}", index);
                if differ(x, y, at) {
                    return true;
                }
                at.truncate(len);
            }
            false
        }
        (Value::Object(x), Value::Object(y)) => {
            if x.len() != y.len() {
                return true;
            }
            for (key, x) in x {
                let len = at.len();
                let _ = write!(at, "/{}", key.replace('~', "~0").replace('/', "~1"));
                match y.get(key) {
                    Some(y) if !differ(x, y, at) => at.truncate(len),
                    _ => return true,
                }
            }
            false
        }
        _ => true,
    }
}
