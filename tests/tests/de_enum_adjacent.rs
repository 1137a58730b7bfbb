//! The `Deserialize` derive on adjacently tagged enums: tag and content as two
//! entries of a map in either order (content first is buffered and replayed)
//! or as a two-element sequence; every variant style, names and rename rules,
//! skipped and catch-all variants, custom functions, borrowing, flattening,
//! generics and nesting, unknown keys with and without `deny_unknown_fields`,
//! and the errors users meet.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;

use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};
use wexel_tests::de::{doubled, json, json_error, json_round_trip, pair_from_text};
use wexel_tests::fixtures::{Inner, Meta};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Shape {
    Dot,
    Circle(u32),
    Line(i32, i32),
    Rect { w: u32, h: u32 },
    Wrapped(Inner),
    Table(BTreeMap<String, u8>),
}

/// The tokens of `Shape` with the tag `variant` and the content `content`.
fn tagged(variant: &'static str, content: &[Token]) -> Vec<Token> {
    let mut tokens = vec![
        Token::Struct {
            name: "Shape",
            len: 1 + usize::from(!content.is_empty()),
        },
        Token::Str("t"),
        Token::Str(variant),
    ];
    if !content.is_empty() {
        tokens.push(Token::Str("c"));
        tokens.extend_from_slice(content);
    }
    tokens.push(Token::StructEnd);
    tokens
}

#[test]
fn every_variant_style_round_trips() {
    let cases: Vec<(Shape, Vec<Token>)> = vec![
        (Shape::Dot, tagged("Dot", &[])),
        (Shape::Circle(3), tagged("Circle", &[Token::U32(3)])),
        (
            Shape::Line(1, -1),
            tagged(
                "Line",
                &[
                    Token::Tuple { len: 2 },
                    Token::I32(1),
                    Token::I32(-1),
                    Token::TupleEnd,
                ],
            ),
        ),
        (
            Shape::Rect { w: 2, h: 5 },
            tagged(
                "Rect",
                &[
                    Token::Struct {
                        name: "Rect",
                        len: 2,
                    },
                    Token::Str("w"),
                    Token::U32(2),
                    Token::Str("h"),
                    Token::U32(5),
                    Token::StructEnd,
                ],
            ),
        ),
        (
            Shape::Wrapped(Inner { x: 1, y: 2 }),
            tagged(
                "Wrapped",
                &[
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
            ),
        ),
        (
            Shape::Table(BTreeMap::from([("k".to_owned(), 7)])),
            tagged(
                "Table",
                &[
                    Token::Map { len: Some(1) },
                    Token::Str("k"),
                    Token::U8(7),
                    Token::MapEnd,
                ],
            ),
        ),
    ];
    for (value, tokens) in &cases {
        assert_tokens(value, tokens);
        json_round_trip(value);
    }
}

#[test]
fn tag_first_content_first_and_sequences() {
    let cases: &[(&str, Shape)] = &[
        (r#"{"t": "Circle", "c": 3}"#, Shape::Circle(3)),
        (r#"{"c": 3, "t": "Circle"}"#, Shape::Circle(3)),
        (r#"["Circle", 3]"#, Shape::Circle(3)),
        (r#"{"c": [1, 2], "t": "Line"}"#, Shape::Line(1, 2)),
        (r#"["Line", [1, 2]]"#, Shape::Line(1, 2)),
        (
            r#"{"c": {"h": 2, "w": 1}, "t": "Rect"}"#,
            Shape::Rect { w: 1, h: 2 },
        ),
        (
            r#"["Wrapped", {"x": 1, "y": 2}]"#,
            Shape::Wrapped(Inner { x: 1, y: 2 }),
        ),
        (
            r#"{"c": {"k": 1}, "t": "Table"}"#,
            Shape::Table(BTreeMap::from([("k".to_owned(), 1)])),
        ),
        // A unit variant needs no content, but accepts a unit one in either order.
        (r#"{"t": "Dot"}"#, Shape::Dot),
        (r#"{"t": "Dot", "c": null}"#, Shape::Dot),
        (r#"{"c": null, "t": "Dot"}"#, Shape::Dot),
        (r#"["Dot", null]"#, Shape::Dot),
        // Other keys are skipped with their values, wherever they stand.
        (
            r#"{"x": 1, "t": "Circle", "y": [2, {}], "c": 3, "z": "z"}"#,
            Shape::Circle(3),
        ),
        (
            r#"{"x": 1, "c": 3, "y": 2, "t": "Circle", "z": 3}"#,
            Shape::Circle(3),
        ),
        (r#"{"t": "Dot", "x": 1}"#, Shape::Dot),
    ];
    for (text, value) in cases {
        assert_eq!(json::<Shape>(text).as_ref(), Ok(value), "{text}");
    }
    // Keys may also be the field indices, and the tag a variant index.
    assert_de_tokens(
        &Shape::Circle(4),
        &[
            Token::Map { len: Some(2) },
            Token::U64(1),
            Token::U32(4),
            Token::U64(0),
            Token::U64(1),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(
        &Shape::Line(5, 6),
        &[
            Token::Seq { len: Some(2) },
            Token::Str("Line"),
            Token::Tuple { len: 2 },
            Token::I32(5),
            Token::I32(6),
            Token::TupleEnd,
            Token::SeqEnd,
        ],
    );
}

#[test]
fn errors() {
    let cases: &[(&str, &str)] = &[
        // Missing tag.
        ("{}", "missing field `t`"),
        (r#"{"c": 3}"#, "missing field `t`"),
        (r#"{"x": 1, "c": 3, "y": 2}"#, "missing field `t`"),
        // Missing content: asked of the field type for newtype variants.
        (r#"{"t": "Circle"}"#, "missing field `c`"),
        (r#"{"t": "Line"}"#, "missing field `c`"),
        (r#"{"t": "Rect"}"#, "missing field `c`"),
        // Unknown variant, with the names expected.
        (
            r#"{"t": "Square", "c": 1}"#,
            "unknown variant `Square`, expected one of `Dot`, `Circle`, `Line`, `Rect`, \
             `Wrapped`, `Table`",
        ),
        (
            r#"{"c": 1, "t": "Square"}"#,
            "unknown variant `Square`, expected one of `Dot`, `Circle`",
        ),
        // Content of the wrong type, in either order.
        (
            r#"{"t": "Circle", "c": "x"}"#,
            "invalid type: string \"x\", expected u32",
        ),
        (
            r#"{"c": "x", "t": "Circle"}"#,
            "invalid type: string \"x\", expected u32",
        ),
        (
            r#"{"t": "Dot", "c": 1}"#,
            "invalid type: integer `1`, expected unit variant Shape::Dot",
        ),
        (
            r#"{"t": "Rect", "c": [1, 2]}"#,
            "invalid type: sequence, expected struct variant Shape::Rect",
        ),
        // Tuple variants of the wrong length.
        (
            r#"{"t": "Line", "c": [1]}"#,
            "invalid length 1, expected tuple variant Shape::Line with 2 elements",
        ),
        (
            r#"{"c": [], "t": "Line"}"#,
            "invalid length 0, expected tuple variant Shape::Line with 2 elements",
        ),
        // Duplicates of the tag or the content.
        (
            r#"{"t": "Circle", "c": 1, "t": "Dot"}"#,
            "duplicate field `t`",
        ),
        (r#"{"t": "Circle", "c": 1, "c": 2}"#, "duplicate field `c`"),
        (r#"{"t": "Dot", "t": "Dot"}"#, "duplicate field `t`"),
        (r#"{"c": 1, "c": 2}"#, "duplicate field `c`"),
        (
            r#"{"c": 1, "t": "Circle", "x": 0, "t": "Dot"}"#,
            "duplicate field `t`",
        ),
        // Sequences too short, and input that is neither map nor sequence.
        (
            "[]",
            "invalid length 0, expected adjacently tagged enum Shape",
        ),
        (
            r#"["Circle"]"#,
            "invalid length 1, expected adjacently tagged enum Shape",
        ),
        (
            "3",
            "invalid type: integer `3`, expected adjacently tagged enum Shape",
        ),
    ];
    for (text, message) in cases {
        json_error::<Shape>(text, message);
    }
    assert_de_tokens_error::<Shape>(
        &[Token::Map { len: Some(1) }, Token::Str("t"), Token::U64(6)],
        "invalid value: integer `6`, expected variant index 0 <= i < 6",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c", deny_unknown_fields)]
enum Strict {
    A(u8),
    B,
}

#[test]
fn deny_unknown_fields_rejects_other_keys() {
    assert_eq!(json::<Strict>(r#"{"c": 1, "t": "A"}"#), Ok(Strict::A(1)));
    assert_eq!(json::<Strict>(r#"{"t": "B"}"#), Ok(Strict::B));
    for text in [
        r#"{"x": 1, "t": "A", "c": 1}"#,
        r#"{"t": "A", "x": 1, "c": 1}"#,
        r#"{"t": "A", "c": 1, "x": 1}"#,
        r#"{"c": 1, "x": 1, "t": "A"}"#,
    ] {
        json_error::<Strict>(text, "invalid value: string \"x\", expected \"t\" or \"c\"");
    }
    // Content before the tag is read as soon as the tag is known: an error in it comes before
    // one in the keys after the tag.
    json_error::<Strict>(
        r#"{"c": "no", "t": "A", "x": 1}"#,
        "invalid type: string \"no\", expected u8",
    );
    json_error::<Strict>(
        r#"{"c": 1, "t": "A", "x": 1}"#,
        "invalid value: string \"x\", expected \"t\" or \"c\"",
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind", content = "data", rename_all = "kebab-case")]
enum Event {
    #[wexel(alias = "begin")]
    StartedAt(u32),
    #[wexel(rename = "STOP", rename_all = "SCREAMING_SNAKE_CASE")]
    Stopped {
        exit_code: i32,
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
        Event::StartedAt(4),
        Event::Stopped { exit_code: 3 },
        Event::Unknown,
    ] {
        json_round_trip(&value);
    }
    assert_eq!(
        json::<Event>(r#"{"kind": "started-at", "data": 1}"#),
        Ok(Event::StartedAt(1))
    );
    assert_eq!(
        json::<Event>(r#"{"data": 2, "kind": "begin"}"#),
        Ok(Event::StartedAt(2))
    );
    assert_eq!(
        json::<Event>(r#"{"kind": "STOP", "data": {"EXIT_CODE": 1}}"#),
        Ok(Event::Stopped { exit_code: 1 })
    );
    json_error::<Event>(
        r#"{"kind": "STOP", "data": {"exit_code": 1}}"#,
        "missing field `EXIT_CODE`",
    );
    // A newtype variant whose field is skipped is written as the tag alone and read back
    // with the field's default; a unit content is accepted too.
    assert_eq!(
        json::<Event>(r#"{"kind": "cleared", "data": null}"#),
        Ok(Event::Cleared(0))
    );
    assert_eq!(
        json::<Event>(r#"{"kind": "cleared"}"#),
        Ok(Event::Cleared(0))
    );
    // A skipped variant is not a name; `other` takes every unknown one.
    let internal = wexel_json::to_string(&Event::Internal).unwrap();
    assert_eq!(internal, r#"{"kind":"internal"}"#);
    assert_eq!(json::<Event>(&internal), Ok(Event::Unknown));
    assert_eq!(json::<Event>(r#"{"kind": "new"}"#), Ok(Event::Unknown));
    assert_eq!(
        json::<Event>(r#"{"data": null, "kind": "new"}"#),
        Ok(Event::Unknown)
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c", expecting = "a tagged pair")]
enum Expecting {
    A,
}

#[test]
fn expecting_replaces_the_text() {
    json_error::<Expecting>("1", "invalid type: integer `1`, expected a tagged pair");
    json_error::<Expecting>("[]", "invalid length 0, expected a tagged pair");
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Custom {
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
        b: u8,
    },
}

#[test]
fn custom_functions_on_variants_and_fields() {
    let cases: &[(&str, Custom)] = &[
        (r#"{"t": "Range", "c": "1-2"}"#, Custom::Range(1, 2)),
        (r#"{"c": "1-2", "t": "Range"}"#, Custom::Range(1, 2)),
        (
            r#"{"t": "Point", "c": "3-4"}"#,
            Custom::Point { x: 3, y: 4 },
        ),
        (r#"{"t": "Twice", "c": 5}"#, Custom::Twice(10)),
        (r#"{"c": 5, "t": "Twice"}"#, Custom::Twice(10)),
        (
            r#"{"t": "Fields", "c": {"a": 1, "b": 1}}"#,
            Custom::Fields { a: 2, b: 1 },
        ),
    ];
    for (text, value) in cases {
        assert_eq!(json::<Custom>(text).as_ref(), Ok(value), "{text}");
    }
    json_error::<Custom>(r#"{"t": "Range", "c": "12"}"#, "expected a-b");
    json_error::<Custom>(r#"{"t": "Range"}"#, "missing field `c`");
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Borrowing<'a> {
    Text(&'a str),
    Named {
        name: &'a str,
        #[wexel(borrow)]
        note: Cow<'a, str>,
    },
}

#[test]
fn borrowed_fields() {
    for text in [
        r#"{"t": "Named", "c": {"name": "ada", "note": "hi"}}"#,
        r#"{"c": {"name": "ada", "note": "hi"}, "t": "Named"}"#,
    ] {
        let Ok(Borrowing::Named { name, note }) = json::<Borrowing>(text) else {
            panic!("{text} is not Named");
        };
        assert_eq!(name, "ada");
        assert!(matches!(note, Cow::Borrowed("hi")), "{text}");
    }
    assert_eq!(
        json::<Borrowing>(r#"{"c": "b", "t": "Text"}"#),
        Ok(Borrowing::Text("b"))
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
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
        json::<Message>(r#"{"c": {"id": 1, "text": "t", "x": 2}, "t": "Note"}"#).as_ref(),
        Ok(&note)
    );
    json_round_trip(&note);
    json_round_trip(&Message::Pair(1, 2));
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Generic<T, U> {
    Held(T),
    Both(T, U),
    Named { first: T, rest: Vec<U> },
    Nothing,
}

#[test]
fn generic_enums() {
    let values: [Generic<Inner, String>; 4] = [
        Generic::Held(Inner { x: 1, y: 2 }),
        Generic::Both(Inner { x: 1, y: 2 }, "b".to_owned()),
        Generic::Named {
            first: Inner { x: 3, y: 4 },
            rest: vec!["a".to_owned()],
        },
        Generic::Nothing,
    ];
    for value in &values {
        json_round_trip(value);
    }
    // An optional content may be missing.
    assert_eq!(
        json::<Generic<Option<u8>, u8>>(r#"{"t": "Held"}"#),
        Ok(Generic::Held(None))
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind")]
enum Leaf {
    A { x: u8 },
    B,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Loose {
    Number(u8),
    Text(String),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Tree {
    Leaf(Leaf),
    Loose(Loose),
    Sub(Box<Tree>),
    Branch { left: Box<Tree>, right: Box<Tree> },
}

#[test]
fn nested_tagged_enums() {
    assert_eq!(
        json::<Tree>(r#"{"c": {"x": 1, "kind": "A"}, "t": "Leaf"}"#),
        Ok(Tree::Leaf(Leaf::A { x: 1 }))
    );
    assert_eq!(
        json::<Tree>(r#"{"c": {"c": "s", "t": "Loose"}, "t": "Sub"}"#),
        Ok(Tree::Sub(Box::new(Tree::Loose(Loose::Text(
            "s".to_owned()
        )))))
    );
    for value in [
        Tree::Leaf(Leaf::B),
        Tree::Loose(Loose::Number(2)),
        Tree::Sub(Box::new(Tree::Leaf(Leaf::A { x: 3 }))),
        Tree::Branch {
            left: Box::new(Tree::Loose(Loose::Text("l".to_owned()))),
            right: Box::new(Tree::Sub(Box::new(Tree::Leaf(Leaf::B)))),
        },
    ] {
        json_round_trip(&value);
    }
}
