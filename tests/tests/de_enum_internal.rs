//! The `Deserialize` derive on internally tagged enums: the tag is an entry of
//! the content, found in any position of the map while the rest is buffered;
//! unit, newtype (of a struct or a map) and struct variants, names and rename
//! rules, skipped and catch-all variants, custom functions, borrowing,
//! flattening, generics and nesting, and the errors users meet.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;

use wexel::de::{Deserializer, Error as _};
use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};
use wexel_tests::de::{json, json_error, json_round_trip};
use wexel_tests::fixtures::{Inner, Meta};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "type")]
enum Shape {
    Dot,
    Wrapped(Inner),
    Table(BTreeMap<String, u8>),
    Rect { w: u32, h: u32 },
    Empty {},
}

#[test]
fn every_variant_style_round_trips() {
    assert_tokens(
        &Shape::Dot,
        &[
            Token::Struct {
                name: "Shape",
                len: 1,
            },
            Token::Str("type"),
            Token::Str("Dot"),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &Shape::Wrapped(Inner { x: 1, y: 2 }),
        &[
            Token::Struct {
                name: "Inner",
                len: 3,
            },
            Token::Str("type"),
            Token::Str("Wrapped"),
            Token::Str("x"),
            Token::U8(1),
            Token::Str("y"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &Shape::Table(BTreeMap::from([("k".to_owned(), 7)])),
        &[
            Token::Map { len: Some(2) },
            Token::Str("type"),
            Token::Str("Table"),
            Token::Str("k"),
            Token::U8(7),
            Token::MapEnd,
        ],
    );
    assert_tokens(
        &Shape::Rect { w: 2, h: 5 },
        &[
            Token::Struct {
                name: "Shape",
                len: 3,
            },
            Token::Str("type"),
            Token::Str("Rect"),
            Token::Str("w"),
            Token::U32(2),
            Token::Str("h"),
            Token::U32(5),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &Shape::Empty {},
        &[
            Token::Struct {
                name: "Shape",
                len: 1,
            },
            Token::Str("type"),
            Token::Str("Empty"),
            Token::StructEnd,
        ],
    );
    for value in [
        Shape::Dot,
        Shape::Wrapped(Inner { x: 3, y: 4 }),
        Shape::Table(BTreeMap::from([("a".to_owned(), 1), ("b".to_owned(), 2)])),
        Shape::Table(BTreeMap::new()),
        Shape::Rect { w: 7, h: 8 },
        Shape::Empty {},
    ] {
        json_round_trip(&value);
    }
}

#[test]
fn the_tag_may_stand_anywhere_in_the_map() {
    let rect = Shape::Rect { w: 1, h: 2 };
    for text in [
        r#"{"type": "Rect", "w": 1, "h": 2}"#,
        r#"{"w": 1, "type": "Rect", "h": 2}"#,
        r#"{"h": 2, "w": 1, "type": "Rect"}"#,
    ] {
        assert_eq!(
            json::<Shape>(text),
            Ok(Shape::Rect { w: 1, h: 2 }),
            "{text}"
        );
    }
    assert_de_tokens(
        &rect,
        &[
            Token::Map { len: None },
            Token::Str("h"),
            Token::U32(2),
            Token::Str("type"),
            Token::Str("Rect"),
            Token::Str("w"),
            Token::U32(1),
            Token::MapEnd,
        ],
    );
    assert_eq!(
        json::<Shape>(r#"{"y": 2, "x": 1, "type": "Wrapped"}"#),
        Ok(Shape::Wrapped(Inner { x: 1, y: 2 }))
    );
    // The tag may also be the first element of a sequence, the content following it.
    assert_de_tokens(
        &Shape::Rect { w: 1, h: 2 },
        &[
            Token::Seq { len: Some(3) },
            Token::Str("Rect"),
            Token::U32(1),
            Token::U32(2),
            Token::SeqEnd,
        ],
    );
    // The tag may name the variant by its index.
    assert_de_tokens(
        &Shape::Dot,
        &[
            Token::Map { len: Some(1) },
            Token::Str("type"),
            Token::U64(0),
            Token::MapEnd,
        ],
    );
    // What is left of a unit variant is ignored.
    assert_eq!(
        json::<Shape>(r#"{"extra": [1], "type": "Dot"}"#),
        Ok(Shape::Dot)
    );
}

#[test]
fn errors() {
    json_error::<Shape>(r#"{"w": 1, "h": 2}"#, "missing field `type`");
    json_error::<Shape>(r#"{}"#, "missing field `type`");
    json_error::<Shape>(
        r#"{"type": "Hex"}"#,
        "unknown variant `Hex`, expected one of `Dot`, `Wrapped`, `Table`, `Rect`, `Empty`",
    );
    json_error::<Shape>(
        r#"{"type": "Rect", "w": "wide", "h": 2}"#,
        "invalid type: string \"wide\", expected u32",
    );
    json_error::<Shape>(r#"{"type": "Rect", "w": 1}"#, "missing field `h`");
    json_error::<Shape>(
        r#"{"type": "Dot", "type": "Dot"}"#,
        "duplicate field `type`",
    );
    json_error::<Shape>(
        "3",
        "invalid type: integer `3`, expected internally tagged enum Shape",
    );
    json_error::<Shape>(
        r#"{"type": 7}"#,
        "invalid value: integer `7`, expected variant index 0 <= i < 5",
    );
    json_error::<Shape>(
        r#"{"type": true}"#,
        "invalid type: boolean `true`, expected variant identifier",
    );
    assert_de_tokens_error::<Shape>(
        &[
            Token::Map { len: Some(1) },
            Token::Str("type"),
            Token::U64(9),
            Token::MapEnd,
        ],
        "invalid value: integer `9`, expected variant index 0 <= i < 5",
    );
    json_error::<Shape>(r#"{"type": "Wrapped", "x": 1}"#, "missing field `y`");
    json_error::<Shape>(
        r#"{"type": "Table", "k": "v"}"#,
        "invalid type: string \"v\", expected u8",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "type")]
enum Primitive {
    Number(u8),
    Maybe(Option<u8>),
}

#[test]
fn a_newtype_variant_holds_what_the_rest_of_the_map_can_be() {
    // What is left of the map is a map, which no number is.
    json_error::<Primitive>(r#"{"type": "Number"}"#, "invalid type: map, expected u8");
    json_error::<Primitive>(
        r#"{"type": "Maybe", "x": 1}"#,
        "invalid type: map, expected u8",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind", rename_all = "snake_case")]
enum Event {
    #[wexel(alias = "begin")]
    StartedAt {
        #[wexel(rename = "when")]
        at: u32,
    },
    #[wexel(rename = "STOP", rename_all = "camelCase")]
    Stopped {
        exit_code: i32,
        was_killed: bool,
    },
    #[wexel(skip_deserializing)]
    Internal,
    Cleared(#[wexel(skip_deserializing)] u8),
    #[wexel(other)]
    Unknown,
}

#[test]
fn names_skipping_and_other() {
    for value in [
        Event::StartedAt { at: 4 },
        Event::Stopped {
            exit_code: -1,
            was_killed: true,
        },
        Event::Unknown,
    ] {
        json_round_trip(&value);
    }
    assert_eq!(
        json::<Event>(r#"{"kind": "started_at", "when": 4}"#),
        Ok(Event::StartedAt { at: 4 })
    );
    assert_eq!(
        json::<Event>(r#"{"when": 5, "kind": "begin"}"#),
        Ok(Event::StartedAt { at: 5 })
    );
    assert_eq!(
        json::<Event>(r#"{"kind": "STOP", "exitCode": 2, "wasKilled": false}"#),
        Ok(Event::Stopped {
            exit_code: 2,
            was_killed: false
        })
    );
    json_error::<Event>(
        r#"{"kind": "STOP", "exit_code": 2, "wasKilled": false}"#,
        "missing field `exitCode`",
    );
    // A newtype variant whose field is skipped reads like a unit variant.
    assert_eq!(
        json::<Event>(r#"{"kind": "cleared"}"#),
        Ok(Event::Cleared(0))
    );
    // A skipped variant is not a name; `other` takes every unknown name.
    let internal = wexel_json::to_string(&Event::Internal).unwrap();
    assert_eq!(internal, r#"{"kind":"internal"}"#);
    assert_eq!(json::<Event>(&internal), Ok(Event::Unknown));
    assert_eq!(json::<Event>(r#"{"kind": "anything"}"#), Ok(Event::Unknown));
    assert_eq!(
        json::<Event>(r#"{"kind": "started_at", "when": 1, "x": 0}"#),
        Ok(Event::StartedAt { at: 1 })
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "type", expecting = "a tagged shape")]
enum Expecting {
    A,
}

#[test]
fn expecting_replaces_the_text() {
    json_error::<Expecting>(
        r#""A""#,
        "invalid type: string \"A\", expected a tagged shape",
    );
    json_error::<Expecting>("1", "invalid type: integer `1`, expected a tagged shape");
}

fn point_from_map<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(u8, u8), D::Error> {
    let map = BTreeMap::<String, String>::deserialize(deserializer)?;
    let read = |key: &str| -> Result<u8, D::Error> {
        map.get(key)
            .ok_or_else(|| D::Error::custom(format!("no {key}")))?
            .parse()
            .map_err(D::Error::custom)
    };
    Ok((read("px")?, read("py")?))
}

fn swapped<'de, D: Deserializer<'de>>(deserializer: D) -> Result<Inner, D::Error> {
    Inner::deserialize(deserializer).map(|inner| Inner {
        x: inner.y,
        y: inner.x,
    })
}

fn from_text<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
    let text = <&str>::deserialize(deserializer)?;
    text.parse().map_err(D::Error::custom)
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "t")]
enum Custom {
    #[wexel(deserialize_with = "point_from_map")]
    Point {
        x: u8,
        y: u8,
    },
    Swapped(#[wexel(deserialize_with = "swapped")] Inner),
    Number {
        #[wexel(deserialize_with = "from_text")]
        n: u8,
        m: u8,
    },
}

#[test]
fn custom_functions_on_variants_and_fields() {
    // The variant's function reads the content without the tag.
    assert_eq!(
        json::<Custom>(r#"{"px": "1", "t": "Point", "py": "2"}"#),
        Ok(Custom::Point { x: 1, y: 2 })
    );
    json_error::<Custom>(r#"{"t": "Point", "px": "1"}"#, "no py");
    assert_eq!(
        json::<Custom>(r#"{"t": "Swapped", "x": 1, "y": 2}"#),
        Ok(Custom::Swapped(Inner { x: 2, y: 1 }))
    );
    assert_eq!(
        json::<Custom>(r#"{"t": "Number", "n": "12", "m": 3}"#),
        Ok(Custom::Number { n: 12, m: 3 })
    );
    json_error::<Custom>(
        r#"{"t": "Number", "n": "x", "m": 3}"#,
        "invalid digit found in string",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "t")]
enum Borrowing<'a> {
    Named {
        name: &'a str,
        #[wexel(borrow)]
        note: Cow<'a, str>,
    },
}

#[test]
fn borrowed_fields_survive_buffering() {
    let text = r#"{"name": "ada", "t": "Named", "note": "hi"}"#;
    let value = json::<Borrowing>(text).unwrap();
    let Borrowing::Named { name, note } = value;
    assert_eq!(name, "ada");
    assert!(matches!(note, Cow::Borrowed("hi")));
    // A string with an escape cannot be borrowed.
    json_error::<Borrowing>(
        r#"{"t": "Named", "name": "a\"b", "note": ""}"#,
        "invalid type: string \"a\\\"b\", expected a borrowed string",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t")]
enum Message {
    Note {
        text: String,
        #[wexel(flatten)]
        meta: Meta,
        #[wexel(flatten)]
        rest: BTreeMap<String, u8>,
    },
    Ping,
}

#[test]
fn flattened_fields_in_struct_variants() {
    let note = Message::Note {
        text: "t".to_owned(),
        meta: Meta { id: 1 },
        rest: BTreeMap::from([("x".to_owned(), 2)]),
    };
    assert_eq!(
        json::<Message>(r#"{"id": 1, "text": "t", "x": 2, "t": "Note"}"#).as_ref(),
        Ok(&note)
    );
    json_round_trip(&note);
    json_round_trip(&Message::Ping);
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t")]
enum Generic<T, U> {
    Held(T),
    Pair { first: T, second: Vec<U> },
    Nothing,
}

#[test]
fn generic_enums() {
    let values: [Generic<Inner, String>; 3] = [
        Generic::Held(Inner { x: 1, y: 2 }),
        Generic::Pair {
            first: Inner { x: 3, y: 4 },
            second: vec!["a".to_owned()],
        },
        Generic::Nothing,
    ];
    for value in &values {
        json_round_trip(value);
    }
    assert_eq!(
        json::<Generic<BTreeMap<String, u8>, u8>>(r#"{"t": "Held", "k": 1}"#),
        Ok(Generic::Held(BTreeMap::from([("k".to_owned(), 1)])))
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "inner")]
enum Leaf {
    A { x: u8 },
    B,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    Num(u8),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "outer")]
enum Tree {
    Leaf(Leaf),
    Branch { left: Leaf, right: Adjacent },
}

#[test]
fn nested_tagged_enums() {
    assert_eq!(
        json::<Tree>(r#"{"x": 1, "outer": "Leaf", "inner": "A"}"#),
        Ok(Tree::Leaf(Leaf::A { x: 1 }))
    );
    for value in [
        Tree::Leaf(Leaf::B),
        Tree::Branch {
            left: Leaf::A { x: 2 },
            right: Adjacent::Num(3),
        },
    ] {
        json_round_trip(&value);
    }
}
