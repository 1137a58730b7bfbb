//! The `Deserialize` derive on untagged enums: the input is buffered once and
//! the variants are tried on it in declaration order, the first that accepts
//! it winning; every variant style, field rename rules, skipped variants,
//! custom functions, borrowing, flattening, generics and nesting, and the
//! error when no variant matches.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;

use wexel::de::Deserializer;
use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};
use wexel_tests::de::{doubled, json, json_error, json_round_trip, pair_from_text};
use wexel_tests::fixtures::Meta;

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Named {
    name: String,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Value {
    Nothing,
    Flag(bool),
    Pair(u8, String),
    Point { x: i32, y: i32 },
    Wrapped(Named),
    Table(BTreeMap<String, u8>),
    Text(String),
}

#[test]
fn every_variant_style_round_trips() {
    let cases: Vec<(Value, Vec<Token>)> = vec![
        (Value::Nothing, vec![Token::Unit]),
        (Value::Flag(true), vec![Token::Bool(true)]),
        (
            Value::Pair(1, "a".to_owned()),
            vec![
                Token::Tuple { len: 2 },
                Token::U8(1),
                Token::Str("a"),
                Token::TupleEnd,
            ],
        ),
        (
            Value::Point { x: 1, y: -2 },
            vec![
                Token::Struct {
                    name: "Value",
                    len: 2,
                },
                Token::Str("x"),
                Token::I32(1),
                Token::Str("y"),
                Token::I32(-2),
                Token::StructEnd,
            ],
        ),
        (
            Value::Wrapped(Named {
                name: "n".to_owned(),
            }),
            vec![
                Token::Struct {
                    name: "Named",
                    len: 1,
                },
                Token::Str("name"),
                Token::Str("n"),
                Token::StructEnd,
            ],
        ),
        (
            Value::Table(BTreeMap::from([("k".to_owned(), 7)])),
            vec![
                Token::Map { len: Some(1) },
                Token::Str("k"),
                Token::U8(7),
                Token::MapEnd,
            ],
        ),
        (Value::Text("t".to_owned()), vec![Token::Str("t")]),
    ];
    for (value, tokens) in &cases {
        assert_tokens(value, tokens);
        json_round_trip(value);
    }
}

#[test]
fn variants_are_tried_in_declaration_order() {
    let cases: &[(&str, Value)] = &[
        ("null", Value::Nothing),
        ("false", Value::Flag(false)),
        (r#"[3, "x"]"#, Value::Pair(3, "x".to_owned())),
        // A table would accept this map too, but the struct variant comes first.
        (r#"{"y": 2, "x": 1}"#, Value::Point { x: 1, y: 2 }),
        (
            r#"{"name": "n"}"#,
            Value::Wrapped(Named {
                name: "n".to_owned(),
            }),
        ),
        (
            r#"{"x": 1}"#,
            Value::Table(BTreeMap::from([("x".to_owned(), 1)])),
        ),
        (r#""t""#, Value::Text("t".to_owned())),
    ];
    for (text, value) in cases {
        assert_eq!(json::<Value>(text).as_ref(), Ok(value), "{text}");
    }
    // A struct variant of an untagged enum is never read from a sequence.
    json_error::<Value>(
        "[1, 2]",
        "data did not match any variant of untagged enum Value",
    );
}

#[test]
fn no_variant_matches() {
    for text in ["1.5", "[1]", r#"{"x": "a"}"#, r#"[1, "a", 3]"#, "-1"] {
        json_error::<Value>(
            text,
            "data did not match any variant of untagged enum Value",
        );
    }
    // Under the first line, why each variant in turn did not match.
    assert_de_tokens_error::<Value>(
        &[Token::F32(0.5)],
        "data did not match any variant of untagged enum Value\n\
         - Nothing: invalid type: floating point `0.5`, expected unit variant Value::Nothing\n\
         - Flag: invalid type: floating point `0.5`, expected a boolean\n\
         - Pair: invalid type: floating point `0.5`, expected tuple variant Value::Pair\n\
         - Point: invalid type: floating point `0.5`, expected struct variant Value::Point\n\
         - Wrapped: invalid type: floating point `0.5`, expected struct Named\n\
         - Table: invalid type: floating point `0.5`, expected a map\n\
         - Text: invalid type: floating point `0.5`, expected a string",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged, expecting = "a number or a word")]
enum Expecting {
    Number(u8),
    Word(String),
}

#[test]
fn expecting_replaces_the_text() {
    assert_eq!(json::<Expecting>("3"), Ok(Expecting::Number(3)));
    json_error::<Expecting>("[]", "a number or a word");
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged, rename_all = "snake_case")]
enum Config {
    #[wexel(rename_all = "camelCase")]
    Sized {
        max_size: u8,
        #[wexel(alias = "min")]
        min_size: u8,
    },
    #[wexel(rename = "other_name")]
    Plain { max_size: u8 },
}

#[test]
fn field_names_and_rename_rules() {
    assert_eq!(
        json::<Config>(r#"{"maxSize": 1, "minSize": 0}"#),
        Ok(Config::Sized {
            max_size: 1,
            min_size: 0
        })
    );
    assert_eq!(
        json::<Config>(r#"{"maxSize": 1, "min": 0}"#),
        Ok(Config::Sized {
            max_size: 1,
            min_size: 0
        })
    );
    // Variant names play no part; the second variant keeps its field names.
    assert_eq!(
        json::<Config>(r#"{"max_size": 4}"#),
        Ok(Config::Plain { max_size: 4 })
    );
    json_round_trip(&Config::Sized {
        max_size: 2,
        min_size: 3,
    });
    json_round_trip(&Config::Plain { max_size: 5 });
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Skipping {
    #[wexel(skip_deserializing)]
    Small(u8),
    Cleared(#[wexel(skip_deserializing)] u8),
    Large(u64),
}

#[test]
fn skipped_variants_and_fields() {
    // The skipped variant is never tried, so a small number is a large one.
    assert_eq!(json::<Skipping>("5"), Ok(Skipping::Large(5)));
    let small = wexel_json::to_string(&Skipping::Small(5)).unwrap();
    assert_eq!(json::<Skipping>(&small), Ok(Skipping::Large(5)));
    // A newtype variant whose field is skipped is tried like a unit variant.
    assert_eq!(json::<Skipping>("null"), Ok(Skipping::Cleared(0)));
    assert_de_tokens(&Skipping::Cleared(0), &[Token::Unit]);
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum OnlySkipped {
    #[allow(dead_code)]
    #[wexel(skip_deserializing)]
    Hidden,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Nothing {}

#[test]
fn enums_without_variants_to_try() {
    json_error::<OnlySkipped>(
        "null",
        "data did not match any variant of untagged enum OnlySkipped",
    );
    json_error::<Nothing>(
        "null",
        "data did not match any variant of untagged enum Nothing",
    );
    // The input is still read: broken input reports its own error.
    json_error::<Nothing>("[1", "EOF while parsing a list");
}

fn only_unit<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(), D::Error> {
    <()>::deserialize(deserializer)
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Custom {
    #[wexel(deserialize_with = "only_unit")]
    Unit,
    #[wexel(deserialize_with = "pair_from_text")]
    Range(u8, u8),
    #[wexel(deserialize_with = "pair_from_text")]
    Point {
        x: u8,
        y: u8,
    },
    Twice(#[wexel(deserialize_with = "doubled")] u8),
    Fields {
        #[wexel(deserialize_with = "doubled")]
        a: u8,
    },
}

#[test]
fn custom_functions_on_variants_and_fields() {
    let cases: &[(&str, Custom)] = &[
        ("null", Custom::Unit),
        (r#""1-2""#, Custom::Range(1, 2)),
        (r#"5"#, Custom::Twice(10)),
        (r#"{"a": 3}"#, Custom::Fields { a: 6 }),
    ];
    for (text, value) in cases {
        assert_eq!(json::<Custom>(text).as_ref(), Ok(value), "{text}");
    }
    // The earlier tuple variant takes every text the struct variant could.
    json_error::<Custom>(
        r#""12""#,
        "data did not match any variant of untagged enum Custom",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Borrowing<'a> {
    Named {
        name: &'a str,
        #[wexel(borrow)]
        note: Cow<'a, str>,
    },
    Text(&'a str),
}

#[test]
fn borrowed_fields() {
    let Ok(Borrowing::Named { name, note }) = json::<Borrowing>(r#"{"name": "ada", "note": "hi"}"#)
    else {
        panic!("not Named");
    };
    assert_eq!(name, "ada");
    assert!(matches!(note, Cow::Borrowed("hi")));
    assert_eq!(json::<Borrowing>(r#""b""#), Ok(Borrowing::Text("b")));
    // Text with escapes cannot be borrowed, so no variant matches.
    json_error::<Borrowing>(
        r#""a\"b""#,
        "data did not match any variant of untagged enum Borrowing",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Message {
    Note {
        text: String,
        #[wexel(flatten)]
        meta: Meta,
        #[wexel(flatten)]
        rest: BTreeMap<String, u8>,
    },
    Pair(u8, u8),
}

#[test]
fn flattened_fields_in_struct_variants() {
    let note = Message::Note {
        text: "t".to_owned(),
        meta: Meta { id: 1 },
        rest: BTreeMap::from([("x".to_owned(), 2)]),
    };
    assert_eq!(
        json::<Message>(r#"{"id": 1, "text": "t", "x": 2}"#).as_ref(),
        Ok(&note)
    );
    json_round_trip(&note);
    json_round_trip(&Message::Pair(1, 2));
    json_error::<Message>(
        r#"{"text": "t", "x": 2}"#,
        "data did not match any variant of untagged enum Message",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Generic<T, U> {
    Both(T, U),
    Named { first: T, rest: Vec<U> },
    One(T),
}

#[test]
fn generic_enums() {
    let values: [Generic<u8, String>; 3] = [
        Generic::Both(1, "b".to_owned()),
        Generic::Named {
            first: 3,
            rest: vec!["a".to_owned()],
        },
        Generic::One(4),
    ];
    for value in &values {
        json_round_trip(value);
    }
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind")]
enum Internal {
    A { x: u8 },
    B,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    Num(u8),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum External {
    Unit,
    Pair(u8, u8),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Any {
    Internal(Internal),
    Adjacent(Adjacent),
    External(External),
    Many(Vec<Any>),
}

#[test]
fn nested_tagged_enums() {
    let cases: &[(&str, Any)] = &[
        (
            r#"{"x": 1, "kind": "A"}"#,
            Any::Internal(Internal::A { x: 1 }),
        ),
        (r#"{"c": 2, "t": "Num"}"#, Any::Adjacent(Adjacent::Num(2))),
        (r#""Unit""#, Any::External(External::Unit)),
        (r#"{"Pair": [1, 2]}"#, Any::External(External::Pair(1, 2))),
        (
            r#"[{"kind": "B"}, [["Unit"]]]"#,
            Any::Many(vec![
                Any::Internal(Internal::B),
                Any::Many(vec![Any::Many(vec![Any::External(External::Unit)])]),
            ]),
        ),
    ];
    for (text, value) in cases {
        assert_eq!(json::<Any>(text).as_ref(), Ok(value), "{text}");
        json_round_trip(value);
    }
}
