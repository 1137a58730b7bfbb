//! The `Serialize` derive on enums: unit, newtype, tuple and struct variants
//! under the externally, internally and adjacently tagged and the untagged
//! representations, variant names and rename rules, skipped fields and
//! variants, custom functions on fields and on whole variants, flattened
//! struct variants, borrowed and generic variants. Each case checks the exact
//! data-model tokens and the JSON text.

#![deny(warnings)]

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::fmt::Debug;
use std::marker::PhantomData;

use wexel::ser::SerializeStruct;
use wexel::{Serialize, Serializer};
use wexel_test::{assert_ser_tokens, assert_ser_tokens_error, Token};
use wexel_tests::fixtures::Opaque;
use wexel_tests::ser::{as_hex, assert_serialize, is_zero, json, json_error};

#[derive(Serialize)]
struct Inner {
    x: u8,
}

// ---- Externally tagged ---------------------------------------------------------

#[derive(Serialize)]
enum External {
    Unit,
    Newtype(u8),
    Tuple(u8, #[wexel(skip_serializing)] Opaque, u16),
    Struct {
        a: u8,
        #[wexel(skip_serializing_if = "is_zero")]
        b: u8,
    },
    Hidden(#[wexel(skip_serializing)] Opaque),
    Hex(#[wexel(serialize_with = "as_hex")] u32),
    Pair(u8, #[wexel(serialize_with = "as_hex")] u32),
    Colored {
        #[wexel(serialize_with = "as_hex")]
        color: u32,
    },
    Nothing {},
}

#[test]
fn externally_tagged_variants() {
    let cases: Vec<(External, Vec<Token>, &str)> = vec![
        (
            External::Unit,
            vec![Token::UnitVariant {
                name: "External",
                variant: "Unit",
            }],
            r#""Unit""#,
        ),
        (
            External::Newtype(1),
            vec![
                Token::NewtypeVariant {
                    name: "External",
                    variant: "Newtype",
                },
                Token::U8(1),
            ],
            r#"{"Newtype":1}"#,
        ),
        (
            External::Tuple(1, Opaque, 2),
            vec![
                Token::TupleVariant {
                    name: "External",
                    variant: "Tuple",
                    len: 2,
                },
                Token::U8(1),
                Token::U16(2),
                Token::TupleVariantEnd,
            ],
            r#"{"Tuple":[1,2]}"#,
        ),
        (
            External::Struct { a: 1, b: 0 },
            vec![
                Token::StructVariant {
                    name: "External",
                    variant: "Struct",
                    len: 1,
                },
                Token::Str("a"),
                Token::U8(1),
                Token::StructVariantEnd,
            ],
            r#"{"Struct":{"a":1}}"#,
        ),
        (
            External::Struct { a: 1, b: 2 },
            vec![
                Token::StructVariant {
                    name: "External",
                    variant: "Struct",
                    len: 2,
                },
                Token::Str("a"),
                Token::U8(1),
                Token::Str("b"),
                Token::U8(2),
                Token::StructVariantEnd,
            ],
            r#"{"Struct":{"a":1,"b":2}}"#,
        ),
        (
            External::Hidden(Opaque),
            vec![Token::UnitVariant {
                name: "External",
                variant: "Hidden",
            }],
            r#""Hidden""#,
        ),
        (
            External::Hex(255),
            vec![
                Token::NewtypeVariant {
                    name: "External",
                    variant: "Hex",
                },
                Token::Str("#0000ff"),
            ],
            r##"{"Hex":"#0000ff"}"##,
        ),
        (
            External::Pair(1, 2),
            vec![
                Token::TupleVariant {
                    name: "External",
                    variant: "Pair",
                    len: 2,
                },
                Token::U8(1),
                Token::Str("#000002"),
                Token::TupleVariantEnd,
            ],
            r##"{"Pair":[1,"#000002"]}"##,
        ),
        (
            External::Colored { color: 3 },
            vec![
                Token::StructVariant {
                    name: "External",
                    variant: "Colored",
                    len: 1,
                },
                Token::Str("color"),
                Token::Str("#000003"),
                Token::StructVariantEnd,
            ],
            r##"{"Colored":{"color":"#000003"}}"##,
        ),
        (
            External::Nothing {},
            vec![
                Token::StructVariant {
                    name: "External",
                    variant: "Nothing",
                    len: 0,
                },
                Token::StructVariantEnd,
            ],
            r#"{"Nothing":{}}"#,
        ),
    ];
    for (value, tokens, text) in &cases {
        assert_ser_tokens(value, tokens);
        assert_eq!(json(value), *text);
    }
}

// ---- Internally tagged ---------------------------------------------------------

#[derive(Serialize)]
#[wexel(tag = "type")]
enum Internal {
    Unit,
    Wrapped(Inner),
    Map(BTreeMap<&'static str, u8>),
    Number(u8),
    Hidden(#[wexel(skip_serializing)] Opaque),
    #[wexel(rename = "point")]
    Struct {
        x: u8,
        #[wexel(skip_serializing_if = "is_zero")]
        y: u8,
    },
    Empty {
        #[wexel(skip_serializing)]
        unused: Opaque,
    },
}

#[test]
fn internally_tagged_variants() {
    let mut map = BTreeMap::new();
    map.insert("k", 7);
    let cases: Vec<(Internal, Vec<Token>, &str)> = vec![
        (
            Internal::Unit,
            vec![
                Token::Struct {
                    name: "Internal",
                    len: 1,
                },
                Token::Str("type"),
                Token::Str("Unit"),
                Token::StructEnd,
            ],
            r#"{"type":"Unit"}"#,
        ),
        (
            Internal::Wrapped(Inner { x: 1 }),
            vec![
                Token::Struct {
                    name: "Inner",
                    len: 2,
                },
                Token::Str("type"),
                Token::Str("Wrapped"),
                Token::Str("x"),
                Token::U8(1),
                Token::StructEnd,
            ],
            r#"{"type":"Wrapped","x":1}"#,
        ),
        (
            Internal::Map(map),
            vec![
                Token::Map { len: Some(2) },
                Token::Str("type"),
                Token::Str("Map"),
                Token::Str("k"),
                Token::U8(7),
                Token::MapEnd,
            ],
            r#"{"type":"Map","k":7}"#,
        ),
        (
            Internal::Hidden(Opaque),
            vec![
                Token::Struct {
                    name: "Internal",
                    len: 1,
                },
                Token::Str("type"),
                Token::Str("Hidden"),
                Token::StructEnd,
            ],
            r#"{"type":"Hidden"}"#,
        ),
        (
            Internal::Struct { x: 1, y: 0 },
            vec![
                Token::Struct {
                    name: "Internal",
                    len: 2,
                },
                Token::Str("type"),
                Token::Str("point"),
                Token::Str("x"),
                Token::U8(1),
                Token::StructEnd,
            ],
            r#"{"type":"point","x":1}"#,
        ),
        (
            Internal::Struct { x: 1, y: 2 },
            vec![
                Token::Struct {
                    name: "Internal",
                    len: 3,
                },
                Token::Str("type"),
                Token::Str("point"),
                Token::Str("x"),
                Token::U8(1),
                Token::Str("y"),
                Token::U8(2),
                Token::StructEnd,
            ],
            r#"{"type":"point","x":1,"y":2}"#,
        ),
        (
            Internal::Empty { unused: Opaque },
            vec![
                Token::Struct {
                    name: "Internal",
                    len: 1,
                },
                Token::Str("type"),
                Token::Str("Empty"),
                Token::StructEnd,
            ],
            r#"{"type":"Empty"}"#,
        ),
    ];
    for (value, tokens, text) in &cases {
        assert_ser_tokens(value, tokens);
        assert_eq!(json(value), *text);
    }
}

#[test]
fn internally_tagged_newtype_of_a_primitive_fails_at_run_time() {
    assert_ser_tokens_error(
        &Internal::Number(3),
        &[],
        "cannot serialize tagged newtype variant Internal::Number containing an integer",
    );
    assert_eq!(
        json_error(&Internal::Number(3)),
        "cannot serialize tagged newtype variant Internal::Number containing an integer"
    );
}

// ---- Adjacently tagged ---------------------------------------------------------

#[derive(Serialize)]
#[wexel(tag = "t", content = "c")]
enum Adjacent<'a> {
    Unit,
    Newtype(&'a str),
    Tuple(u8, #[wexel(skip_serializing)] Opaque, Cow<'a, str>),
    Struct {
        name: &'a str,
        #[wexel(skip_serializing_if = "is_zero")]
        age: u8,
    },
    Hidden(#[wexel(skip_serializing)] Opaque),
    Hex(#[wexel(serialize_with = "as_hex")] u32),
}

#[test]
fn adjacently_tagged_variants() {
    let cases: Vec<(Adjacent, Vec<Token>, &str)> = vec![
        (
            Adjacent::Unit,
            vec![
                Token::Struct {
                    name: "Adjacent",
                    len: 1,
                },
                Token::Str("t"),
                Token::Str("Unit"),
                Token::StructEnd,
            ],
            r#"{"t":"Unit"}"#,
        ),
        (
            Adjacent::Newtype("n"),
            vec![
                Token::Struct {
                    name: "Adjacent",
                    len: 2,
                },
                Token::Str("t"),
                Token::Str("Newtype"),
                Token::Str("c"),
                Token::Str("n"),
                Token::StructEnd,
            ],
            r#"{"t":"Newtype","c":"n"}"#,
        ),
        (
            Adjacent::Tuple(1, Opaque, Cow::Borrowed("b")),
            vec![
                Token::Struct {
                    name: "Adjacent",
                    len: 2,
                },
                Token::Str("t"),
                Token::Str("Tuple"),
                Token::Str("c"),
                Token::Tuple { len: 2 },
                Token::U8(1),
                Token::Str("b"),
                Token::TupleEnd,
                Token::StructEnd,
            ],
            r#"{"t":"Tuple","c":[1,"b"]}"#,
        ),
        (
            Adjacent::Struct {
                name: "ada",
                age: 0,
            },
            vec![
                Token::Struct {
                    name: "Adjacent",
                    len: 2,
                },
                Token::Str("t"),
                Token::Str("Struct"),
                Token::Str("c"),
                Token::Struct {
                    name: "Struct",
                    len: 1,
                },
                Token::Str("name"),
                Token::Str("ada"),
                Token::StructEnd,
                Token::StructEnd,
            ],
            r#"{"t":"Struct","c":{"name":"ada"}}"#,
        ),
        (
            Adjacent::Hidden(Opaque),
            vec![
                Token::Struct {
                    name: "Adjacent",
                    len: 1,
                },
                Token::Str("t"),
                Token::Str("Hidden"),
                Token::StructEnd,
            ],
            r#"{"t":"Hidden"}"#,
        ),
        (
            Adjacent::Hex(16),
            vec![
                Token::Struct {
                    name: "Adjacent",
                    len: 2,
                },
                Token::Str("t"),
                Token::Str("Hex"),
                Token::Str("c"),
                Token::Str("#000010"),
                Token::StructEnd,
            ],
            r##"{"t":"Hex","c":"#000010"}"##,
        ),
    ];
    for (value, tokens, text) in &cases {
        assert_ser_tokens(value, tokens);
        assert_eq!(json(value), *text);
    }
}

// ---- Untagged ------------------------------------------------------------------

#[derive(Serialize)]
#[wexel(untagged)]
enum Untagged {
    Unit,
    Newtype(u8),
    Tuple(u8, #[wexel(skip_serializing_if = "is_zero")] u8),
    Struct {
        a: u8,
        #[wexel(skip_serializing)]
        b: Opaque,
    },
    Hidden(#[wexel(skip_serializing)] Opaque),
    Hex(#[wexel(serialize_with = "as_hex")] u32),
}

#[test]
fn untagged_variants() {
    let cases: Vec<(Untagged, Vec<Token>, &str)> = vec![
        (Untagged::Unit, vec![Token::Unit], "null"),
        (Untagged::Newtype(1), vec![Token::U8(1)], "1"),
        (
            Untagged::Tuple(1, 0),
            vec![Token::Tuple { len: 1 }, Token::U8(1), Token::TupleEnd],
            "[1]",
        ),
        (
            Untagged::Tuple(1, 2),
            vec![
                Token::Tuple { len: 2 },
                Token::U8(1),
                Token::U8(2),
                Token::TupleEnd,
            ],
            "[1,2]",
        ),
        (
            Untagged::Struct { a: 1, b: Opaque },
            vec![
                Token::Struct {
                    name: "Untagged",
                    len: 1,
                },
                Token::Str("a"),
                Token::U8(1),
                Token::StructEnd,
            ],
            r#"{"a":1}"#,
        ),
        (Untagged::Hidden(Opaque), vec![Token::Unit], "null"),
        (
            Untagged::Hex(1),
            vec![Token::Str("#000001")],
            r##""#000001""##,
        ),
    ];
    for (value, tokens, text) in &cases {
        assert_ser_tokens(value, tokens);
        assert_eq!(json(value), *text);
    }
}

// ---- Variants written by their own function ------------------------------------

/// Writes no value at all for a unit variant: the serializer alone.
fn as_marker<S: Serializer>(serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str("marker")
}

/// Writes a tuple variant's two fields as one text.
fn joined<S: Serializer>(a: &u8, b: &Opaque, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str(&format!("{a}-{b:?}"))
}

mod range {
    //! A struct variant `{ lo, hi }` written as a struct named `Range`.

    use wexel::ser::SerializeStruct;
    use wexel::Serializer;

    pub fn serialize<S: Serializer>(lo: &u8, hi: &u8, serializer: S) -> Result<S::Ok, S::Error> {
        let mut state = serializer.serialize_struct("Range", 1)?;
        state.serialize_field("span", &(*hi - *lo))?;
        state.end()
    }
}

/// Writes a unit variant as a struct, so that a tag can go inside it.
fn empty_struct<S: Serializer>(serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_struct("Nothing", 0)?.end()
}

#[derive(Serialize)]
enum ExternalWith {
    #[wexel(serialize_with = "as_marker")]
    Marker,
    #[wexel(serialize_with = "joined")]
    Joined(u8, Opaque),
    #[wexel(with = "range")]
    Range { lo: u8, hi: u8 },
}

#[derive(Serialize)]
#[wexel(tag = "type")]
enum InternalWith {
    #[wexel(serialize_with = "empty_struct")]
    Marker,
    #[wexel(with = "range")]
    Range { lo: u8, hi: u8 },
}

#[derive(Serialize)]
#[wexel(tag = "t", content = "c")]
enum AdjacentWith {
    #[wexel(serialize_with = "as_marker")]
    Marker,
    #[wexel(serialize_with = "joined")]
    Joined(u8, Opaque),
    #[wexel(with = "range")]
    Range { lo: u8, hi: u8 },
}

#[derive(Serialize)]
#[wexel(untagged)]
enum UntaggedWith {
    #[wexel(serialize_with = "as_marker")]
    Marker,
    #[wexel(serialize_with = "joined")]
    Joined(u8, Opaque),
    #[wexel(with = "range")]
    Range { lo: u8, hi: u8 },
}

fn range_tokens() -> [Token; 4] {
    [
        Token::Struct {
            name: "Range",
            len: 1,
        },
        Token::Str("span"),
        Token::U8(3),
        Token::StructEnd,
    ]
}

#[test]
fn variant_serialize_with_externally_tagged() {
    assert_serialize::<ExternalWith>();
    assert_ser_tokens(
        &ExternalWith::Marker,
        &[
            Token::NewtypeVariant {
                name: "ExternalWith",
                variant: "Marker",
            },
            Token::Str("marker"),
        ],
    );
    assert_ser_tokens(
        &ExternalWith::Joined(1, Opaque),
        &[
            Token::NewtypeVariant {
                name: "ExternalWith",
                variant: "Joined",
            },
            Token::Str("1-Opaque"),
        ],
    );
    let mut tokens = vec![Token::NewtypeVariant {
        name: "ExternalWith",
        variant: "Range",
    }];
    tokens.extend(range_tokens());
    assert_ser_tokens(&ExternalWith::Range { lo: 2, hi: 5 }, &tokens);
    assert_eq!(
        json(&ExternalWith::Range { lo: 2, hi: 5 }),
        r#"{"Range":{"span":3}}"#
    );
    assert_eq!(json(&ExternalWith::Marker), r#"{"Marker":"marker"}"#);
}

#[test]
fn variant_serialize_with_internally_tagged() {
    assert_ser_tokens(
        &InternalWith::Marker,
        &[
            Token::Struct {
                name: "Nothing",
                len: 1,
            },
            Token::Str("type"),
            Token::Str("Marker"),
            Token::StructEnd,
        ],
    );
    assert_ser_tokens(
        &InternalWith::Range { lo: 2, hi: 5 },
        &[
            Token::Struct {
                name: "Range",
                len: 2,
            },
            Token::Str("type"),
            Token::Str("Range"),
            Token::Str("span"),
            Token::U8(3),
            Token::StructEnd,
        ],
    );
    assert_eq!(
        json(&InternalWith::Range { lo: 2, hi: 5 }),
        r#"{"type":"Range","span":3}"#
    );
}

#[test]
fn variant_serialize_with_adjacently_tagged() {
    let header = |variant| {
        vec![
            Token::Struct {
                name: "AdjacentWith",
                len: 2,
            },
            Token::Str("t"),
            Token::Str(variant),
            Token::Str("c"),
        ]
    };
    let mut marker = header("Marker");
    marker.extend([Token::Str("marker"), Token::StructEnd]);
    assert_ser_tokens(&AdjacentWith::Marker, &marker);
    let mut joined = header("Joined");
    joined.extend([Token::Str("1-Opaque"), Token::StructEnd]);
    assert_ser_tokens(&AdjacentWith::Joined(1, Opaque), &joined);
    let mut range = header("Range");
    range.extend(range_tokens());
    range.push(Token::StructEnd);
    assert_ser_tokens(&AdjacentWith::Range { lo: 2, hi: 5 }, &range);
    assert_eq!(
        json(&AdjacentWith::Range { lo: 2, hi: 5 }),
        r#"{"t":"Range","c":{"span":3}}"#
    );
}

#[test]
fn variant_serialize_with_untagged() {
    assert_ser_tokens(&UntaggedWith::Marker, &[Token::Str("marker")]);
    assert_ser_tokens(&UntaggedWith::Joined(1, Opaque), &[Token::Str("1-Opaque")]);
    assert_ser_tokens(&UntaggedWith::Range { lo: 2, hi: 5 }, &range_tokens());
    assert_eq!(json(&UntaggedWith::Joined(4, Opaque)), r#""4-Opaque""#);
}

// ---- Flattened struct variants -------------------------------------------------

#[derive(Serialize)]
struct Extra {
    color: &'static str,
    #[wexel(skip_serializing_if = "Option::is_none")]
    size: Option<u8>,
}

/// The expected entries of `{ id: 1, color: "red", size: 2 }` and of the
/// flattened map `{ "k": 9 }`, as a map of unknown length.
fn flat_entries(tag: Option<(&'static str, &'static str)>) -> Vec<Token> {
    let mut tokens = vec![Token::Map { len: None }];
    if let Some((key, value)) = tag {
        tokens.extend([Token::Str(key), Token::Str(value)]);
    }
    tokens.extend([
        Token::Str("id"),
        Token::U8(1),
        Token::Str("color"),
        Token::Str("red"),
        Token::Str("size"),
        Token::Some,
        Token::U8(2),
        Token::Str("k"),
        Token::U8(9),
        Token::MapEnd,
    ]);
    tokens
}

fn extra_map() -> BTreeMap<&'static str, u8> {
    let mut map = BTreeMap::new();
    map.insert("k", 9);
    map
}

macro_rules! flattened_enum {
    ($name:ident $(, $attr:meta)?) => {
        #[derive(Serialize)]
        $(#[$attr])?
        enum $name {
            Flat {
                id: u8,
                #[wexel(flatten)]
                extra: Extra,
                #[wexel(flatten)]
                more: BTreeMap<&'static str, u8>,
                #[wexel(skip_serializing)]
                unused: Opaque,
            },
        }

        impl $name {
            fn sample() -> Self {
                $name::Flat {
                    id: 1,
                    extra: Extra {
                        color: "red",
                        size: Some(2),
                    },
                    more: extra_map(),
                    unused: Opaque,
                }
            }
        }
    };
}

flattened_enum!(FlatExternal);
flattened_enum!(FlatInternal, wexel(tag = "type"));
flattened_enum!(FlatAdjacent, wexel(tag = "t", content = "c"));
flattened_enum!(FlatUntagged, wexel(untagged));

#[test]
fn flattened_struct_variants_write_a_map() {
    let mut external = vec![Token::NewtypeVariant {
        name: "FlatExternal",
        variant: "Flat",
    }];
    external.extend(flat_entries(None));
    assert_ser_tokens(&FlatExternal::sample(), &external);
    assert_eq!(
        json(&FlatExternal::sample()),
        r#"{"Flat":{"id":1,"color":"red","size":2,"k":9}}"#
    );

    assert_ser_tokens(
        &FlatInternal::sample(),
        &flat_entries(Some(("type", "Flat"))),
    );
    assert_eq!(
        json(&FlatInternal::sample()),
        r#"{"type":"Flat","id":1,"color":"red","size":2,"k":9}"#
    );

    let mut adjacent = vec![
        Token::Struct {
            name: "FlatAdjacent",
            len: 2,
        },
        Token::Str("t"),
        Token::Str("Flat"),
        Token::Str("c"),
    ];
    adjacent.extend(flat_entries(None));
    adjacent.push(Token::StructEnd);
    assert_ser_tokens(&FlatAdjacent::sample(), &adjacent);
    assert_eq!(
        json(&FlatAdjacent::sample()),
        r#"{"t":"Flat","c":{"id":1,"color":"red","size":2,"k":9}}"#
    );

    assert_ser_tokens(&FlatUntagged::sample(), &flat_entries(None));
    assert_eq!(
        json(&FlatUntagged::sample()),
        r#"{"id":1,"color":"red","size":2,"k":9}"#
    );
}

// ---- Names ---------------------------------------------------------------------

// One enum per rename rule on the container, which renames the variants but
// not their fields; the explicit `rename` of `Other` wins over every rule.

macro_rules! renamed_enum {
    ($name:ident, $rule:literal) => {
        #[derive(Serialize)]
        #[wexel(rename_all = $rule)]
        enum $name {
            FirstVariant,
            HomePage {
                page_url: u8,
            },
            #[wexel(rename = "other")]
            Other,
        }
    };
}

renamed_enum!(Lower, "lowercase");
renamed_enum!(Upper, "UPPERCASE");
renamed_enum!(Pascal, "PascalCase");
renamed_enum!(Camel, "camelCase");
renamed_enum!(Snake, "snake_case");
renamed_enum!(ScreamingSnake, "SCREAMING_SNAKE_CASE");
renamed_enum!(Kebab, "kebab-case");
renamed_enum!(ScreamingKebab, "SCREAMING-KEBAB-CASE");

#[test]
fn container_rename_all_converts_variant_names_by_every_rule() {
    macro_rules! names {
        ($ty:ident) => {
            [
                json(&$ty::FirstVariant),
                json(&$ty::HomePage { page_url: 1 }),
                json(&$ty::Other),
            ]
        };
    }
    let cases = [
        (names!(Lower), ["firstvariant", "homepage"]),
        (names!(Upper), ["FIRSTVARIANT", "HOMEPAGE"]),
        (names!(Pascal), ["FirstVariant", "HomePage"]),
        (names!(Camel), ["firstVariant", "homePage"]),
        (names!(Snake), ["first_variant", "home_page"]),
        (names!(ScreamingSnake), ["FIRST_VARIANT", "HOME_PAGE"]),
        (names!(Kebab), ["first-variant", "home-page"]),
        (names!(ScreamingKebab), ["FIRST-VARIANT", "HOME-PAGE"]),
    ];
    for (actual, [unit, page]) in cases {
        assert_eq!(
            actual,
            [
                format!("\"{unit}\""),
                format!("{{\"{page}\":{{\"page_url\":1}}}}"),
                "\"other\"".to_owned(),
            ]
        );
    }
}

/// A variant's own `rename_all` converts the names of its fields.
#[derive(Serialize)]
#[wexel(rename_all = "snake_case")]
enum FieldRules {
    #[wexel(rename_all = "lowercase")]
    Lower { field_name: u8 },
    #[wexel(rename_all = "UPPERCASE")]
    Upper { field_name: u8 },
    #[wexel(rename_all = "PascalCase")]
    Pascal { field_name: u8 },
    #[wexel(rename_all = "camelCase")]
    Camel { field_name: u8 },
    #[wexel(rename_all = "snake_case")]
    Snake { field_name: u8 },
    #[wexel(rename_all = "SCREAMING_SNAKE_CASE")]
    ScreamingSnake { field_name: u8 },
    #[wexel(rename_all = "kebab-case")]
    Kebab {
        field_name: u8,
        #[wexel(rename = "kept")]
        other_field: u8,
    },
    #[wexel(rename_all(serialize = "SCREAMING-KEBAB-CASE"))]
    ScreamingKebab { field_name: u8 },
}

#[test]
fn variant_rename_all_converts_field_names_by_every_rule() {
    let cases = [
        (
            FieldRules::Lower { field_name: 1 },
            r#"{"lower":{"field_name":1}}"#,
        ),
        (
            FieldRules::Upper { field_name: 1 },
            r#"{"upper":{"FIELD_NAME":1}}"#,
        ),
        (
            FieldRules::Pascal { field_name: 1 },
            r#"{"pascal":{"FieldName":1}}"#,
        ),
        (
            FieldRules::Camel { field_name: 1 },
            r#"{"camel":{"fieldName":1}}"#,
        ),
        (
            FieldRules::Snake { field_name: 1 },
            r#"{"snake":{"field_name":1}}"#,
        ),
        (
            FieldRules::ScreamingSnake { field_name: 1 },
            r#"{"screaming_snake":{"FIELD_NAME":1}}"#,
        ),
        (
            FieldRules::Kebab {
                field_name: 1,
                other_field: 2,
            },
            r#"{"kebab":{"field-name":1,"kept":2}}"#,
        ),
        (
            FieldRules::ScreamingKebab { field_name: 1 },
            r#"{"screaming_kebab":{"FIELD-NAME":1}}"#,
        ),
    ];
    for (value, text) in &cases {
        assert_eq!(json(value), *text);
    }
    assert_ser_tokens(
        &FieldRules::Camel { field_name: 1 },
        &[
            Token::StructVariant {
                name: "FieldRules",
                variant: "camel",
                len: 1,
            },
            Token::Str("fieldName"),
            Token::U8(1),
            Token::StructVariantEnd,
        ],
    );
}

// ---- Skipped variants ----------------------------------------------------------

#[derive(Serialize)]
#[wexel(rename = "Shape")]
enum Shape {
    Dot,
    #[wexel(skip_serializing)]
    Hidden(Opaque),
    #[wexel(skip)]
    Secret {
        key: Opaque,
    },
    #[wexel(skip_serializing)]
    Nothing,
    Line(u8, u8),
}

#[test]
fn skipped_variants_fail_at_run_time() {
    assert_ser_tokens_error(
        &Shape::Hidden(Opaque),
        &[],
        "the enum variant Shape::Hidden cannot be serialized",
    );
    let secret = Shape::Secret { key: Opaque };
    assert_ser_tokens_error(
        &secret,
        &[],
        "the enum variant Shape::Secret cannot be serialized",
    );
    if let Shape::Secret { key } = secret {
        assert_eq!(key, Opaque);
    }
    assert_eq!(
        json_error(&Shape::Nothing),
        "the enum variant Shape::Nothing cannot be serialized"
    );
    assert_ser_tokens(
        &Shape::Dot,
        &[Token::UnitVariant {
            name: "Shape",
            variant: "Dot",
        }],
    );
    assert_eq!(json(&Shape::Line(1, 2)), r#"{"Line":[1,2]}"#);
}

// ---- Generics and bounds -------------------------------------------------------

/// `L` and `R` are bounded; `H` appears only in a skipped variant and `P`
/// only inside `PhantomData`.
#[derive(Serialize)]
#[wexel(tag = "side", content = "value")]
enum Either<L, R, H, P> {
    Left(L),
    Right {
        value: Box<R>,
        marker: PhantomData<P>,
    },
    #[wexel(skip_serializing)]
    Hidden(H),
}

fn via_debug<T: Debug, S: Serializer>(value: &T, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.serialize_str(&format!("{value:?}"))
}

/// A variant-level bound stands in for the inferred bounds of its fields,
/// which a custom function reads through `Debug`.
#[derive(Serialize)]
#[wexel(untagged)]
enum Shown<T> {
    #[wexel(bound = "T: Debug")]
    Debugged(#[wexel(serialize_with = "via_debug")] T),
    Nothing,
}

#[test]
fn generic_enums_bound_only_serialized_parameters() {
    assert_serialize::<Either<u8, String, Opaque, Opaque>>();
    let left: Either<u8, String, Opaque, Opaque> = Either::Left(1);
    assert_eq!(json(&left), r#"{"side":"Left","value":1}"#);
    let right: Either<u8, String, Opaque, Opaque> = Either::Right {
        value: Box::new("r".to_owned()),
        marker: PhantomData,
    };
    assert_eq!(
        json(&right),
        r#"{"side":"Right","value":{"value":"r","marker":null}}"#
    );
    let hidden: Either<u8, String, Opaque, Opaque> = Either::Hidden(Opaque);
    assert_eq!(
        json_error(&hidden),
        "the enum variant Either::Hidden cannot be serialized"
    );

    assert_serialize::<Shown<Opaque>>();
    assert_ser_tokens(&Shown::Debugged(Opaque), &[Token::Str("Opaque")]);
    assert_ser_tokens(&Shown::<Opaque>::Nothing, &[Token::Unit]);
}

/// Variants borrowing with several lifetimes, in every local wrapper type.
#[derive(Serialize)]
#[wexel(tag = "t", content = "c")]
enum Borrowing<'a, 'b: 'a, T: 'a> {
    Pair(&'a str, &'b [T]),
    Named {
        #[wexel(serialize_with = "via_debug", bound = "T: Debug")]
        key: &'a T,
        #[wexel(flatten)]
        rest: &'b BTreeMap<&'b str, T>,
    },
}

#[test]
fn borrowed_variant_fields() {
    let list = [1u8, 2];
    assert_eq!(
        json(&Borrowing::Pair("p", &list)),
        r#"{"t":"Pair","c":["p",[1,2]]}"#
    );
    let rest = extra_map();
    assert_eq!(
        json(&Borrowing::Named {
            key: &7,
            rest: &rest
        }),
        r#"{"t":"Named","c":{"key":"7","k":9}}"#
    );
}

// ---- Many fields ----------------------------------------------------------------

macro_rules! wide_variants {
    ($($field:ident),*) => {
        /// Variants of more than 64 fields, whose statements are serialized in groups.
        #[derive(Serialize)]
        enum WideVariants {
            Named { $($field: u8,)* #[wexel(skip_serializing_if = "is_zero")] last: u8 },
            Tuple($(wide_variants!(@u8 $field),)* u8),
        }

        #[derive(Serialize)]
        #[wexel(tag = "t")]
        enum WideTagged {
            Named { $($field: u8,)* last: u8 },
        }

        fn wide_named(last: u8) -> WideVariants {
            let mut n = 0u8;
            let mut next = || { n += 1; n };
            WideVariants::Named { $($field: next(),)* last }
        }

        fn wide_tagged() -> WideTagged {
            let mut n = 0u8;
            let mut next = || { n += 1; n };
            WideTagged::Named { $($field: next(),)* last: 0 }
        }

        fn wide_tuple() -> WideVariants {
            let mut n = 0u8;
            let mut next = || { n += 1; n };
            WideVariants::Tuple($(wide_variants!(@next next $field),)* 0)
        }
    };
    (@u8 $field:ident) => { u8 };
    (@next $next:ident $field:ident) => { $next() };
}

wide_variants!(
    f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
    f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39,
    f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58,
    f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69
);

#[test]
fn variants_of_many_fields_serialize_every_field_in_order() {
    let entries: Vec<String> = (0..70).map(|i| format!("\"f{i}\":{}", i + 1)).collect();
    let elements: Vec<String> = (1..=70).map(|i| i.to_string()).collect();
    assert_eq!(
        json(&wide_named(0)),
        format!("{{\"Named\":{{{}}}}}", entries.join(","))
    );
    assert_eq!(
        json(&wide_named(9)),
        format!("{{\"Named\":{{{},\"last\":9}}}}", entries.join(","))
    );
    assert_eq!(
        json(&wide_tuple()),
        format!("{{\"Tuple\":[{},0]}}", elements.join(","))
    );
    assert_eq!(
        json(&wide_tagged()),
        format!("{{\"t\":\"Named\",{},\"last\":0}}", entries.join(","))
    );
}
