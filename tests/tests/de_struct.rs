//! The `Deserialize` derive on structs: unit, newtype, tuple and named
//! structs read from maps and sequences, names and aliases, defaults,
//! skipping, custom functions, unknown-field policies and the framework's
//! error messages, conversions, transparent and remote definitions, zero-copy
//! borrowing, flattening, identifier enums used as keys and generic structs.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;
use std::marker::PhantomData;

use wexel::de::{Deserializer, Error as _};
use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};
use wexel_tests::de::{json, json_error};

// ---- Shapes --------------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Unit;

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Meters(u32);

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Pair(u8, String);

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Empty();

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Point {
    x: i32,
    y: i32,
}

#[test]
fn unit_struct() {
    assert_tokens(&Unit, &[Token::UnitStruct { name: "Unit" }]);
    assert_de_tokens(&Unit, &[Token::Unit]);
    assert_eq!(json::<Unit>("null"), Ok(Unit));
    assert_de_tokens_error::<Unit>(
        &[Token::Bool(true)],
        "invalid type: boolean `true`, expected unit struct Unit",
    );
}

#[test]
fn newtype_struct() {
    assert_tokens(
        &Meters(5),
        &[Token::NewtypeStruct { name: "Meters" }, Token::U32(5)],
    );
    assert_de_tokens(
        &Meters(5),
        &[Token::Seq { len: Some(1) }, Token::U32(5), Token::SeqEnd],
    );
    assert_eq!(json::<Meters>("5"), Ok(Meters(5)));
}

#[test]
fn tuple_struct() {
    let value = Pair(1, "a".to_owned());
    assert_tokens(
        &value,
        &[
            Token::TupleStruct {
                name: "Pair",
                len: 2,
            },
            Token::U8(1),
            Token::Str("a"),
            Token::TupleStructEnd,
        ],
    );
    assert_de_tokens(
        &value,
        &[
            Token::Seq { len: Some(2) },
            Token::U8(1),
            Token::String("a"),
            Token::SeqEnd,
        ],
    );
    assert_eq!(json::<Pair>(r#"[1, "a"]"#), Ok(value));
    assert_de_tokens_error::<Pair>(
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
        "invalid length 1, expected tuple struct Pair with 2 elements",
    );
    assert_eq!(json::<Empty>("[]"), Ok(Empty()));
}

#[test]
fn named_struct_from_map_and_sequence() {
    let value = Point { x: 1, y: -2 };
    assert_tokens(
        &value,
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("y"),
            Token::I32(-2),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &value,
        &[
            Token::Map { len: Some(2) },
            Token::Str("y"),
            Token::I32(-2),
            Token::Str("x"),
            Token::I32(1),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(
        &value,
        &[
            Token::Seq { len: Some(2) },
            Token::I32(1),
            Token::I32(-2),
            Token::SeqEnd,
        ],
    );
    // Field names may also arrive as bytes or as positions.
    assert_de_tokens(
        &value,
        &[
            Token::Map { len: Some(2) },
            Token::Bytes(b"x"),
            Token::I32(1),
            Token::U64(1),
            Token::I32(-2),
            Token::MapEnd,
        ],
    );
    assert_eq!(
        json::<Point>(r#"{"x": 1, "y": -2}"#),
        Ok(Point { x: 1, y: -2 })
    );
    assert_eq!(json::<Point>("[1, -2]"), Ok(Point { x: 1, y: -2 }));
    // Unknown fields are ignored by default, whatever their value.
    assert_eq!(
        json::<Point>(r#"{"x": 1, "z": {"deep": [1, 2]}, "y": -2}"#),
        Ok(Point { x: 1, y: -2 })
    );
}

#[test]
fn framework_error_messages() {
    assert_de_tokens_error::<Point>(
        &[
            Token::Map { len: Some(1) },
            Token::Str("x"),
            Token::I32(1),
            Token::MapEnd,
        ],
        "missing field `y`",
    );
    assert_de_tokens_error::<Point>(
        &[
            Token::Map { len: Some(2) },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("x"),
            Token::I32(2),
        ],
        "duplicate field `x`",
    );
    assert_de_tokens_error::<Point>(
        &[Token::Seq { len: Some(1) }, Token::I32(1), Token::SeqEnd],
        "invalid length 1, expected struct Point with 2 elements",
    );
    assert_de_tokens_error::<Point>(
        &[
            Token::Map { len: Some(1) },
            Token::Str("x"),
            Token::Str("one"),
        ],
        "invalid type: string \"one\", expected i32",
    );
    assert_de_tokens_error::<Point>(
        &[Token::Bool(false)],
        "invalid type: boolean `false`, expected struct Point",
    );
    json_error::<Point>(r#"{"x": 1}"#, "missing field `y`");
    json_error::<Point>(r#"{"x": 1, "x": 2, "y": 3}"#, "duplicate field `x`");
}

// ---- Names ----------------------------------------------------------------

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(rename = "Profile", rename_all = "camelCase")]
struct Renamed {
    user_id: u32,
    #[wexel(rename(serialize = "ignored", deserialize = "N"))]
    name: String,
    #[wexel(alias = "colour", alias = "hue")]
    color: u8,
}

#[test]
fn rename_alias_and_rename_all() {
    let value = Renamed {
        user_id: 7,
        name: "x".to_owned(),
        color: 3,
    };
    let tokens = |color_key: &'static str| {
        vec![
            Token::Struct {
                name: "Profile",
                len: 3,
            },
            Token::Str("userId"),
            Token::U32(7),
            Token::Str("N"),
            Token::Str("x"),
            Token::Str(color_key),
            Token::U8(3),
            Token::StructEnd,
        ]
    };
    for key in ["color", "colour", "hue"] {
        assert_de_tokens(&value, &tokens(key));
    }
    // An alias names the same field: giving both is a duplicate.
    json_error::<Renamed>(
        r#"{"userId": 7, "N": "x", "color": 3, "hue": 4}"#,
        "duplicate field `color`",
    );
    json_error::<Renamed>(
        r#"{"user_id": 7, "N": "x", "color": 3}"#,
        "missing field `userId`",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
struct Shared {
    #[wexel(alias = "b")]
    a: u8,
    b: u8,
    #[wexel(alias = "a", alias = "x")]
    c: u8,
}

#[test]
fn keys_in_any_order_and_names_two_fields_answer_to() {
    // Keys are found in any order, also after a key that matched later in the field list, and
    // by index; a name that two fields answer to belongs to the first of them.
    let cases: &[(&str, Result<Shared, &str>)] = &[
        (r#"{"a": 1, "x": 3}"#, Err("missing field `b`")),
        (r#"{"x": 3, "a": 1, "x": 4}"#, Err("duplicate field `c`")),
        (r#"{"c": 3, "b": 1}"#, Err("missing field `b`")),
        (r#"{"b": 1, "c": 3, "a": 2}"#, Err("duplicate field `a`")),
        (r#"{"x": 3, "a": 1, "zz": 0}"#, Err("missing field `b`")),
        (r#"[1, 2, 3]"#, Ok(Shared { a: 1, b: 2, c: 3 })),
    ];
    for (text, expected) in cases {
        match (json::<Shared>(text), expected) {
            (Ok(value), Ok(expected)) => assert_eq!(&value, expected, "{text}"),
            (Err(error), Err(message)) => assert!(error.starts_with(message), "{text}: {error}"),
            (got, _) => panic!("{text}: {got:?}"),
        }
    }
    let tokens = |keys: [Token; 3]| {
        let [k0, k1, k2] = keys;
        vec![
            Token::Struct {
                name: "Point",
                len: 2,
            },
            k0,
            Token::I32(1),
            k1,
            Token::I32(2),
            k2,
            Token::I32(3),
            Token::StructEnd,
        ]
    };
    // The last entry repeats neither field: index 2 and unknown names are ignored.
    assert_de_tokens(
        &Point { x: 1, y: 2 },
        &tokens([Token::U64(0), Token::Bytes(b"y"), Token::U64(2)]),
    );
    assert_de_tokens(
        &Point { x: 2, y: 1 },
        &tokens([Token::Str("y"), Token::Str("x"), Token::Str("z")]),
    );
    assert_de_tokens_error::<Point>(
        &tokens([Token::Str("y"), Token::Str("x"), Token::BorrowedStr("y")]),
        "duplicate field `y`",
    );
}

// ---- Defaults and skipping -------------------------------------------------

fn forty_two() -> u32 {
    42
}

#[derive(Deserialize, Debug, PartialEq)]
struct FieldDefaults {
    required: u8,
    #[wexel(default)]
    by_type: Vec<u8>,
    #[wexel(default = "forty_two")]
    by_path: u32,
    #[wexel(skip_deserializing)]
    skipped: String,
    optional: Option<u8>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(default)]
struct ContainerDefault {
    a: u8,
    #[wexel(default = "forty_two")]
    b: u32,
    #[wexel(skip)]
    c: &'static str,
}

impl Default for ContainerDefault {
    fn default() -> Self {
        ContainerDefault {
            a: 1,
            b: 2,
            c: "from container",
        }
    }
}

fn make_settings() -> Settings {
    Settings { depth: 9, width: 8 }
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(default = "make_settings")]
struct Settings {
    depth: u8,
    width: u8,
}

#[test]
fn field_defaults() {
    assert_eq!(
        json::<FieldDefaults>(r#"{"required": 1}"#),
        Ok(FieldDefaults {
            required: 1,
            by_type: vec![],
            by_path: 42,
            skipped: String::new(),
            optional: None,
        })
    );
    // A skipped field is not a key: the input's value is ignored.
    assert_eq!(
        json::<FieldDefaults>(r#"{"required": 1, "skipped": "x", "by_path": 3}"#),
        Ok(FieldDefaults {
            required: 1,
            by_type: vec![],
            by_path: 3,
            skipped: String::new(),
            optional: None,
        })
    );
    // In a sequence, a missing element takes its default; the skipped field
    // takes no element; an element without a default is required.
    assert_eq!(
        json::<FieldDefaults>("[1, [2], 3, 4]"),
        Ok(FieldDefaults {
            required: 1,
            by_type: vec![2],
            by_path: 3,
            skipped: String::new(),
            optional: Some(4),
        })
    );
    json_error::<FieldDefaults>(
        "[1, [2]]",
        "invalid length 3, expected struct FieldDefaults with 4 elements",
    );
}

#[test]
fn container_defaults() {
    assert_eq!(
        json::<ContainerDefault>("{}"),
        Ok(ContainerDefault {
            a: 1,
            b: 42,
            c: "from container",
        })
    );
    assert_eq!(
        json::<ContainerDefault>(r#"{"a": 5, "c": "ignored"}"#),
        Ok(ContainerDefault {
            a: 5,
            b: 42,
            c: "from container",
        })
    );
    assert_eq!(
        json::<Settings>(r#"{"width": 1}"#),
        Ok(Settings { depth: 9, width: 1 })
    );
}

// ---- Custom functions ------------------------------------------------------

fn from_hex<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u32, D::Error> {
    let text = String::deserialize(deserializer)?;
    u32::from_str_radix(&text, 16).map_err(D::Error::custom)
}

mod csv {
    use wexel::{Deserialize, Deserializer};

    pub fn deserialize<'de, D: Deserializer<'de>>(
        deserializer: D,
    ) -> Result<Vec<String>, D::Error> {
        let text = String::deserialize(deserializer)?;
        Ok(text.split(',').map(str::to_owned).collect())
    }
}

#[derive(Deserialize, Debug, PartialEq)]
struct Custom {
    #[wexel(deserialize_with = "from_hex")]
    color: u32,
    #[wexel(with = "csv")]
    tags: Vec<String>,
}

#[derive(Deserialize, Debug, PartialEq)]
struct CustomTuple(#[wexel(deserialize_with = "from_hex")] u32, u8);

#[derive(Deserialize, Debug, PartialEq)]
struct CustomNewtype(#[wexel(deserialize_with = "from_hex")] u32);

#[test]
fn deserialize_with_and_with() {
    assert_eq!(
        json::<Custom>(r#"{"color": "ff", "tags": "a,b"}"#),
        Ok(Custom {
            color: 255,
            tags: vec!["a".to_owned(), "b".to_owned()],
        })
    );
    assert_eq!(
        json::<Custom>(r#"["10", "c"]"#),
        Ok(Custom {
            color: 16,
            tags: vec!["c".to_owned()],
        })
    );
    json_error::<Custom>(
        r#"{"color": "zz", "tags": ""}"#,
        "invalid digit found in string",
    );
    // Without a value there is nothing to hand the function.
    json_error::<Custom>(r#"{"tags": ""}"#, "missing field `color`");
    assert_eq!(json::<CustomTuple>(r#"["a", 1]"#), Ok(CustomTuple(10, 1)));
    assert_eq!(json::<CustomNewtype>(r#""b""#), Ok(CustomNewtype(11)));
}

// ---- Unknown fields --------------------------------------------------------

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct Strict {
    a: u8,
    b: u8,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct StrictSkipped {
    #[wexel(skip_deserializing)]
    a: u8,
}

#[test]
fn deny_unknown_fields() {
    assert_eq!(
        json::<Strict>(r#"{"a": 1, "b": 2}"#),
        Ok(Strict { a: 1, b: 2 })
    );
    json_error::<Strict>(
        r#"{"a": 1, "c": 2, "b": 2}"#,
        "unknown field `c`, expected `a` or `b`",
    );
    assert_de_tokens_error::<Strict>(
        &[Token::Map { len: None }, Token::U64(2)],
        "invalid value: integer `2`, expected field index 0 <= i < 2",
    );
    assert_de_tokens_error::<Strict>(
        &[Token::Map { len: None }, Token::Bytes(b"zz")],
        "unknown field `zz`, expected `a` or `b`",
    );
    assert_eq!(json::<StrictSkipped>("{}"), Ok(StrictSkipped { a: 0 }));
    json_error::<StrictSkipped>(r#"{"a": 1}"#, "unknown field `a`, there are no fields");
}

// ---- Conversions, transparent, remote --------------------------------------

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(from = "u8")]
struct Celsius(i16);

impl From<u8> for Celsius {
    fn from(value: u8) -> Self {
        Celsius(i16::from(value) - 40)
    }
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(try_from = "i64")]
struct Even(i64);

impl TryFrom<i64> for Even {
    type Error = String;

    fn try_from(value: i64) -> Result<Self, String> {
        if value % 2 == 0 {
            Ok(Even(value))
        } else {
            Err(format!("{value} is odd"))
        }
    }
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(transparent)]
struct Wrapper<T> {
    inner: T,
    #[wexel(skip)]
    marker: PhantomData<T>,
}

#[test]
fn from_try_from_and_transparent() {
    assert_eq!(json::<Celsius>("50"), Ok(Celsius(10)));
    assert_eq!(json::<Even>("4"), Ok(Even(4)));
    json_error::<Even>("3", "3 is odd");
    assert_eq!(
        json::<Wrapper<Vec<u8>>>("[1, 2]"),
        Ok(Wrapper {
            inner: vec![1, 2],
            marker: PhantomData,
        })
    );
    assert_de_tokens(
        &Wrapper {
            inner: 3u8,
            marker: PhantomData,
        },
        &[Token::U8(3)],
    );
}

mod geometry {
    #[derive(Debug, PartialEq)]
    pub struct Size {
        pub width: u32,
        pub height: u32,
    }
}

#[derive(Deserialize)]
#[wexel(remote = "geometry::Size")]
struct SizeDef {
    width: u32,
    height: u32,
}

#[derive(Deserialize, Debug, PartialEq)]
struct Window {
    #[wexel(with = "SizeDef")]
    size: geometry::Size,
    title: String,
}

#[test]
fn remote_definition() {
    assert_eq!(
        json::<Window>(r#"{"size": {"width": 3, "height": 4}, "title": "t"}"#),
        Ok(Window {
            size: geometry::Size {
                width: 3,
                height: 4,
            },
            title: "t".to_owned(),
        })
    );
    let mut deserializer = wexel_json::Deserializer::from_str(r#"[5, 6]"#);
    assert_eq!(
        SizeDef::deserialize(&mut deserializer).map_err(|e| e.to_string()),
        Ok(geometry::Size {
            width: 5,
            height: 6,
        })
    );
}

// ---- Borrowing -------------------------------------------------------------

#[derive(Deserialize, Debug, PartialEq)]
struct Borrowed<'a> {
    name: &'a str,
    data: &'a [u8],
    note: Option<&'a str>,
    #[wexel(borrow)]
    text: Cow<'a, str>,
}

#[test]
fn zero_copy_from_json() {
    let input = r#"{"name": "abc", "data": "xyz", "note": "n", "text": "plain"}"#;
    let value: Borrowed = json(input).unwrap();
    let range = input.as_bytes().as_ptr_range();
    for text in [
        value.name.as_bytes(),
        value.data,
        value.note.unwrap().as_bytes(),
    ] {
        assert!(range.contains(&text.as_ptr()), "{text:?} was copied");
    }
    match &value.text {
        Cow::Borrowed(text) => assert!(range.contains(&text.as_ptr())),
        Cow::Owned(text) => panic!("{text:?} was copied"),
    }
    // An escape can only be read into owned text.
    let escaped: Borrowed =
        json(r#"{"name": "a", "data": "b", "note": null, "text": "a\nb"}"#).unwrap();
    assert_eq!(escaped.text, Cow::<str>::Owned("a\nb".to_owned()));
    assert_eq!(escaped.note, None);
    json_error::<Borrowed>(
        r#"{"name": "a\nb", "data": "b", "note": null, "text": ""}"#,
        "invalid type: string \"a\\nb\", expected a borrowed string",
    );
    assert_de_tokens(
        &Borrowed {
            name: "n",
            data: b"d",
            note: Some("o"),
            text: Cow::Borrowed("t"),
        },
        &[
            Token::Map { len: None },
            Token::BorrowedStr("name"),
            Token::BorrowedStr("n"),
            Token::Str("data"),
            Token::BorrowedBytes(b"d"),
            Token::Str("note"),
            Token::Some,
            Token::BorrowedStr("o"),
            Token::Str("text"),
            Token::BorrowedStr("t"),
            Token::MapEnd,
        ],
    );
}

// ---- Flattening ------------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Paging {
    page: u32,
    per_page: u32,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Query {
    term: String,
    #[wexel(flatten)]
    paging: Paging,
    #[wexel(flatten)]
    extra: BTreeMap<String, String>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct StrictQuery {
    term: String,
    #[wexel(flatten)]
    paging: Paging,
}

#[test]
fn flattened_struct_and_map() {
    let value = Query {
        term: "q".to_owned(),
        paging: Paging {
            page: 2,
            per_page: 10,
        },
        extra: BTreeMap::from([("sort".to_owned(), "asc".to_owned())]),
    };
    assert_eq!(
        json::<Query>(r#"{"page": 2, "sort": "asc", "term": "q", "per_page": 10}"#),
        Ok(value)
    );
    assert_de_tokens(
        &Query {
            term: "t".to_owned(),
            paging: Paging {
                page: 1,
                per_page: 5,
            },
            extra: BTreeMap::new(),
        },
        &[
            Token::Map { len: None },
            Token::Str("per_page"),
            Token::U32(5),
            Token::Str("term"),
            Token::Str("t"),
            Token::Str("page"),
            Token::U32(1),
            Token::MapEnd,
        ],
    );
    json_error::<Query>(r#"{"term": "q", "page": 2}"#, "missing field `per_page`");
    // Read as a map only: a sequence is the wrong type.
    json_error::<Query>(r#"["q"]"#, "invalid type: sequence, expected struct Query");
}

#[test]
fn flattening_with_deny_unknown_fields() {
    assert_eq!(
        json::<StrictQuery>(r#"{"term": "q", "page": 1, "per_page": 2}"#),
        Ok(StrictQuery {
            term: "q".to_owned(),
            paging: Paging {
                page: 1,
                per_page: 2,
            },
        })
    );
    json_error::<StrictQuery>(
        r#"{"term": "q", "page": 1, "per_page": 2, "other": 3}"#,
        "unknown field `other`",
    );
    assert_de_tokens_error::<StrictQuery>(
        &[
            Token::Map { len: None },
            Token::Str("term"),
            Token::Str("q"),
            Token::U8(7),
            Token::U8(0),
            Token::Str("page"),
            Token::U32(1),
            Token::Str("per_page"),
            Token::U32(2),
            Token::MapEnd,
        ],
        "unexpected map key",
    );
}

// ---- Identifier enums ------------------------------------------------------

#[derive(Deserialize, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[wexel(field_identifier, rename_all = "lowercase")]
enum Key {
    Alpha,
    #[wexel(alias = "b")]
    Beta,
    Other(String),
}

#[derive(Deserialize, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[wexel(variant_identifier)]
enum Level {
    Low,
    High,
}

#[derive(Deserialize, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[wexel(field_identifier)]
enum Known {
    A,
    #[wexel(other)]
    Unknown,
}

#[test]
fn identifier_enums_as_keys() {
    let map: BTreeMap<Key, u8> = json(r#"{"alpha": 1, "b": 2, "gamma": 3}"#).unwrap();
    assert_eq!(
        map,
        BTreeMap::from([
            (Key::Alpha, 1),
            (Key::Beta, 2),
            (Key::Other("gamma".to_owned()), 3)
        ])
    );
    let levels: BTreeMap<Level, bool> = json(r#"{"High": true, "Low": false}"#).unwrap();
    assert_eq!(
        levels,
        BTreeMap::from([(Level::Low, false), (Level::High, true)])
    );
    json_error::<BTreeMap<Level, bool>>(
        r#"{"Mid": true}"#,
        "unknown variant `Mid`, expected `Low` or `High`",
    );
    assert_de_tokens(&Level::High, &[Token::U64(1)]);
    assert_de_tokens_error::<Level>(
        &[Token::U64(2)],
        "invalid value: integer `2`, expected variant index 0 <= i < 2",
    );
    assert_de_tokens(&Known::Unknown, &[Token::Str("b")]);
    assert_de_tokens(&Known::Unknown, &[Token::U64(9)]);
    assert_de_tokens(&Key::Other("z".to_owned()), &[Token::BorrowedStr("z")]);
}

// ---- Generics --------------------------------------------------------------

#[derive(Deserialize, Debug, PartialEq)]
struct Inferred<T, U> {
    items: Vec<T>,
    #[wexel(default)]
    extra: Option<U>,
    #[wexel(skip)]
    marker: PhantomData<U>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(bound = "T: Deserialize<'de> + Copy")]
struct Explicit<T> {
    value: T,
}

#[derive(Deserialize, Debug, PartialEq)]
struct Lifetimes<'a, T> {
    name: &'a str,
    value: T,
}

#[test]
fn generic_structs() {
    assert_eq!(
        json::<Inferred<u8, String>>(r#"{"items": [1, 2]}"#),
        Ok(Inferred {
            items: vec![1, 2],
            extra: None,
            marker: PhantomData,
        })
    );
    assert_eq!(
        json::<Explicit<u16>>(r#"{"value": 3}"#),
        Ok(Explicit { value: 3 })
    );
    assert_eq!(
        json::<Lifetimes<'_, bool>>(r#"{"name": "n", "value": true}"#),
        Ok(Lifetimes {
            name: "n",
            value: true,
        })
    );
}

// ---- Wide structs ------------------------------------------------------------

macro_rules! wide_struct {
    ($($field:ident),*) => {
        #[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
        struct Wide {
            $($field: u32,)*
            #[wexel(default)]
            tail: Option<u8>,
            #[wexel(skip)]
            skipped: u8,
        }
    };
}

wide_struct!(
    f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
    f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39,
    f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58,
    f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69
);

#[test]
fn wide_structs_read_every_field_by_name_and_position() {
    // Past 32 fields the slots nest; every field must still land in its own place.
    let mut value = Wide::default();
    let mut json_map = String::from("{");
    let mut json_seq = String::from("[");
    let fields = wide_field_names();
    for (i, name) in fields.iter().enumerate() {
        if i > 0 {
            json_map.push(',');
            json_seq.push(',');
        }
        json_map.push_str(&format!("\"{name}\":{}", i * 3));
        json_seq.push_str(&(i * 3).to_string());
    }
    json_map.push('}');
    json_seq.push(']');
    set_all(&mut value);
    assert_eq!(json::<Wide>(&json_map).as_ref(), Ok(&value));
    assert_eq!(json::<Wide>(&json_seq).as_ref(), Ok(&value));
    // Serialized in declaration order, also past the first 64 fields.
    assert_eq!(
        wexel_json::to_string(&value).unwrap(),
        json_map.replace('}', ",\"tail\":null}")
    );
    // Leaving out a field past the first 32 names it; a short sequence says where it ended.
    let without = json_map.replace("\"f65\":195,", "");
    json_error::<Wide>(&without, "missing field `f65`");
    json_error::<Wide>(
        "[1, 2]",
        "invalid length 2, expected struct Wide with 71 elements",
    );
    json_error::<Wide>(r#"{"f40": 1, "f40": 2}"#, "duplicate field `f40`");
}

fn wide_field_names() -> Vec<String> {
    (0..70).map(|i| format!("f{i}")).collect()
}

fn set_all(value: &mut Wide) {
    let Wide {
        f0,
        f1,
        f2,
        f3,
        f4,
        f5,
        f6,
        f7,
        f8,
        f9,
        f10,
        f11,
        f12,
        f13,
        f14,
        f15,
        f16,
        f17,
        f18,
        f19,
        f20,
        f21,
        f22,
        f23,
        f24,
        f25,
        f26,
        f27,
        f28,
        f29,
        f30,
        f31,
        f32,
        f33,
        f34,
        f35,
        f36,
        f37,
        f38,
        f39,
        f40,
        f41,
        f42,
        f43,
        f44,
        f45,
        f46,
        f47,
        f48,
        f49,
        f50,
        f51,
        f52,
        f53,
        f54,
        f55,
        f56,
        f57,
        f58,
        f59,
        f60,
        f61,
        f62,
        f63,
        f64,
        f65,
        f66,
        f67,
        f68,
        f69,
        ..
    } = value;
    for (i, slot) in [
        f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19,
        f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37,
        f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55,
        f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69,
    ]
    .into_iter()
    .enumerate()
    {
        *slot = i as u32 * 3;
    }
}
