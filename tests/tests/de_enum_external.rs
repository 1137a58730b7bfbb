//! The `Deserialize` derive on externally tagged enums: each variant style
//! (also newtypes of structs and maps) read through the enum accessor, names
//! and rename rules, skipped and catch-all variants, custom functions on
//! variants and fields, flattened struct variants, borrowing, generics and
//! nested enums of the other representations, and the errors for unknown
//! variants and content of the wrong shape.

#![deny(warnings)]

use std::collections::BTreeMap;
use std::fmt::Debug;

use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};
use wexel_tests::de::{doubled, json, json_error, json_round_trip, pair_from_text};
use wexel_tests::fixtures::{Inner, Meta};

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

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Holder {
    Wrapped(Inner),
    Table(BTreeMap<String, u8>),
    #[wexel(rename = "renamed", alias = "aka", rename_all = "camelCase")]
    Fields {
        first_field: u8,
        #[wexel(rename = "explicit")]
        second_field: u8,
    },
}

#[test]
fn newtypes_of_structs_and_maps_and_renamed_fields() {
    assert_tokens(
        &Holder::Wrapped(Inner { x: 1, y: 2 }),
        &[
            Token::NewtypeVariant {
                name: "Holder",
                variant: "Wrapped",
            },
            Token::Struct {
                name: "Inner",
                len: 2,
            },
            Token::Str("x"),
            Token::U8(1),
            Token::Str("y"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &Holder::Table(BTreeMap::from([("k".to_owned(), 3)])),
        &[
            Token::NewtypeVariant {
                name: "Holder",
                variant: "Table",
            },
            Token::Map { len: Some(1) },
            Token::Str("k"),
            Token::U8(3),
            Token::MapEnd,
        ],
    );
    let fields = Holder::Fields {
        first_field: 4,
        second_field: 5,
    };
    assert_tokens(
        &fields,
        &[
            Token::StructVariant {
                name: "Holder",
                variant: "renamed",
                len: 2,
            },
            Token::Str("firstField"),
            Token::U8(4),
            Token::Str("explicit"),
            Token::U8(5),
            Token::StructVariantEnd,
        ],
    );
    assert_eq!(
        json::<Holder>(r#"{"aka": {"explicit": 5, "firstField": 4}}"#).as_ref(),
        Ok(&fields)
    );
    // A struct variant may also come as a sequence of its fields.
    assert_eq!(
        json::<Holder>(r#"{"renamed": [4, 5]}"#).as_ref(),
        Ok(&fields)
    );
    for value in [
        Holder::Wrapped(Inner { x: 1, y: 2 }),
        Holder::Table(BTreeMap::new()),
        fields,
    ] {
        json_round_trip(&value);
    }
}

#[test]
fn content_of_the_wrong_shape() {
    let cases: &[(&str, &str)] = &[
        (
            r#""Circle""#,
            "invalid type: unit variant, expected newtype variant",
        ),
        (
            r#"{"Circle": "x"}"#,
            "invalid type: string \"x\", expected u32",
        ),
        (
            r#"{"Dot": 1}"#,
            "invalid type: integer `1`, expected unit at",
        ),
        (
            r#"{"Line": 1}"#,
            "invalid type: integer `1`, expected tuple variant Shape::Line",
        ),
        (
            r#"{"Rect": "r"}"#,
            "invalid type: string \"r\", expected struct variant Shape::Rect",
        ),
        ("3", "invalid type: integer `3`, expected enum Shape"),
    ];
    for (text, message) in cases {
        json_error::<Shape>(text, message);
    }
}

#[derive(Deserialize, Debug, PartialEq)]
enum Borrowing<'a> {
    Text(&'a str),
    Named {
        name: &'a str,
        #[wexel(borrow)]
        note: std::borrow::Cow<'a, str>,
    },
}

#[test]
fn borrowed_fields() {
    assert_eq!(
        json::<Borrowing>(r#"{"Text": "t"}"#),
        Ok(Borrowing::Text("t"))
    );
    let Ok(Borrowing::Named { name, note }) =
        json::<Borrowing>(r#"{"Named": {"name": "ada", "note": "hi"}}"#)
    else {
        panic!("not Named");
    };
    assert_eq!(name, "ada");
    assert!(matches!(note, std::borrow::Cow::Borrowed("hi")));
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Generic<T, U> {
    Held(T),
    Both(T, U),
    Named { first: T, rest: Vec<U> },
    Nothing,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind")]
enum Internal {
    A { x: u8 },
    B,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Loose {
    Number(u8),
    Text(String),
}

#[test]
fn generic_and_nested_enums() {
    let values: [Generic<Internal, Loose>; 4] = [
        Generic::Held(Internal::A { x: 1 }),
        Generic::Both(Internal::B, Loose::Number(2)),
        Generic::Named {
            first: Internal::B,
            rest: vec![Loose::Text("t".to_owned()), Loose::Number(3)],
        },
        Generic::Nothing,
    ];
    for value in &values {
        json_round_trip(value);
    }
    assert_eq!(
        json::<Generic<Internal, Loose>>(r#"{"Both": [{"x": 1, "kind": "A"}, "s"]}"#),
        Ok(Generic::Both(
            Internal::A { x: 1 },
            Loose::Text("s".to_owned())
        ))
    );
}

// ---- Many variants ------------------------------------------------------------

macro_rules! wide_enum {
    ($($variant:ident),*) => {
        #[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
        enum WideEnum {
            $($variant,)*
            #[wexel(alias = "last")]
            Last,
        }
        const WIDE_VARIANTS: &[WideEnum] = &[$(WideEnum::$variant,)* WideEnum::Last];
    };
}

wide_enum!(
    V0, V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11, V12, V13, V14, V15, V16, V17, V18, V19, V20,
    V21, V22, V23, V24, V25, V26, V27, V28, V29, V30, V31, V32, V33, V34, V35, V36, V37, V38, V39,
    V40, V41, V42, V43, V44, V45, V46, V47, V48, V49, V50, V51, V52, V53, V54, V55, V56, V57, V58,
    V59, V60, V61, V62, V63, V64, V65, V66, V67, V68, V69
);

#[test]
fn every_name_of_a_wide_enum_is_looked_up() {
    // Past 64 names the lookup is split; a name in each part, and an alias in the last.
    for (i, variant) in WIDE_VARIANTS.iter().enumerate().take(70) {
        json_round_trip(variant);
        assert_eq!(json::<WideEnum>(&format!("\"V{i}\"")), Ok(*variant));
    }
    assert_eq!(json::<WideEnum>("\"last\""), Ok(WideEnum::Last));
    assert_eq!(json::<WideEnum>("\"Last\""), Ok(WideEnum::Last));
    json_error::<WideEnum>("\"V70\"", "unknown variant `V70`, expected one of `V0`, `V1`,");
}
