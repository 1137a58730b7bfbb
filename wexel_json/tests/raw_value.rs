//! Raw values: sub-documents kept as their text, borrowed or owned.
#![cfg(feature = "raw_value")]

mod common;

use std::collections::BTreeMap;

use wexel_json::{from_reader, from_slice, from_str, to_raw_value, to_string, to_string_pretty};
use wexel_json::{RawValue, Value};

use common::OneByte;

/// (input, the raw text it holds)
const CASES: &[(&str, &str)] = &[
    ("null", "null"),
    ("  true\n", "true"),
    (" -1.5e-7 ", "-1.5e-7"),
    (
        r#""a \"quoted\" \u00e9 string""#,
        r#""a \"quoted\" \u00e9 string""#,
    ),
    ("[1, [2, {}],\n 3]", "[1, [2, {}],\n 3]"),
    (
        r#" {"a" : [ true ], "b": {"c": null}} "#,
        r#"{"a" : [ true ], "b": {"c": null}}"#,
    ),
];

#[test]
fn raw_values_keep_the_text_of_a_value() {
    for (input, text) in CASES {
        let borrowed: &RawValue = from_str(input).unwrap();
        assert_eq!(borrowed.get(), *text);
        assert!(input
            .as_bytes()
            .as_ptr_range()
            .contains(&borrowed.get().as_ptr()));
        let borrowed: &RawValue = from_slice(input.as_bytes()).unwrap();
        assert_eq!(borrowed.get(), *text);
        let owned: Box<RawValue> = from_str(input).unwrap();
        assert_eq!(owned.get(), *text);
        // A reader handing out one byte at a time, across its buffer.
        let padded = format!("{}{}", " ".repeat(9000), input);
        let owned: Box<RawValue> = from_reader(OneByte(padded.as_bytes())).unwrap();
        assert_eq!(owned.get(), *text);
        let long = format!("[{}]", input.trim());
        let owned: Box<RawValue> = from_reader(OneByte(long.as_bytes())).unwrap();
        assert_eq!(owned.get(), long);
    }
}

#[test]
fn raw_values_inside_other_values() {
    let input = r#"{"id": 7, "body": {"x": [1, 2]}, "tail": "t"}"#;
    let map: BTreeMap<&str, &RawValue> = from_str(input).unwrap();
    assert_eq!(map["id"].get(), "7");
    assert_eq!(map["body"].get(), r#"{"x": [1, 2]}"#);
    assert_eq!(map["tail"].get(), r#""t""#);
    // Written back byte for byte, compact or indented around them.
    assert_eq!(
        to_string(&map).unwrap(),
        r#"{"body":{"x": [1, 2]},"id":7,"tail":"t"}"#
    );
    assert_eq!(
        to_string_pretty(&vec![map["body"]]).unwrap(),
        "[\n  {\"x\": [1, 2]}\n]"
    );
    let owned: Vec<Box<RawValue>> = from_str("[1, {\"a\": 2}]").unwrap();
    assert_eq!(owned[1].get(), r#"{"a": 2}"#);
    assert_eq!(owned.clone()[0].get(), "1");
}

#[test]
fn raw_values_check_their_text() {
    let cases: &[(&str, &str)] = &[
        ("[1, 2", "EOF while parsing a list at line 1 column 5"),
        ("{\"a\" 1}", "expected `:` at line 1 column 6"),
        ("[1] 2", "trailing characters at line 1 column 5"),
        ("\"\\x\"", "invalid escape at line 1 column 3"),
    ];
    for (input, message) in cases {
        let err = from_str::<&RawValue>(input).unwrap_err();
        assert_eq!(err.to_string(), *message, "{input:?}");
        let err = RawValue::from_string(input.to_string()).unwrap_err();
        assert_eq!(err.to_string(), *message, "{input:?}");
    }
    // A reader cannot lend its text. (At the very end of its input a reader
    // that has not seen the end yet counts the column after the last byte.)
    use wexel::Deserialize;
    let mut de = wexel_json::Deserializer::from_reader(&b"[1]"[..]);
    let err = <&RawValue>::deserialize(&mut de).unwrap_err();
    assert_eq!(
        err.to_string(),
        "invalid type: string \"[1]\", expected a JSON value lent from the input at line 1 column 1"
    );
}

#[test]
fn raw_values_are_made_from_values_and_text() {
    let raw = to_raw_value(&(1, "two", [3.5])).unwrap();
    assert_eq!(raw.get(), r#"[1,"two",[3.5]]"#);
    let raw = RawValue::from_string("\n {\"a\": 1} \t".to_owned()).unwrap();
    assert_eq!(raw.get(), r#"{"a": 1}"#);
    assert_eq!(raw.to_string(), r#"{"a": 1}"#);
    assert_eq!(format!("{:?}", raw), r#"RawValue("{\"a\": 1}")"#);
    // From a `Value`, the value's compact text.
    let value: Value = from_str(r#"{"b": [true, null]}"#).unwrap();
    let raw: Box<RawValue> = wexel_json::from_value(value).unwrap();
    assert_eq!(raw.get(), r#"{"b":[true,null]}"#);
    let text: Box<str> = raw.into();
    assert_eq!(&*text, r#"{"b":[true,null]}"#);
}
