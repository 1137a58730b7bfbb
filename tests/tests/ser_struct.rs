//! The `Serialize` derive on structs: every shape, names and rename rules,
//! skipping, custom functions, remote definitions with getters, `into`,
//! `transparent`, tagged structs, packed layouts, flattening, borrowed fields
//! and generic parameters with inferred and explicit bounds. Each case checks
//! the exact data-model tokens and the JSON text.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;
use std::marker::PhantomData;

use wexel::{Serialize, Serializer};
use wexel_test::{assert_ser_tokens, Token};
use wexel_tests::fixtures::Opaque;
use wexel_tests::ser::{as_hex, assert_serialize, is_zero, json};

// ---- Shapes -----------------------------------------------------------------

#[derive(Serialize)]
struct Unit;

#[derive(Serialize)]
struct Meters(u32);

#[derive(Serialize)]
struct Rgb(u8, u8, u8);

#[derive(Serialize)]
struct NoFields();

#[derive(Serialize)]
struct Point {
    x: i32,
    y: i32,
}

#[derive(Serialize)]
struct Empty {}

#[test]
fn unit_struct() {
    assert_ser_tokens(&Unit, &[Token::UnitStruct { name: "Unit" }]);
    assert_eq!(json(&Unit), "null");
}

#[test]
fn newtype_struct() {
    assert_ser_tokens(
        &Meters(5),
        &[Token::NewtypeStruct { name: "Meters" }, Token::U32(5)],
    );
    assert_eq!(json(&Meters(5)), "5");
}

#[test]
fn tuple_struct() {
    assert_ser_tokens(
        &Rgb(1, 2, 3),
        &[
            Token::TupleStruct {
                name: "Rgb",
                len: 3,
            },
            Token::U8(1),
            Token::U8(2),
            Token::U8(3),
            Token::TupleStructEnd,
        ],
    );
    assert_eq!(json(&Rgb(1, 2, 3)), "[1,2,3]");
    assert_ser_tokens(
        &NoFields(),
        &[
            Token::TupleStruct {
                name: "NoFields",
                len: 0,
            },
            Token::TupleStructEnd,
        ],
    );
    assert_eq!(json(&NoFields()), "[]");
}

#[test]
fn named_struct() {
    assert_ser_tokens(
        &Point { x: 1, y: -2 },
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
    assert_eq!(json(&Point { x: 1, y: -2 }), r#"{"x":1,"y":-2}"#);
    assert_ser_tokens(
        &Empty {},
        &[
            Token::Struct {
                name: "Empty",
                len: 0,
            },
            Token::StructEnd,
        ],
    );
    assert_eq!(json(&Empty {}), "{}");
}

// ---- Names ------------------------------------------------------------------

#[derive(Serialize)]
#[wexel(rename = "Pt")]
struct RenamedPoint {
    #[wexel(rename = "X")]
    x: u8,
    #[wexel(rename(serialize = "why", deserialize = "unused"))]
    y: u8,
    r#type: u8,
}

#[test]
fn rename_changes_the_container_and_field_names() {
    let value = RenamedPoint {
        x: 1,
        y: 2,
        r#type: 3,
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct { name: "Pt", len: 3 },
            Token::Str("X"),
            Token::U8(1),
            Token::Str("why"),
            Token::U8(2),
            Token::Str("type"),
            Token::U8(3),
            Token::StructEnd,
        ],
    );
    assert_eq!(json(&value), r#"{"X":1,"why":2,"type":3}"#);
}

// One struct per rename rule, all with the fields `first_name` and
// `home_page_url`; the explicit `rename` of `id` wins over every rule. Field
// names are taken to be snake case, so `lowercase` and `snake_case` leave them
// as they are.

#[derive(Serialize)]
#[wexel(rename_all = "lowercase")]
struct Lower {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all = "UPPERCASE")]
struct Upper {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all = "PascalCase")]
struct Pascal {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all = "camelCase")]
struct Camel {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all = "snake_case")]
struct Snake {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all = "SCREAMING_SNAKE_CASE")]
struct ScreamingSnake {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all = "kebab-case")]
struct Kebab {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[derive(Serialize)]
#[wexel(rename_all(serialize = "SCREAMING-KEBAB-CASE", deserialize = "camelCase"))]
struct ScreamingKebab {
    first_name: u8,
    home_page_url: u8,
    #[wexel(rename = "ID")]
    id: u8,
}

#[test]
fn rename_all_converts_field_names_by_every_rule() {
    macro_rules! fields {
        ($ty:ident) => {
            json(&$ty {
                first_name: 1,
                home_page_url: 2,
                id: 3,
            })
        };
    }
    let cases = [
        (
            fields!(Lower),
            r#"{"first_name":1,"home_page_url":2,"ID":3}"#,
        ),
        (
            fields!(Upper),
            r#"{"FIRST_NAME":1,"HOME_PAGE_URL":2,"ID":3}"#,
        ),
        (fields!(Pascal), r#"{"FirstName":1,"HomePageUrl":2,"ID":3}"#),
        (fields!(Camel), r#"{"firstName":1,"homePageUrl":2,"ID":3}"#),
        (
            fields!(Snake),
            r#"{"first_name":1,"home_page_url":2,"ID":3}"#,
        ),
        (
            fields!(ScreamingSnake),
            r#"{"FIRST_NAME":1,"HOME_PAGE_URL":2,"ID":3}"#,
        ),
        (
            fields!(Kebab),
            r#"{"first-name":1,"home-page-url":2,"ID":3}"#,
        ),
        (
            fields!(ScreamingKebab),
            r#"{"FIRST-NAME":1,"HOME-PAGE-URL":2,"ID":3}"#,
        ),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
    assert_ser_tokens(
        &Camel {
            first_name: 1,
            home_page_url: 2,
            id: 3,
        },
        &[
            Token::Struct {
                name: "Camel",
                len: 3,
            },
            Token::Str("firstName"),
            Token::U8(1),
            Token::Str("homePageUrl"),
            Token::U8(2),
            Token::Str("ID"),
            Token::U8(3),
            Token::StructEnd,
        ],
    );
}

// ---- Skipping ---------------------------------------------------------------

#[derive(Serialize)]
struct Profile {
    name: String,
    #[wexel(skip)]
    cache: Opaque,
    #[wexel(skip_serializing)]
    password: String,
    #[wexel(skip_serializing_if = "Option::is_none")]
    nickname: Option<String>,
    #[wexel(skip_serializing_if = "Vec::is_empty")]
    tags: Vec<u8>,
}

#[derive(Serialize)]
struct Sparse(
    u8,
    #[wexel(skip_serializing)] Opaque,
    #[wexel(skip_serializing_if = "is_zero")] u8,
);

#[test]
fn skipped_fields_are_left_out_and_not_counted() {
    let bare = Profile {
        name: "ada".to_owned(),
        cache: Opaque,
        password: "secret".to_owned(),
        nickname: None,
        tags: Vec::new(),
    };
    assert_ser_tokens(
        &bare,
        &[
            Token::Struct {
                name: "Profile",
                len: 1,
            },
            Token::Str("name"),
            Token::Str("ada"),
            Token::StructEnd,
        ],
    );
    assert_eq!(json(&bare), r#"{"name":"ada"}"#);

    let full = Profile {
        nickname: Some("countess".to_owned()),
        tags: vec![7],
        ..bare
    };
    assert_ser_tokens(
        &full,
        &[
            Token::Struct {
                name: "Profile",
                len: 3,
            },
            Token::Str("name"),
            Token::Str("ada"),
            Token::Str("nickname"),
            Token::Some,
            Token::Str("countess"),
            Token::Str("tags"),
            Token::Seq { len: Some(1) },
            Token::U8(7),
            Token::SeqEnd,
            Token::StructEnd,
        ],
    );
    assert_eq!(
        json(&full),
        r#"{"name":"ada","nickname":"countess","tags":[7]}"#
    );
    let Profile {
        cache, password, ..
    } = full;
    assert_eq!((cache, password.as_str()), (Opaque, "secret"));
}

#[test]
fn skipped_tuple_fields_are_left_out_and_not_counted() {
    assert_ser_tokens(
        &Sparse(1, Opaque, 0),
        &[
            Token::TupleStruct {
                name: "Sparse",
                len: 1,
            },
            Token::U8(1),
            Token::TupleStructEnd,
        ],
    );
    assert_ser_tokens(
        &Sparse(1, Opaque, 2),
        &[
            Token::TupleStruct {
                name: "Sparse",
                len: 2,
            },
            Token::U8(1),
            Token::U8(2),
            Token::TupleStructEnd,
        ],
    );
    assert_eq!(json(&Sparse(1, Opaque, 2)), "[1,2]");
    assert_eq!(Sparse(1, Opaque, 2).1, Opaque);
}

// ---- Custom serializing functions -------------------------------------------

fn via_debug<T: Debug, S: Serializer>(value: &T, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str(&format!("{value:?}"))
}

mod tenths {
    //! A decimal number of tenths, written as its float value.

    use wexel::Serializer;

    pub fn serialize<S: Serializer>(value: &i64, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_f64(*value as f64 / 10.0)
    }
}

#[derive(Serialize)]
struct Style {
    #[wexel(serialize_with = "as_hex")]
    color: u32,
    #[wexel(with = "tenths")]
    width: i64,
    #[wexel(serialize_with = "as_hex", skip_serializing_if = "is_black")]
    border: u32,
}

fn is_black(color: &u32) -> bool {
    *color == 0
}

#[derive(Serialize)]
struct Hex(#[wexel(serialize_with = "as_hex")] u32);

#[derive(Serialize)]
struct Reading(#[wexel(with = "tenths")] i64, u8);

/// The function needs `T: Debug`, which no bound inference can know of.
#[derive(Serialize)]
#[wexel(bound = "T: Debug")]
struct Debugged<T> {
    #[wexel(serialize_with = "via_debug")]
    value: T,
}

#[test]
fn serialize_with_and_with_on_fields() {
    let style = Style {
        color: 0xff8800,
        width: 15,
        border: 0,
    };
    assert_ser_tokens(
        &style,
        &[
            Token::Struct {
                name: "Style",
                len: 2,
            },
            Token::Str("color"),
            Token::Str("#ff8800"),
            Token::Str("width"),
            Token::F64(1.5),
            Token::StructEnd,
        ],
    );
    let framed = Style {
        border: 0x10,
        ..style
    };
    assert_eq!(
        json(&framed),
        r##"{"color":"#ff8800","width":1.5,"border":"#000010"}"##
    );

    assert_ser_tokens(
        &Hex(255),
        &[Token::NewtypeStruct { name: "Hex" }, Token::Str("#0000ff")],
    );
    assert_ser_tokens(
        &Reading(-25, 1),
        &[
            Token::TupleStruct {
                name: "Reading",
                len: 2,
            },
            Token::F64(-2.5),
            Token::U8(1),
            Token::TupleStructEnd,
        ],
    );
    assert_eq!(json(&Reading(-25, 1)), "[-2.5,1]");

    assert_serialize::<Debugged<Opaque>>();
    assert_ser_tokens(
        &Debugged { value: Opaque },
        &[
            Token::Struct {
                name: "Debugged",
                len: 1,
            },
            Token::Str("value"),
            Token::Str("Opaque"),
            Token::StructEnd,
        ],
    );
}

// ---- Remote definitions -------------------------------------------------------

mod ext {
    //! Types of "another crate", without `Serialize` impls.

    pub struct Account {
        id: u64,
        pub owner: String,
    }

    impl Account {
        pub fn new(id: u64, owner: &str) -> Self {
            Account {
                id,
                owner: owner.to_owned(),
            }
        }

        pub fn id(&self) -> u64 {
            self.id
        }
    }

    pub struct Celsius(pub i16);

    pub struct Span(pub u32, pub u32);

    pub struct Wrapper<T> {
        pub inner: T,
    }
}

/// The local copies are never read nor built by the test itself: only the
/// generated pretence keeps their fields from being reported as unused.
#[derive(Serialize)]
#[wexel(remote = "ext::Account")]
struct AccountDef {
    #[wexel(getter = "ext::Account::id")]
    id: u64,
    owner: String,
}

#[derive(Serialize)]
#[wexel(remote = "ext::Celsius")]
struct CelsiusDef(i16);

#[derive(Serialize)]
#[wexel(remote = "ext::Span")]
struct SpanDef(u32, #[wexel(serialize_with = "as_hex")] u32);

#[derive(Serialize)]
#[wexel(remote = "ext::Wrapper")]
struct WrapperDef<T> {
    inner: T,
}

#[derive(Serialize)]
struct Ledger {
    #[wexel(with = "AccountDef")]
    account: ext::Account,
    #[wexel(serialize_with = "CelsiusDef::serialize")]
    temperature: ext::Celsius,
    #[wexel(with = "SpanDef")]
    span: ext::Span,
}

#[test]
fn remote_definitions_read_through_getters_and_fields() {
    let ledger = Ledger {
        account: ext::Account::new(42, "ada"),
        temperature: ext::Celsius(-3),
        span: ext::Span(1, 255),
    };
    assert_ser_tokens(
        &ledger,
        &[
            Token::Struct {
                name: "Ledger",
                len: 3,
            },
            Token::Str("account"),
            Token::Struct {
                name: "AccountDef",
                len: 2,
            },
            Token::Str("id"),
            Token::U64(42),
            Token::Str("owner"),
            Token::Str("ada"),
            Token::StructEnd,
            Token::Str("temperature"),
            Token::NewtypeStruct { name: "CelsiusDef" },
            Token::I16(-3),
            Token::Str("span"),
            Token::TupleStruct {
                name: "SpanDef",
                len: 2,
            },
            Token::U32(1),
            Token::Str("#0000ff"),
            Token::TupleStructEnd,
            Token::StructEnd,
        ],
    );
    assert_eq!(
        json(&ledger),
        r##"{"account":{"id":42,"owner":"ada"},"temperature":-3,"span":[1,"#0000ff"]}"##
    );
    let wrapper = ext::Wrapper { inner: [1u8, 2] };
    let mut out = wexel_json::Serializer::new(Vec::new());
    WrapperDef::serialize(&wrapper, &mut out).expect("serializes");
    assert_eq!(out.into_inner(), br#"{"inner":[1,2]}"#);
}

// ---- Conversions and transparent containers -----------------------------------

#[derive(Clone, Serialize)]
#[wexel(into = "String")]
struct FullName {
    first: String,
    last: String,
}

impl From<FullName> for String {
    fn from(name: FullName) -> String {
        format!("{} {}", name.first, name.last)
    }
}

#[derive(Serialize)]
#[wexel(transparent)]
struct UserId {
    value: u64,
    #[wexel(skip)]
    marker: PhantomData<Opaque>,
}

#[derive(Serialize)]
#[wexel(transparent)]
struct Wrapped<T>(T);

#[derive(Serialize)]
#[wexel(transparent)]
struct HexColor(#[wexel(serialize_with = "as_hex")] u32);

#[test]
fn into_serializes_the_converted_value() {
    let name = FullName {
        first: "Ada".to_owned(),
        last: "Lovelace".to_owned(),
    };
    assert_ser_tokens(&name, &[Token::Str("Ada Lovelace")]);
    assert_eq!(json(&name), r#""Ada Lovelace""#);
}

#[test]
fn transparent_serializes_as_its_one_field() {
    let id = UserId {
        value: 7,
        marker: PhantomData,
    };
    assert_ser_tokens(&id, &[Token::U64(7)]);
    assert_eq!(json(&id), "7");
    assert_ser_tokens(&Wrapped("x"), &[Token::Str("x")]);
    assert_eq!(json(&Wrapped(vec![1u8])), "[1]");
    assert_ser_tokens(&HexColor(1), &[Token::Str("#000001")]);
}

// ---- Tagged structs -------------------------------------------------------------

#[derive(Serialize)]
#[wexel(tag = "type")]
struct Circle {
    radius: f64,
}

#[derive(Serialize)]
#[wexel(tag = "kind", rename = "marker")]
struct Marker {}

#[test]
fn tag_writes_the_struct_name_first() {
    assert_ser_tokens(
        &Circle { radius: 1.5 },
        &[
            Token::Struct {
                name: "Circle",
                len: 2,
            },
            Token::Str("type"),
            Token::Str("Circle"),
            Token::Str("radius"),
            Token::F64(1.5),
            Token::StructEnd,
        ],
    );
    assert_eq!(
        json(&Circle { radius: 1.5 }),
        r#"{"type":"Circle","radius":1.5}"#
    );
    assert_ser_tokens(
        &Marker {},
        &[
            Token::Struct {
                name: "marker",
                len: 1,
            },
            Token::Str("kind"),
            Token::Str("marker"),
            Token::StructEnd,
        ],
    );
}

// ---- Packed structs -------------------------------------------------------------

#[derive(Serialize)]
#[repr(Rust, packed)]
struct Packed {
    flag: u8,
    value: u32,
    #[wexel(serialize_with = "as_hex")]
    color: u32,
}

#[derive(Serialize)]
#[repr(C, packed)]
struct PackedPair(u8, u64);

#[test]
fn packed_structs_copy_their_fields_out() {
    let packed = Packed {
        flag: 1,
        value: 70000,
        color: 0xabcdef,
    };
    assert_ser_tokens(
        &packed,
        &[
            Token::Struct {
                name: "Packed",
                len: 3,
            },
            Token::Str("flag"),
            Token::U8(1),
            Token::Str("value"),
            Token::U32(70000),
            Token::Str("color"),
            Token::Str("#abcdef"),
            Token::StructEnd,
        ],
    );
    assert_eq!(json(&PackedPair(2, 1 << 40)), "[2,1099511627776]");
}

// ---- Flattening -----------------------------------------------------------------

#[derive(Serialize)]
struct Meta {
    author: &'static str,
    #[wexel(skip_serializing_if = "Option::is_none")]
    year: Option<u16>,
}

#[derive(Serialize)]
struct Page {
    title: &'static str,
    #[wexel(flatten)]
    meta: Meta,
    #[wexel(flatten)]
    extra: BTreeMap<String, u32>,
    #[wexel(flatten, skip_serializing_if = "Option::is_none")]
    review: Option<Meta>,
}

#[derive(Serialize)]
#[wexel(tag = "type")]
struct TaggedPage {
    #[wexel(flatten)]
    meta: Meta,
}

#[test]
fn flattened_fields_merge_into_a_map() {
    let mut extra = BTreeMap::new();
    extra.insert("views".to_owned(), 10);
    extra.insert("likes".to_owned(), 3);
    let page = Page {
        title: "Home",
        meta: Meta {
            author: "ada",
            year: Some(1843),
        },
        extra,
        review: None,
    };
    assert_ser_tokens(
        &page,
        &[
            Token::Map { len: None },
            Token::Str("title"),
            Token::Str("Home"),
            Token::Str("author"),
            Token::Str("ada"),
            Token::Str("year"),
            Token::Some,
            Token::U16(1843),
            Token::Str("likes"),
            Token::U32(3),
            Token::Str("views"),
            Token::U32(10),
            Token::MapEnd,
        ],
    );
    assert_eq!(
        json(&page),
        r#"{"title":"Home","author":"ada","year":1843,"likes":3,"views":10}"#
    );

    let reviewed = Page {
        extra: BTreeMap::new(),
        review: Some(Meta {
            author: "charles",
            year: None,
        }),
        ..page
    };
    assert_eq!(
        json(&reviewed),
        r#"{"title":"Home","author":"ada","year":1843,"author":"charles"}"#
    );

    let tagged = TaggedPage {
        meta: Meta {
            author: "ada",
            year: None,
        },
    };
    assert_ser_tokens(
        &tagged,
        &[
            Token::Map { len: None },
            Token::Str("type"),
            Token::Str("TaggedPage"),
            Token::Str("author"),
            Token::Str("ada"),
            Token::MapEnd,
        ],
    );
}

// ---- Borrowed fields ------------------------------------------------------------

#[derive(Serialize)]
struct Borrowed<'a, 'b: 'a> {
    name: &'a str,
    bytes: &'b [u8],
    #[wexel(borrow)]
    note: Cow<'a, str>,
    nested: Option<&'a Point>,
}

#[test]
fn borrowed_fields_serialize_what_they_point_at() {
    let point = Point { x: 3, y: 4 };
    let value = Borrowed {
        name: "n",
        bytes: &[9, 8],
        note: Cow::Borrowed("c"),
        nested: Some(&point),
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct {
                name: "Borrowed",
                len: 4,
            },
            Token::Str("name"),
            Token::Str("n"),
            Token::Str("bytes"),
            Token::Seq { len: Some(2) },
            Token::U8(9),
            Token::U8(8),
            Token::SeqEnd,
            Token::Str("note"),
            Token::Str("c"),
            Token::Str("nested"),
            Token::Some,
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(3),
            Token::Str("y"),
            Token::I32(4),
            Token::StructEnd,
            Token::StructEnd,
        ],
    );
    assert_eq!(
        json(&value),
        r#"{"name":"n","bytes":[9,8],"note":"c","nested":{"x":3,"y":4}}"#
    );
}

// ---- Generics and bounds --------------------------------------------------------

/// `T` is bounded because a serialized field holds it; `U` only appears in a
/// skipped field and `V` only inside `PhantomData`, so neither is bounded.
#[derive(Serialize)]
struct Inferred<T, U, V> {
    items: Vec<T>,
    first: Option<Box<T>>,
    #[wexel(skip_serializing)]
    hidden: U,
    marker: PhantomData<V>,
}

trait Store {
    type Key;
}

struct Keys;

impl Store for Keys {
    type Key = &'static str;
}

/// A field whose whole type is an associated type of a parameter is bounded
/// itself, leaving the parameter free.
#[derive(Serialize)]
struct ByKey<S: Store> {
    key: S::Key,
}

/// The explicit bound replaces inference: `T` needs no `Serialize` because
/// its only field is written through `Debug`, and the field-level bound adds
/// exactly what the other field needs.
#[derive(Serialize)]
#[wexel(bound(serialize = "T: Debug"))]
struct Explicit<T, U> {
    #[wexel(serialize_with = "via_debug")]
    shown: T,
    #[wexel(bound = "U: Serialize")]
    plain: U,
}

/// A field-level bound stands in for the inferred one of its field only.
#[derive(Serialize)]
struct FieldBound<T, U> {
    #[wexel(bound = "T: Serialize + Clone")]
    cloned: T,
    other: U,
}

#[test]
fn inferred_bounds_cover_only_serialized_uses() {
    assert_serialize::<Inferred<u8, Opaque, Opaque>>();
    let value = Inferred {
        items: vec![1u8, 2],
        first: Some(Box::new(0u8)),
        hidden: Opaque,
        marker: PhantomData::<Opaque>,
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct {
                name: "Inferred",
                len: 3,
            },
            Token::Str("items"),
            Token::Seq { len: Some(2) },
            Token::U8(1),
            Token::U8(2),
            Token::SeqEnd,
            Token::Str("first"),
            Token::Some,
            Token::U8(0),
            Token::Str("marker"),
            Token::UnitStruct {
                name: "PhantomData",
            },
            Token::StructEnd,
        ],
    );
    assert_eq!(value.hidden, Opaque);

    assert_serialize::<ByKey<Keys>>();
    assert_eq!(json(&ByKey::<Keys> { key: "k" }), r#"{"key":"k"}"#);
}

#[test]
fn explicit_bounds_replace_inference() {
    assert_serialize::<Explicit<Opaque, u8>>();
    let value = Explicit {
        shown: Opaque,
        plain: 5u8,
    };
    assert_ser_tokens(
        &value,
        &[
            Token::Struct {
                name: "Explicit",
                len: 2,
            },
            Token::Str("shown"),
            Token::Str("Opaque"),
            Token::Str("plain"),
            Token::U8(5),
            Token::StructEnd,
        ],
    );
    assert_eq!(
        json(&FieldBound {
            cloned: 'c',
            other: true
        }),
        r#"{"cloned":"c","other":true}"#
    );
}
