//! What the reader accepts and rejects, number edge cases, error positions,
//! and a round-trip property over generated values.

mod common;

use std::collections::BTreeMap;

use common::Rng;
use wexel_json::{from_slice, from_str, to_string, to_string_pretty, Map, Number, Value};

#[test]
fn accepts_valid_documents() {
    let cases: &[(&str, &str)] = &[
        ("null", "null"),
        (" \t\r\n true \n", "true"),
        ("false", "false"),
        ("0", "0"),
        ("-1", "-1"),
        ("1.5", "1.5"),
        ("1e2", "100.0"),
        ("1E+2", "100.0"),
        ("-1.25e-2", "-0.0125"),
        ("\"\"", "\"\""),
        ("\"a\\\"b\\\\c\\/d\"", "\"a\\\"b\\\\c/d\""),
        ("\"\\b\\f\\n\\r\\t\"", "\"\\b\\f\\n\\r\\t\""),
        ("\"\\u0041\\u00e9\"", "\"Aé\""),
        ("\"\\ud83d\\ude00\"", "\"😀\""),
        ("\"\\u001f\"", "\"\\u001f\""),
        ("[]", "[]"),
        ("[ 1 , [ 2 ] ]", "[1,[2]]"),
        ("{}", "{}"),
        // Objects are written in the map's order.
        (
            "{\"b\":1,\"a\":{\"c\":[]}}",
            if cfg!(feature = "preserve_order") {
                "{\"b\":1,\"a\":{\"c\":[]}}"
            } else {
                "{\"a\":{\"c\":[]},\"b\":1}"
            },
        ),
        ("{\"dup\":1,\"dup\":2}", "{\"dup\":2}"),
        ("\"é ünïcödé\"", "\"é ünïcödé\""),
    ];
    for (input, canonical) in cases {
        let value: Value = from_str(input).unwrap_or_else(|e| panic!("{:?}: {}", input, e));
        assert_eq!(to_string(&value).unwrap(), *canonical, "input {:?}", input);
    }
}

#[test]
fn rejects_invalid_documents() {
    let cases: &[(&[u8], &str)] = &[
        (b"", "EOF while parsing a value at line 1 column 0"),
        (b"   ", "EOF while parsing a value at line 1 column 3"),
        (b"nul", "EOF while parsing a value at line 1 column 3"),
        (b"nulx", "expected ident at line 1 column 4"),
        (b"True", "expected value at line 1 column 1"),
        (b"[1,]", "trailing comma at line 1 column 4"),
        (b"{\"a\":1,}", "trailing comma at line 1 column 8"),
        (b"[1 2]", "expected `,` or `]` at line 1 column 4"),
        (b"{\"a\" 1}", "expected `:` at line 1 column 6"),
        (
            b"{\"a\":1 \"b\":2}",
            "expected `,` or `}` at line 1 column 8",
        ),
        (b"{1:2}", "key must be a string at line 1 column 2"),
        (b"[1", "EOF while parsing a list at line 1 column 2"),
        (
            b"{\"a\":1",
            "EOF while parsing an object at line 1 column 6",
        ),
        (b"\"abc", "EOF while parsing a string at line 1 column 4"),
        (b"// c\n1", "expected value at line 1 column 1"),
        (b"/* c */ 1", "expected value at line 1 column 1"),
        (b"1 2", "trailing characters at line 1 column 3"),
        (b"01", "invalid number at line 1 column 2"),
        (b"-", "EOF while parsing a value at line 1 column 1"),
        (b"-x", "invalid number at line 1 column 2"),
        (b"+1", "expected value at line 1 column 1"),
        (b".5", "expected value at line 1 column 1"),
        (b"1.", "EOF while parsing a value at line 1 column 2"),
        (b"1.e3", "invalid number at line 1 column 3"),
        (b"1e", "EOF while parsing a value at line 1 column 2"),
        (b"1e+", "EOF while parsing a value at line 1 column 3"),
        (b"NaN", "expected value at line 1 column 1"),
        (b"Infinity", "expected value at line 1 column 1"),
        (b"1e400", "number out of range at line 1 column 1"),
        (b"-1e400", "number out of range at line 1 column 1"),
        (b"\"\\x\"", "invalid escape at line 1 column 3"),
        (b"\"\\u12\"", "invalid escape at line 1 column 6"),
        (
            b"\"\\ud800\"",
            "lone leading surrogate in hex escape at line 1 column 8",
        ),
        (
            b"\"\\ud800\\u0041\"",
            "lone leading surrogate in hex escape at line 1 column 14",
        ),
        (
            b"\"\\udc00\"",
            "lone trailing surrogate in hex escape at line 1 column 8",
        ),
        (
            b"\"a\tb\"",
            "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3",
        ),
        (
            b"\"a\nb\"",
            "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3",
        ),
        (b"\"\xff\"", "invalid unicode code point at line 1 column 2"),
        (
            b"\"\\n\xc3\"",
            "invalid unicode code point at line 1 column 5",
        ),
        (b"[\n1,\n  x]", "expected value at [1] line 3 column 3"),
        (b"\xef\xbb\xbf1", "expected value at line 1 column 1"),
        (b"'a'", "expected value at line 1 column 1"),
    ];
    for (input, message) in cases {
        match from_slice::<Value>(input) {
            Ok(value) => panic!(
                "{:?} was accepted as {}",
                String::from_utf8_lossy(input),
                value
            ),
            Err(err) => assert_eq!(
                err.to_string(),
                *message,
                "input {:?}",
                String::from_utf8_lossy(input)
            ),
        }
    }
}

#[test]
fn number_edge_cases() {
    let max: u64 = from_str("18446744073709551615").unwrap();
    assert_eq!(max, u64::MAX);
    let min: i64 = from_str("-9223372036854775808").unwrap();
    assert_eq!(min, i64::MIN);
    let value: Value = from_str("-9223372036854775808").unwrap();
    assert_eq!(value.as_i64(), Some(i64::MIN));
    // Beyond 64 bits an integer is read as the nearest float.
    let big: Value = from_str("18446744073709551616").unwrap();
    assert_eq!(big.as_f64(), Some(18446744073709551616.0));
    assert!(big.as_u64().is_none());
    let below: Value = from_str("-9223372036854775809").unwrap();
    assert!(below.as_number().unwrap().is_f64());
    // 128-bit integers are exact when asked for.
    let wide: u128 = from_str("340282366920938463463374607431768211455").unwrap();
    assert_eq!(wide, u128::MAX);
    let wide: i128 = from_str("-170141183460469231731687303715884105728").unwrap();
    assert_eq!(wide, i128::MIN);
    assert_eq!(
        to_string(&u128::MAX).unwrap(),
        "340282366920938463463374607431768211455"
    );
    // Negative zero: a float -0.0, or integer zero for integer types.
    let zero: f64 = from_str("-0").unwrap();
    assert!(zero == 0.0 && zero.is_sign_negative());
    let zero: i32 = from_str("-0").unwrap();
    assert_eq!(zero, 0);
    let zero: Value = from_str("-0.0").unwrap();
    assert_eq!(to_string(&zero).unwrap(), "-0.0");
    // Correct rounding, and f32 read without double rounding.
    let x: f64 = from_str("0.1").unwrap();
    assert_eq!(x, 0.1);
    // The literal is written with the input's digits on purpose: both must round alike.
    let y: f64 = from_str("2.2250738585072011e-308").unwrap();
    #[allow(clippy::excessive_precision)]
    let expected = 2.2250738585072011e-308;
    assert_eq!(y, expected);
    let f: f32 = from_str("1.00000017881393432617187499").unwrap();
    assert_eq!(f, 1.0000001);
    assert_eq!(
        from_str::<f32>("1e39").unwrap_err().to_string(),
        "number out of range at line 1 column 1"
    );
    let tiny: f64 = from_str("1e-400").unwrap();
    assert_eq!(tiny, 0.0);
    // Writing: shortest round-trip text, non-finite as null.
    let cases: &[(f64, &str)] = &[
        (0.1, "0.1"),
        (1.0, "1.0"),
        (-0.0, "-0.0"),
        (1e300, "1e300"),
        (5e-324, "5e-324"),
        (123456789.125, "123456789.125"),
        (f64::NAN, "null"),
        (f64::INFINITY, "null"),
        (f64::NEG_INFINITY, "null"),
    ];
    for (value, text) in cases {
        assert_eq!(to_string(value).unwrap(), *text);
    }
    assert_eq!(to_string(&0.3f32).unwrap(), "0.3");
    // Type errors name what the input held, and point at where it starts.
    let cases: &[(&str, &str)] = &[
        (
            "300",
            "invalid value: integer `300`, expected u8 at line 1 column 1",
        ),
        (
            "-1",
            "invalid value: integer `-1`, expected u8 at line 1 column 1",
        ),
        (
            "1.5",
            "invalid type: floating point `1.5`, expected u8 at line 1 column 1",
        ),
        (
            "\"1\"",
            "invalid type: string \"1\", expected u8 at line 1 column 1",
        ),
    ];
    for (input, message) in cases {
        assert_eq!(from_str::<u8>(input).unwrap_err().to_string(), *message);
    }
}

#[test]
fn deep_nesting_is_an_error_not_a_stack_overflow() {
    for open in ["[", "{\"a\":"] {
        let deep = open.repeat(10_000);
        let err = from_str::<Value>(&deep).unwrap_err();
        assert!(
            err.to_string().starts_with("recursion limit exceeded"),
            "{}",
            err
        );
        let err = from_str::<wexel::de::IgnoredAny>(&deep).unwrap_err();
        assert!(err.to_string().starts_with("recursion limit exceeded"));
    }
    let ok = format!("{}{}", "[".repeat(100), "]".repeat(100));
    assert!(from_str::<Value>(&ok).is_ok());
    let too_deep = format!("{}{}", "[".repeat(128), "]".repeat(128));
    assert!(from_str::<Value>(&too_deep).is_err());
}

#[test]
fn strings_borrow_from_the_input_unless_escaped() {
    let input = String::from(r#"["plain", "esc\"aped"]"#);
    let (plain, escaped): (&str, String) = from_str(&input).unwrap();
    assert!(input.as_bytes().as_ptr_range().contains(&plain.as_ptr()));
    assert_eq!(escaped, "esc\"aped");
    let err = from_str::<(&str, &str)>(&input).unwrap_err();
    assert_eq!(
        err.to_string(),
        "invalid type: string \"esc\\\"aped\", expected a borrowed string at [1] line 1 column 11"
    );
}

#[test]
fn map_keys_are_strings_or_text_of_integers_bools_and_chars() {
    let by_int = BTreeMap::from([(1i32, "a"), (-2, "b")]);
    let text = to_string(&by_int).unwrap();
    assert_eq!(text, r#"{"-2":"b","1":"a"}"#);
    let back: BTreeMap<i32, String> = from_str(&text).unwrap();
    assert_eq!(back.len(), 2);
    let by_bool = BTreeMap::from([(true, 1u8)]);
    assert_eq!(to_string(&by_bool).unwrap(), r#"{"true":1}"#);
    let back: BTreeMap<bool, u8> = from_str(r#"{"true":1}"#).unwrap();
    assert_eq!(back, by_bool);
    assert_eq!(
        to_string(&BTreeMap::from([('c', 1u8)])).unwrap(),
        r#"{"c":1}"#
    );
    let err = to_string(&BTreeMap::from([((1u8, 2u8), 1u8)])).unwrap_err();
    assert_eq!(
        err.to_string(),
        "key must be a string, an integer, a boolean or a char"
    );
    let err = from_str::<BTreeMap<u8, u8>>(r#"{"x":1}"#).unwrap_err();
    assert_eq!(
        err.to_string(),
        "invalid type: string \"x\", expected u8 at line 1 column 2"
    );
}

#[test]
fn pretty_output() {
    let value: Value = from_str(r#"{"a":[1,{"b":null}],"c":{},"d":[]}"#).unwrap();
    assert_eq!(
        to_string_pretty(&value).unwrap(),
        "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {},\n  \"d\": []\n}"
    );
    assert_eq!(format!("{:#}", Value::Array(vec![])), "[]");
}

#[test]
fn readers_and_writers() {
    let value: Vec<u8> = wexel_json::from_reader(&b"[1, 2]"[..]).unwrap();
    assert_eq!(value, [1, 2]);
    let mut out = Vec::new();
    wexel_json::to_writer(&mut out, &value).unwrap();
    assert_eq!(out, b"[1,2]");
    assert_eq!(wexel_json::to_vec(&"\u{7}").unwrap(), b"\"\\u0007\"");
}

fn gen_string(rng: &mut Rng) -> String {
    const PIECES: &[&str] = &[
        "a", "Z", "0", " ", "\"", "\\", "/", "\n", "\u{1}", "é", "€", "😀", "\u{7f}",
    ];
    (0..rng.below(6))
        .map(|_| PIECES[rng.below(PIECES.len() as u64) as usize])
        .collect()
}

fn gen_value(rng: &mut Rng, depth: u32) -> Value {
    let leaf_only = depth >= 5;
    match rng.below(if leaf_only { 6 } else { 8 }) {
        0 => Value::Null,
        1 => Value::Bool(rng.below(2) == 1),
        2 => Value::from(rng.next()),
        3 => Value::from(rng.next() as i64),
        4 => {
            let bits = rng.next();
            let f = f64::from_bits(bits);
            Number::from_f64(f).map_or(Value::Null, Value::Number)
        }
        5 => Value::String(gen_string(rng)),
        6 => (0..rng.below(4))
            .map(|_| gen_value(rng, depth + 1))
            .collect(),
        _ => {
            let map: Map = (0..rng.below(4))
                .map(|_| (gen_string(rng), gen_value(rng, depth + 1)))
                .collect();
            Value::Object(map)
        }
    }
}

#[test]
fn generated_values_round_trip_through_text() {
    let mut rng = Rng(0x9e37_79b9_7f4a_7c15);
    for case in 0..2000 {
        let value = gen_value(&mut rng, 0);
        let compact = to_string(&value).unwrap();
        let back: Value = from_str(&compact)
            .unwrap_or_else(|e| panic!("case {}: {:?} does not parse: {}", case, compact, e));
        assert_eq!(back, value, "case {}: {}", case, compact);
        let pretty = to_string_pretty(&value).unwrap();
        let back: Value = from_str(&pretty).unwrap();
        assert_eq!(back, value, "case {} (pretty)", case);
        let through: Value = wexel_json::from_value(wexel_json::to_value(&value).unwrap()).unwrap();
        assert_eq!(through, value, "case {} (value)", case);
    }
}
