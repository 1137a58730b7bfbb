//! The `Deserialize` derive on externally tagged enums: each variant style
//! read through the enum accessor, skipped and catch-all variants, custom
//! functions on variants and fields, flattened struct variants, and the
//! framework's errors for unknown variants.

#![deny(warnings)]

use std::collections::BTreeMap;
use std::fmt::Debug;

use wexel::de::{Deserializer, Error as _};
use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};

fn json<'de, T: Deserialize<'de>>(text: &'de str) -> Result<T, String> {
    wexel_json::from_str(text).map_err(|error| error.to_string())
}

#[track_caller]
fn json_error<'de, T: Deserialize<'de> + Debug>(text: &'de str, message: &str) {
    let error = json::<T>(text).expect_err("deserialized although it should not");
    assert!(
        error.starts_with(message),
        "error {error:?} does not start with {message:?}"
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Shape {
    Dot,
    Circle(u32),
    Line(i32, i32),
    Rect { w: u32, h: u32 },
}

#[test]
fn every_variant_style() {
    assert_tokens(
        &Shape::Dot,
        &[Token::UnitVariant {
            name: "Shape",
            variant: "Dot",
        }],
    );
    assert_tokens(
        &Shape::Circle(3),
        &[
            Token::NewtypeVariant {
                name: "Shape",
                variant: "Circle",
            },
            Token::U32(3),
        ],
    );
    assert_tokens(
        &Shape::Line(1, -1),
        &[
            Token::TupleVariant {
                name: "Shape",
                variant: "Line",
                len: 2,
            },
            Token::I32(1),
            Token::I32(-1),
            Token::TupleVariantEnd,
        ],
    );
    assert_tokens(
        &Shape::Rect { w: 2, h: 5 },
        &[
            Token::StructVariant {
                name: "Shape",
                variant: "Rect",
                len: 2,
            },
            Token::Str("w"),
            Token::U32(2),
            Token::Str("h"),
            Token::U32(5),
            Token::StructVariantEnd,
        ],
    );
    assert_eq!(json::<Shape>(r#""Dot""#), Ok(Shape::Dot));
    assert_eq!(json::<Shape>(r#"{"Circle": 3}"#), Ok(Shape::Circle(3)));
    assert_eq!(
        json::<Shape>(r#"{"Line": [1, -1]}"#),
        Ok(Shape::Line(1, -1))
    );
    assert_eq!(
        json::<Shape>(r#"{"Rect": {"h": 5, "w": 2}}"#),
        Ok(Shape::Rect { w: 2, h: 5 })
    );
    // The variant may also be named by its index.
    assert_de_tokens(
        &Shape::Circle(4),
        &[Token::Enum { name: "Shape" }, Token::U64(1), Token::U32(4)],
    );
}

#[test]
fn variant_errors() {
    json_error::<Shape>(
        r#""Square""#,
        "unknown variant `Square`, expected one of `Dot`, `Circle`, `Line`, `Rect`",
    );
    json_error::<Shape>(
        r#"{"Line": [1]}"#,
        "invalid length 1, expected tuple variant Shape::Line with 2 elements",
    );
    json_error::<Shape>(r#"{"Rect": {"w": 1}}"#, "missing field `h`");
    assert_de_tokens_error::<Shape>(
        &[Token::Enum { name: "Shape" }, Token::U64(4)],
        "invalid value: integer `4`, expected variant index 0 <= i < 4",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(rename_all = "snake_case")]
enum Event {
    #[wexel(alias = "start")]
    Started,
    #[allow(dead_code)]
    #[wexel(skip_deserializing)]
    Internal,
    Stopped(#[wexel(skip_deserializing)] u8),
    #[wexel(other)]
    Unknown,
}

#[test]
fn names_skipping_and_other() {
    assert_eq!(json::<Event>(r#""started""#), Ok(Event::Started));
    assert_eq!(json::<Event>(r#""start""#), Ok(Event::Started));
    // A newtype variant whose field is skipped is read as a unit variant.
    assert_eq!(json::<Event>(r#""stopped""#), Ok(Event::Stopped(0)));
    // A skipped variant is not a name; `other` takes every unknown name.
    assert_eq!(json::<Event>(r#""internal""#), Ok(Event::Unknown));
    assert_eq!(json::<Event>(r#""anything""#), Ok(Event::Unknown));
}

#[derive(Deserialize, Debug, PartialEq)]
enum Nothing {}

#[derive(Deserialize, Debug, PartialEq)]
enum OnlySkipped {
    #[allow(dead_code)]
    #[wexel(skip_deserializing)]
    Hidden,
}

#[test]
fn enums_without_variants_to_read() {
    json_error::<Nothing>(r#""A""#, "unknown variant `A`, there are no variants");
    json_error::<OnlySkipped>(
        r#""Hidden""#,
        "unknown variant `Hidden`, there are no variants",
    );
}

fn pair_from_text<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(u8, u8), D::Error> {
    let text = String::deserialize(deserializer)?;
    let (a, b) = text
        .split_once('-')
        .ok_or_else(|| D::Error::custom("expected a-b"))?;
    let parse = |s: &str| s.parse::<u8>().map_err(D::Error::custom);
    Ok((parse(a)?, parse(b)?))
}

fn doubled<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
    u8::deserialize(deserializer).map(|v| v * 2)
}

#[derive(Deserialize, Debug, PartialEq)]
enum Custom {
    #[wexel(deserialize_with = "pair_from_text")]
    Range(u8, u8),
    #[wexel(deserialize_with = "pair_from_text")]
    Point {
        x: u8,
        y: u8,
    },
    Twice(#[wexel(deserialize_with = "doubled")] u8),
}

#[test]
fn custom_functions_on_variants() {
    assert_eq!(
        json::<Custom>(r#"{"Range": "1-2"}"#),
        Ok(Custom::Range(1, 2))
    );
    assert_eq!(
        json::<Custom>(r#"{"Point": "3-4"}"#),
        Ok(Custom::Point { x: 3, y: 4 })
    );
    assert_eq!(json::<Custom>(r#"{"Twice": 5}"#), Ok(Custom::Twice(10)));
    json_error::<Custom>(r#"{"Range": "12"}"#, "expected a-b");
}

#[derive(Deserialize, Debug, PartialEq)]
struct Meta {
    id: u32,
}

#[derive(Deserialize, Debug, PartialEq)]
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
fn flattened_struct_variant() {
    assert_eq!(
        json::<Message>(r#"{"Note": {"id": 1, "text": "t", "x": 2}}"#),
        Ok(Message::Note {
            text: "t".to_owned(),
            meta: Meta { id: 1 },
            rest: BTreeMap::from([("x".to_owned(), 2)]),
        })
    );
    assert_eq!(
        json::<Message>(r#"{"Pair": [1, 2]}"#),
        Ok(Message::Pair(1, 2))
    );
}
