//! `#[wexel(untagged)]` on the last variants of a tagged enum: those
//! variants are written as their bare content; reading tries the enum's
//! tagged variants first and then the untagged ones in declaration order, on
//! input buffered once. Every representation, round trips through JSON, the
//! fallback order, the error when nothing fits, and the combinations with
//! `other`, `skip_*`, custom functions and `borrow`.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;

use wexel::{Deserialize, Serialize};
use wexel_json::{Map, Value};
use wexel_tests::de::{doubled, json, json_error, json_round_trip};
use wexel_tests::ser;

/// A catch-all beside renamed unit variants.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Status {
    #[wexel(rename = "ok")]
    Ok,
    #[wexel(rename = "failed", alias = "error")]
    Failed,
    #[wexel(untagged)]
    Unknown(String),
}

#[test]
fn externally_tagged_catch_all_beside_renamed_unit_variants() {
    assert_eq!(json::<Status>(r#""ok""#), Ok(Status::Ok));
    assert_eq!(json::<Status>(r#""error""#), Ok(Status::Failed));
    assert_eq!(
        json::<Status>(r#""pending""#),
        Ok(Status::Unknown("pending".to_owned()))
    );
    assert_eq!(ser::json(&Status::Ok), r#""ok""#);
    assert_eq!(
        ser::json(&Status::Unknown("pending".to_owned())),
        r#""pending""#
    );
    json_round_trip(&Status::Failed);
    json_round_trip(&Status::Unknown("pending".to_owned()));
}

#[test]
fn nothing_fits_names_the_enum() {
    json_error::<Status>("12", "data did not match any variant of enum Status");
    json_error::<Status>(
        r#"{"ok":1}"#,
        "data did not match any variant of enum Status",
    );
}

/// Externally tagged variants of every style before two untagged ones.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum External {
    Unit,
    Newtype(u8),
    Tuple(u8, u8),
    Struct {
        a: u8,
    },
    #[wexel(untagged)]
    Number(u64),
    #[wexel(untagged)]
    Pair(String, bool),
}

#[test]
fn externally_tagged_every_style() {
    let values = [
        External::Unit,
        External::Newtype(1),
        External::Tuple(1, 2),
        External::Struct { a: 3 },
        External::Number(300),
        External::Pair("x".to_owned(), true),
    ];
    let texts = [
        r#""Unit""#,
        r#"{"Newtype":1}"#,
        r#"{"Tuple":[1,2]}"#,
        r#"{"Struct":{"a":3}}"#,
        "300",
        r#"["x",true]"#,
    ];
    for (value, text) in values.iter().zip(texts) {
        assert_eq!(ser::json(value), text);
        assert_eq!(json::<External>(text).as_ref(), Ok(value));
        json_round_trip(value);
    }
}

#[test]
fn a_tagged_variant_whose_content_does_not_fit_falls_back_too() {
    // `Newtype` takes a `u8`: 300 does not fit, and no untagged variant takes the map.
    json_error::<External>(
        r#"{"Newtype":300}"#,
        "data did not match any variant of enum External",
    );
}

/// Tagged messages beside a raw struct and a raw map.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "type", rename_all = "snake_case")]
enum Message {
    Ping {
        id: u32,
    },
    Text {
        body: String,
    },
    Empty,
    #[wexel(untagged)]
    Legacy {
        id: u32,
        legacy: bool,
    },
    #[wexel(untagged)]
    Raw(Map),
}

#[test]
fn internally_tagged_with_raw_struct_and_map() {
    assert_eq!(
        json::<Message>(r#"{"id":7,"type":"ping"}"#),
        Ok(Message::Ping { id: 7 })
    );
    assert_eq!(json::<Message>(r#"{"type":"empty"}"#), Ok(Message::Empty));
    assert_eq!(
        json::<Message>(r#"{"id":7,"legacy":true}"#),
        Ok(Message::Legacy {
            id: 7,
            legacy: true
        })
    );
    let Ok(Message::Raw(raw)) = json::<Message>(r#"{"type":"video","url":"u"}"#) else {
        panic!("an unknown tag is read as the raw map");
    };
    assert_eq!(raw.get("type"), Some(&Value::String("video".to_owned())));
    assert_eq!(raw.get("url"), Some(&Value::String("u".to_owned())));

    assert_eq!(ser::json(&Message::Empty), r#"{"type":"empty"}"#);
    assert_eq!(
        ser::json(&Message::Legacy {
            id: 1,
            legacy: false
        }),
        r#"{"id":1,"legacy":false}"#
    );
    assert_eq!(
        ser::json(&Message::Raw(raw.clone())),
        r#"{"type":"video","url":"u"}"#
    );
    json_round_trip(&Message::Text {
        body: "hi".to_owned(),
    });
    json_round_trip(&Message::Legacy {
        id: 2,
        legacy: true,
    });
    json_round_trip(&Message::Raw(raw));
    json_error::<Message>("[]", "data did not match any variant of enum Message");
}

/// Adjacently tagged variants before untagged ones of every style.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Event {
    Start(u32),
    Stop,
    #[wexel(untagged)]
    Nothing,
    #[wexel(untagged)]
    Code(i64),
    #[wexel(untagged)]
    Span(u8, u8),
    #[wexel(untagged)]
    Named {
        name: String,
    },
}

#[test]
fn adjacently_tagged_every_untagged_style() {
    let values = [
        Event::Start(3),
        Event::Stop,
        Event::Nothing,
        Event::Code(-4),
        Event::Span(1, 2),
        Event::Named {
            name: "n".to_owned(),
        },
    ];
    let texts = [
        r#"{"t":"Start","c":3}"#,
        r#"{"t":"Stop"}"#,
        "null",
        "-4",
        "[1,2]",
        r#"{"name":"n"}"#,
    ];
    for (value, text) in values.iter().zip(texts) {
        assert_eq!(ser::json(value), text);
        assert_eq!(json::<Event>(text).as_ref(), Ok(value));
        json_round_trip(value);
    }
    // Content before the tag is still read as the tagged variant.
    assert_eq!(json::<Event>(r#"{"c":3,"t":"Start"}"#), Ok(Event::Start(3)));
    json_error::<Event>(r#""Stop""#, "data did not match any variant of enum Event");
}

/// Two untagged variants that both accept a number: the first declared wins.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Order {
    Tagged,
    #[wexel(untagged)]
    Small(u8),
    #[wexel(untagged)]
    Large(u64),
    #[wexel(untagged)]
    Float(f64),
}

#[test]
fn untagged_variants_are_tried_in_declaration_order() {
    assert_eq!(json::<Order>("7"), Ok(Order::Small(7)));
    assert_eq!(json::<Order>("700"), Ok(Order::Large(700)));
    assert_eq!(json::<Order>("-1"), Ok(Order::Float(-1.0)));
    assert_eq!(json::<Order>(r#""Tagged""#), Ok(Order::Tagged));
}

/// `other` catches unknown tags; the untagged variant the other shapes.
#[derive(Deserialize, Debug, PartialEq)]
enum WithOther {
    Known,
    #[wexel(other)]
    Unrecognised,
    #[wexel(untagged)]
    Number(u32),
}

#[test]
fn other_takes_unknown_tags_before_the_untagged_variants() {
    assert_eq!(json::<WithOther>(r#""Known""#), Ok(WithOther::Known));
    assert_eq!(json::<WithOther>(r#""Else""#), Ok(WithOther::Unrecognised));
    assert_eq!(json::<WithOther>("5"), Ok(WithOther::Number(5)));
}

/// Skipped untagged variants: not tried when reading, an error when writing.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Skipping {
    A,
    #[wexel(untagged, skip_deserializing)]
    Never(u8),
    #[wexel(untagged, skip_serializing)]
    ReadOnly(u16),
}

#[test]
fn skipped_untagged_variants() {
    assert_eq!(json::<Skipping>("5"), Ok(Skipping::ReadOnly(5)));
    assert_eq!(ser::json(&Skipping::Never(5)), "5");
    assert_eq!(
        ser::json_error(&Skipping::ReadOnly(5)),
        "the enum variant Skipping::ReadOnly cannot be serialized"
    );
}

mod as_text {
    use wexel::{Deserialize, Deserializer, Serializer};

    pub fn serialize<S: Serializer>(value: &u8, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(&value.to_string())
    }

    pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
        let text = String::deserialize(deserializer)?;
        text.parse().map_err(wexel::de::Error::custom)
    }
}

/// Custom functions on untagged variants and on their fields; a borrowed
/// untagged variant.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind")]
enum Custom<'a> {
    Plain {
        v: u8,
    },
    #[wexel(untagged, with = "as_text")]
    Text(u8),
    #[wexel(untagged)]
    Doubled(#[wexel(deserialize_with = "doubled")] u8, bool),
    #[wexel(untagged, borrow)]
    Borrowed(Cow<'a, str>),
}

#[test]
fn custom_functions_and_borrowing() {
    assert_eq!(ser::json(&Custom::Text(12)), r#""12""#);
    assert_eq!(json::<Custom>(r#""12""#), Ok(Custom::Text(12)));
    assert_eq!(json::<Custom>("[4,true]"), Ok(Custom::Doubled(8, true)));
    match json::<Custom>(r#""text""#) {
        Ok(Custom::Borrowed(Cow::Borrowed(text))) => assert_eq!(text, "text"),
        other => panic!("expected a borrowed string, got {other:?}"),
    }
    assert_eq!(
        json::<Custom>(r#"{"kind":"Plain","v":1}"#),
        Ok(Custom::Plain { v: 1 })
    );
}

/// On an untagged enum the variant attribute changes nothing.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum AllUntagged {
    #[wexel(untagged)]
    Number(u8),
    Text(String),
}

#[test]
fn an_untagged_enum_ignores_the_variant_attribute() {
    assert_eq!(json::<AllUntagged>("1"), Ok(AllUntagged::Number(1)));
    assert_eq!(
        json::<AllUntagged>(r#""a""#),
        Ok(AllUntagged::Text("a".to_owned()))
    );
    json_error::<AllUntagged>(
        "[]",
        "data did not match any variant of untagged enum AllUntagged",
    );
}

/// The container's `expecting` text replaces the error; generics pass through.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(expecting = "a known value or a list", tag = "t", content = "c")]
enum Generic<T> {
    Known(T),
    #[wexel(untagged)]
    List(Vec<T>),
}

#[test]
fn expecting_and_generics() {
    json_round_trip(&Generic::Known(1u8));
    json_round_trip(&Generic::List(vec![1u8, 2]));
    json_error::<Generic<u8>>("true", "a known value or a list");
    let map: BTreeMap<String, u8> = BTreeMap::new();
    assert_eq!(ser::json(&Generic::List(vec![map])), "[{}]");
}

/// Every variant untagged in a tagged enum: no tagged attempt at all.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum OnlyUntagged {
    #[wexel(untagged)]
    Flag(bool),
    #[wexel(untagged)]
    Text(String),
}

#[test]
fn only_untagged_variants() {
    json_round_trip(&OnlyUntagged::Flag(true));
    json_round_trip(&OnlyUntagged::Text("Flag".to_owned()));
    json_error::<OnlyUntagged>("1", "data did not match any variant of enum OnlyUntagged");
}
