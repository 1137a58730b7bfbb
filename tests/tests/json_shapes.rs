//! Derived types through the JSON format end to end: text, `Value` and
//! tokens, with the exact messages (and positions) of JSON errors; the
//! internally tagged newtype variant over every kind of content; and
//! flattened fields that hold an `Option` or an externally tagged enum.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;

use wexel::{Deserialize, Serialize};
use wexel_test::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_tokens, Token,
};
use wexel_tests::fixtures::Inner;

/// Checks that `input` fails to deserialize as a `T` with exactly `message`.
#[track_caller]
fn json_fails<'de, T: Deserialize<'de> + std::fmt::Debug>(input: &'de str, message: &str) {
    let error = wexel_json::from_str::<T>(input).expect_err("deserialized although it should not");
    assert_eq!(error.to_string(), message, "input {input}");
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Point {
    x: i32,
    y: Option<String>,
}

#[test]
fn named_struct_through_tokens() {
    let point = Point {
        x: -3,
        y: Some("up".to_owned()),
    };
    assert_tokens(
        &point,
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(-3),
            Token::Str("y"),
            Token::Some,
            Token::Str("up"),
            Token::StructEnd,
        ],
    );
    // A sequence in field order, unknown fields skipped, a missing Option.
    assert_de_tokens(
        &point,
        &[
            Token::Seq { len: Some(2) },
            Token::I32(-3),
            Token::Some,
            Token::String("up"),
            Token::SeqEnd,
        ],
    );
    assert_de_tokens(
        &Point { x: 1, y: None },
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("z"),
            Token::Seq { len: None },
            Token::Bool(true),
            Token::SeqEnd,
            Token::Str("x"),
            Token::I32(1),
            Token::StructEnd,
        ],
    );
    assert_de_tokens_error::<Point>(
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("y"),
            Token::None,
            Token::StructEnd,
        ],
        "missing field `x`",
    );
    assert_de_tokens_error::<Point>(
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("x"),
        ],
        "duplicate field `x`",
    );
    assert_de_tokens_error::<Point>(
        &[Token::Seq { len: Some(1) }, Token::I32(1), Token::SeqEnd],
        "invalid length 1, expected struct Point with 2 elements",
    );
}

#[test]
fn named_struct_through_json_and_value() {
    let point = Point {
        x: 7,
        y: Some("a\"b".to_owned()),
    };
    let text = wexel_json::to_string(&point).unwrap();
    assert_eq!(text, r#"{"x":7,"y":"a\"b"}"#);
    assert_eq!(wexel_json::from_str::<Point>(&text).unwrap(), point);
    assert_eq!(
        wexel_json::from_str::<Point>(r#"{"y":null,"x":1,"other":[{"deep":1}]}"#).unwrap(),
        Point { x: 1, y: None }
    );
    assert_eq!(
        wexel_json::from_str::<Point>(r#"[2,"s"]"#).unwrap(),
        Point {
            x: 2,
            y: Some("s".to_owned())
        }
    );
    let value = wexel_json::to_value(&point).unwrap();
    assert_eq!(wexel_json::from_value::<Point>(value).unwrap(), point);

    json_fails::<Point>(r#"{"y":null}"#, "missing field `x` at line 1 column 1");
    json_fails::<Point>(
        r#"{"x":1,"x":2}"#,
        "duplicate field `x` at line 1 column 8",
    );
    json_fails::<Point>(
        r#"{"x":"1"}"#,
        "invalid type: string \"1\", expected i32 at x line 1 column 6",
    );
    json_fails::<Point>(
        r#"{"x":1"#,
        "EOF while parsing an object at line 1 column 6",
    );
    json_fails::<Point>(
        r#""point""#,
        "invalid type: string \"point\", expected struct Point at line 1 column 1",
    );
    json_fails::<Point>(
        "[1]",
        "invalid length 1, expected struct Point with 2 elements at line 1 column 1",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Shape {
    Dot,
    Circle(u8),
    Line(u8, u8),
    Rect { w: u8 },
}

#[test]
fn externally_tagged_enum_through_tokens_json_and_value() {
    let cases: Vec<(Shape, Vec<Token>, &str)> = vec![
        (
            Shape::Dot,
            vec![Token::UnitVariant {
                name: "Shape",
                variant: "Dot",
            }],
            r#""Dot""#,
        ),
        (
            Shape::Circle(4),
            vec![
                Token::NewtypeVariant {
                    name: "Shape",
                    variant: "Circle",
                },
                Token::U8(4),
            ],
            r#"{"Circle":4}"#,
        ),
        (
            Shape::Line(1, 2),
            vec![
                Token::TupleVariant {
                    name: "Shape",
                    variant: "Line",
                    len: 2,
                },
                Token::U8(1),
                Token::U8(2),
                Token::TupleVariantEnd,
            ],
            r#"{"Line":[1,2]}"#,
        ),
        (
            Shape::Rect { w: 9 },
            vec![
                Token::StructVariant {
                    name: "Shape",
                    variant: "Rect",
                    len: 1,
                },
                Token::Str("w"),
                Token::U8(9),
                Token::StructVariantEnd,
            ],
            r#"{"Rect":{"w":9}}"#,
        ),
    ];
    for (value, tokens, json) in cases {
        assert_tokens(&value, &tokens);
        assert_eq!(wexel_json::to_string(&value).unwrap(), json);
        assert_eq!(wexel_json::from_str::<Shape>(json).unwrap(), value);
        let through_value = wexel_json::from_value::<Shape>(wexel_json::to_value(&value).unwrap());
        assert_eq!(through_value.unwrap(), value);
    }
    assert_de_tokens(
        &Shape::Line(1, 2),
        &[
            Token::Enum { name: "Shape" },
            Token::Str("Line"),
            Token::Seq { len: Some(2) },
            Token::U8(1),
            Token::U8(2),
            Token::SeqEnd,
        ],
    );
    json_fails::<Shape>(
        r#""Square""#,
        "unknown variant `Square`, expected one of `Dot`, `Circle`, `Line`, `Rect` \
         at line 1 column 1",
    );
    json_fails::<Shape>(
        r#"{"Dot":null,"Circle":1}"#,
        "expected `}` at line 1 column 12",
    );
    json_fails::<Shape>(
        r#""Circle""#,
        "invalid type: unit variant, expected newtype variant at line 1 column 1",
    );
    json_fails::<Shape>(
        r#"{"Line":[1]}"#,
        "invalid length 1, expected tuple variant Shape::Line with 2 elements \
         at Line line 1 column 9",
    );
    json_fails::<Shape>(
        "7",
        "invalid type: integer `7`, expected enum Shape at line 1 column 1",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "type")]
enum Msg {
    Ping,
    Data(Inner),
    Move { x: i32 },
}

#[test]
fn internally_tagged_enum_through_tokens_and_json() {
    assert_tokens(
        &Msg::Ping,
        &[
            Token::Struct {
                name: "Msg",
                len: 1,
            },
            Token::Str("type"),
            Token::Str("Ping"),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &Msg::Data(Inner { x: 1, y: 2 }),
        &[
            Token::Struct {
                name: "Inner",
                len: 3,
            },
            Token::Str("type"),
            Token::Str("Data"),
            Token::Str("x"),
            Token::U8(1),
            Token::Str("y"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    // The tag may come anywhere among the entries.
    assert_de_tokens(
        &Msg::Move { x: 5 },
        &[
            Token::Map { len: None },
            Token::Str("x"),
            Token::I32(5),
            Token::Str("type"),
            Token::BorrowedStr("Move"),
            Token::MapEnd,
        ],
    );
    assert_de_tokens_error::<Msg>(
        &[Token::Map { len: Some(0) }, Token::MapEnd],
        "missing field `type`",
    );
    assert_de_tokens_error::<Msg>(
        &[
            Token::Map { len: None },
            Token::Str("type"),
            Token::Str("Ping"),
            Token::Str("type"),
        ],
        "duplicate field `type`",
    );

    let cases: &[(Msg, &str)] = &[
        (Msg::Ping, r#"{"type":"Ping"}"#),
        (
            Msg::Data(Inner { x: 3, y: 4 }),
            r#"{"type":"Data","x":3,"y":4}"#,
        ),
        (Msg::Move { x: -1 }, r#"{"type":"Move","x":-1}"#),
    ];
    for (value, json) in cases {
        assert_eq!(wexel_json::to_string(value).unwrap(), *json);
        assert_eq!(&wexel_json::from_str::<Msg>(json).unwrap(), value);
    }
    assert_eq!(
        wexel_json::from_str::<Msg>(r#"{"y":4,"x":3,"type":"Data"}"#).unwrap(),
        Msg::Data(Inner { x: 3, y: 4 })
    );
    json_fails::<Msg>(
        r#"{"type":"Jump"}"#,
        "unknown variant `Jump`, expected one of `Ping`, `Data`, `Move` at type line 1 column 9",
    );
    // The first element of a sequence is the tag, here the index of `Data`,
    // whose content the rest of the sequence lacks. The sequence was buffered:
    // the error points at its start.
    json_fails::<Msg>(
        "[1]",
        "invalid length 0, expected struct Inner with 2 elements at line 1 column 1",
    );
}

/// An internally tagged newtype variant over any content.
#[derive(Serialize)]
#[wexel(tag = "t")]
enum E<T> {
    #[wexel(rename = "v")]
    V(T),
}

/// A struct whose flattened fields share its map with its own field.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Outer {
    id: u32,
    #[wexel(flatten)]
    inner: Inner,
    #[wexel(flatten)]
    rest: BTreeMap<String, u8>,
}

#[test]
fn tagged_newtype_takes_content_with_entries_only() {
    let rejected: Vec<(Result<String, wexel_json::Error>, &str)> = vec![
        (wexel_json::to_string(&E::V(1u8)), "an integer"),
        (wexel_json::to_string(&E::V("s")), "a string"),
        (wexel_json::to_string(&E::V(vec![1u8])), "a sequence"),
        (wexel_json::to_string(&E::V((1u8, 2u8))), "a tuple"),
        (wexel_json::to_string(&E::V(true)), "a boolean"),
        (wexel_json::to_string(&E::V(None::<u8>)), "an optional"),
    ];
    for (result, what) in rejected {
        assert_eq!(
            result.unwrap_err().to_string(),
            format!("cannot serialize tagged newtype variant E::V containing {what}")
        );
    }
    let map = BTreeMap::from([("k", 1u8)]);
    assert_eq!(
        wexel_json::to_string(&E::V(map)).unwrap(),
        r#"{"t":"v","k":1}"#
    );
    assert_eq!(wexel_json::to_string(&E::V(())).unwrap(), r#"{"t":"v"}"#);
    assert_eq!(
        wexel_json::to_string(&E::V(Shape::Line(1, 2))).unwrap(),
        r#"{"t":"v","Line":[1,2]}"#
    );
    assert_eq!(
        wexel_json::to_string(&E::V(Shape::Rect { w: 1 })).unwrap(),
        r#"{"t":"v","Rect":{"w":1}}"#
    );
    let outer = Outer {
        id: 0,
        inner: Inner { x: 0, y: 0 },
        rest: BTreeMap::new(),
    };
    assert_eq!(
        wexel_json::to_string(&E::V(outer)).unwrap(),
        r#"{"t":"v","id":0,"x":0,"y":0}"#
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Either {
    Num(u64),
    Pair(Inner),
    Text(String),
    Nothing,
}

#[test]
fn untagged_enum_tries_variants_in_order() {
    assert_tokens(&Either::Num(3), &[Token::U64(3)]);
    assert_de_tokens(&Either::Num(3), &[Token::U8(3)]);
    assert_tokens(&Either::Text("t".to_owned()), &[Token::Str("t")]);
    assert_tokens(&Either::Nothing, &[Token::Unit]);
    assert_de_tokens(&Either::Nothing, &[Token::None]);
    assert_de_tokens(
        &Either::Pair(Inner { x: 1, y: 2 }),
        &[
            Token::Map { len: Some(2) },
            Token::Str("y"),
            Token::U8(2),
            Token::Str("x"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
    assert_de_tokens_error::<Either>(
        &[Token::Bool(true)],
        "data did not match any variant of untagged enum Either\n\
         - Num: invalid type: boolean `true`, expected u64\n\
         - Pair: invalid type: boolean `true`, expected struct Inner\n\
         - Text: invalid type: boolean `true`, expected a string\n\
         - Nothing: invalid type: boolean `true`, expected unit variant Either::Nothing",
    );
    let cases: &[(&str, Either)] = &[
        ("12", Either::Num(12)),
        (r#""twelve""#, Either::Text("twelve".to_owned())),
        ("null", Either::Nothing),
        (
            r#"{"x":1,"y":2,"c":[true]}"#,
            Either::Pair(Inner { x: 1, y: 2 }),
        ),
    ];
    for (json, value) in cases {
        assert_eq!(&wexel_json::from_str::<Either>(json).unwrap(), value);
        let text = wexel_json::to_string(value).unwrap();
        assert_eq!(&wexel_json::from_str::<Either>(&text).unwrap(), value);
    }
    json_fails::<Either>(
        "-1",
        "data did not match any variant of untagged enum Either\n\
         - Num: invalid value: integer `-1`, expected u64\n\
         - Pair: invalid type: integer `-1`, expected struct Inner\n\
         - Text: invalid type: integer `-1`, expected a string\n\
         - Nothing: invalid type: integer `-1`, expected unit variant Either::Nothing at line 1 column 1",
    );
}

#[test]
fn flattened_fields_share_one_map() {
    let outer = Outer {
        id: 1,
        inner: Inner { x: 2, y: 3 },
        rest: BTreeMap::from([("z".to_owned(), 9)]),
    };
    assert_tokens(
        &outer,
        &[
            Token::Map { len: None },
            Token::Str("id"),
            Token::U32(1),
            Token::Str("x"),
            Token::U8(2),
            Token::Str("y"),
            Token::U8(3),
            Token::Str("z"),
            Token::U8(9),
            Token::MapEnd,
        ],
    );
    let json = wexel_json::to_string(&outer).unwrap();
    assert_eq!(json, r#"{"id":1,"x":2,"y":3,"z":9}"#);
    assert_eq!(wexel_json::from_str::<Outer>(&json).unwrap(), outer);
    // The flattened struct claims its fields; the map gets what is left.
    assert_eq!(
        wexel_json::from_str::<Outer>(r#"{"z":9,"y":3,"id":1,"x":2}"#).unwrap(),
        outer
    );
    json_fails::<Outer>(r#"{"id":1,"x":2}"#, "missing field `y` at line 1 column 1");
}

/// A struct whose only field, of any type, is flattened.
#[derive(Serialize)]
struct FlatOf<T> {
    #[wexel(flatten)]
    inner: T,
}

#[test]
fn flattening_takes_values_with_entries_only() {
    assert_eq!(
        wexel_json::to_string(&FlatOf { inner: 5u8 })
            .unwrap_err()
            .to_string(),
        "can only flatten structs and maps (got an integer)"
    );
    assert_eq!(
        wexel_json::to_string(&FlatOf {
            inner: None::<Inner>
        })
        .unwrap(),
        "{}"
    );
    assert_eq!(
        wexel_json::to_string(&FlatOf {
            inner: Shape::Circle(1)
        })
        .unwrap(),
        r#"{"Circle":1}"#
    );
    assert_eq!(
        wexel_json::to_string(&FlatOf {
            inner: Shape::Line(1, 2)
        })
        .unwrap(),
        r#"{"Line":[1,2]}"#
    );
    assert_ser_tokens(
        &FlatOf {
            inner: Shape::Rect { w: 4 },
        },
        &[
            Token::Map { len: None },
            Token::Str("Rect"),
            Token::Struct {
                name: "Rect",
                len: 1,
            },
            Token::Str("w"),
            Token::U8(4),
            Token::StructEnd,
            Token::MapEnd,
        ],
    );
}

#[derive(Deserialize, Debug, PartialEq)]
struct Borrowed<'a> {
    name: &'a str,
    #[wexel(borrow)]
    note: Cow<'a, str>,
}

#[test]
fn borrowed_fields_lend_from_the_input() {
    static TOKENS: [Token; 6] = [
        Token::Struct {
            name: "Borrowed",
            len: 2,
        },
        Token::BorrowedStr("name"),
        Token::BorrowedStr("n"),
        Token::BorrowedStr("note"),
        Token::BorrowedStr("lent"),
        Token::StructEnd,
    ];
    assert_de_tokens(
        &Borrowed {
            name: "n",
            note: Cow::Borrowed("lent"),
        },
        &TOKENS,
    );
    let input = String::from(r#"{"name":"n","note":"lent","x":1}"#);
    let value: Borrowed = wexel_json::from_str(&input).unwrap();
    assert!(matches!(value.note, Cow::Borrowed(_)));
    assert_eq!(value.name, "n");
    // An escaped note cannot be lent and is owned; an escaped name fails.
    let value: Borrowed = wexel_json::from_str(r#"{"name":"n","note":"\u0041"}"#).unwrap();
    assert_eq!(value.note, Cow::<str>::Owned("A".to_owned()));
    json_fails::<Borrowed>(
        r#"{"name":"\n","note":""}"#,
        "invalid type: string \"\\n\", expected a borrowed string at name line 1 column 9",
    );
    json_fails::<Borrowed>(
        r#"{"name":"n"}"#,
        "missing field `note` at line 1 column 1",
    );
}
