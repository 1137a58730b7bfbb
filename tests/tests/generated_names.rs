//! Items that use the names the derives give their own locals, type
//! parameters, lifetimes and helper items: fields, type parameters, types and
//! lifetimes named like them, in structs and in the variants of every enum
//! representation, flattened and with `with` functions, each through JSON text
//! and through tokens. Also bounds that name `'de` or another lifetime in a
//! higher-ranked `Deserialize` bound, in the item or in `bound = "..."`.

#![deny(warnings)]
#![allow(non_camel_case_types)]

use std::fmt::Debug;
use std::marker::PhantomData;

use wexel::de::DeserializeOwned;
use wexel::{Deserialize, Deserializer, Serialize, Serializer};
use wexel_test::{assert_tokens, Token};
use wexel_tests::de::json_round_trip;

/// Every case goes through JSON text and back, and to the tokens and back.
#[track_caller]
fn round_trip<T>(value: &T, tokens: &[Token])
where
    T: Serialize + for<'de> Deserialize<'de> + Debug + PartialEq,
{
    json_round_trip(value);
    assert_tokens(value, tokens);
}

/// A type with the name of the framework's alias in the generated code.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct _wexel(u8);

/// A type with the name of a generated visitor, with a field named like a
/// generated local.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct __Visitor {
    __value: u8,
}

/// Types with the names of the generated `with` wrappers.
#[derive(Debug, PartialEq)]
struct __SerializeWith(u8);
#[derive(Debug, PartialEq)]
struct __DeserializeWith(u8);

/// The `with` functions of `__DeserializeWith`: written as its number.
mod __with {
    use super::*;

    pub fn serialize<__S: Serializer>(
        value: &__DeserializeWith,
        __serializer: __S,
    ) -> Result<__S::Ok, __S::Error> {
        __serializer.serialize_u8(value.0)
    }

    pub fn deserialize<'de, __D: Deserializer<'de>>(
        __deserializer: __D,
    ) -> Result<__DeserializeWith, __D::Error> {
        u8::deserialize(__deserializer).map(__DeserializeWith)
    }
}

fn ser_with<__S: Serializer>(value: &__SerializeWith, __s: __S) -> Result<__S::Ok, __S::Error> {
    __s.serialize_u8(value.0)
}

fn de_with<'de, __D: Deserializer<'de>>(__d: __D) -> Result<__SerializeWith, __D::Error> {
    u8::deserialize(__d).map(__SerializeWith)
}

/// A constant with the name of the generated field-name list.
const __KEYS: usize = 2;

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Locals {
    __serializer: u8,
    __deserializer: u8,
    __wexel_state: u8,
    __struct: _wexel,
    __slots: __Visitor,
    __source: u8,
    __map: u8,
    __seq: u8,
    __key: u8,
    __value: u8,
    __v0: u8,
    __field0: u8,
    __hint: u8,
    __default: u8,
    __visitor: u8,
    __self: u8,
    __keys: [u8; __KEYS],
    #[wexel(with = "__with")]
    __ser_with: __DeserializeWith,
    #[wexel(serialize_with = "__with::serialize", deserialize_with = "__with::deserialize")]
    __de_with: __DeserializeWith,
    #[wexel(serialize_with = "ser_with", deserialize_with = "de_with")]
    __other_with: __SerializeWith,
}

fn locals() -> (Locals, Vec<Token>) {
    let value = Locals {
        __serializer: 1,
        __deserializer: 2,
        __wexel_state: 3,
        __struct: _wexel(4),
        __slots: __Visitor { __value: 5 },
        __source: 6,
        __map: 7,
        __seq: 8,
        __key: 9,
        __value: 10,
        __v0: 11,
        __field0: 12,
        __hint: 13,
        __default: 14,
        __visitor: 15,
        __self: 16,
        __keys: [17, 18],
        __ser_with: __DeserializeWith(19),
        __de_with: __DeserializeWith(20),
        __other_with: __SerializeWith(21),
    };
    let mut tokens = vec![Token::Struct {
        name: "Locals",
        len: 20,
    }];
    let numbered: &[(&'static str, u8)] = &[
        ("__serializer", 1),
        ("__deserializer", 2),
        ("__wexel_state", 3),
    ];
    for &(name, n) in numbered {
        tokens.extend([Token::Str(name), Token::U8(n)]);
    }
    tokens.extend([
        Token::Str("__struct"),
        Token::NewtypeStruct { name: "_wexel" },
        Token::U8(4),
        Token::Str("__slots"),
        Token::Struct {
            name: "__Visitor",
            len: 1,
        },
        Token::Str("__value"),
        Token::U8(5),
        Token::StructEnd,
    ]);
    let numbered: &[(&'static str, u8)] = &[
        ("__source", 6),
        ("__map", 7),
        ("__seq", 8),
        ("__key", 9),
        ("__value", 10),
        ("__v0", 11),
        ("__field0", 12),
        ("__hint", 13),
        ("__default", 14),
        ("__visitor", 15),
        ("__self", 16),
    ];
    for &(name, n) in numbered {
        tokens.extend([Token::Str(name), Token::U8(n)]);
    }
    tokens.extend([
        Token::Str("__keys"),
        Token::Tuple { len: 2 },
        Token::U8(17),
        Token::U8(18),
        Token::TupleEnd,
        Token::Str("__ser_with"),
        Token::U8(19),
        Token::Str("__de_with"),
        Token::U8(20),
        Token::Str("__other_with"),
        Token::U8(21),
        Token::StructEnd,
    ]);
    (value, tokens)
}

#[test]
fn fields_named_like_generated_locals() {
    let (value, tokens) = locals();
    round_trip(&value, &tokens);
}

/// Type parameters with the names of the generated ones, and a lifetime
/// parameter with the name of the generated `'__a`.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Params<'__a, __S, __D, __A, __E, __Field, __Visitor> {
    s: __S,
    d: __D,
    a: __A,
    e: __E,
    field: __Field,
    visitor: __Visitor,
    #[wexel(skip)]
    a_: PhantomData<&'__a ()>,
}

/// A tuple struct of the same parameters, flattening nothing.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct TupleParams<__S, __D>(__S, __D);

#[test]
fn type_parameters_named_like_generated_ones() {
    let value = Params {
        s: 1u8,
        d: true,
        a: 'a',
        e: _wexel(2),
        field: __Visitor { __value: 3 },
        visitor: (),
        a_: PhantomData,
    };
    round_trip(
        &value,
        &[
            Token::Struct {
                name: "Params",
                len: 6,
            },
            Token::Str("s"),
            Token::U8(1),
            Token::Str("d"),
            Token::Bool(true),
            Token::Str("a"),
            Token::Char('a'),
            Token::Str("e"),
            Token::NewtypeStruct { name: "_wexel" },
            Token::U8(2),
            Token::Str("field"),
            Token::Struct {
                name: "__Visitor",
                len: 1,
            },
            Token::Str("__value"),
            Token::U8(3),
            Token::StructEnd,
            Token::Str("visitor"),
            Token::Unit,
            Token::StructEnd,
        ],
    );
    round_trip(
        &TupleParams(4u8, 5u16),
        &[
            Token::TupleStruct {
                name: "TupleParams",
                len: 2,
            },
            Token::U8(4),
            Token::U16(5),
            Token::TupleStructEnd,
        ],
    );
}

/// A flattened part whose fields are named like generated locals.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Part {
    __collect: u8,
    __content: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Flat<__S> {
    __wrap: __S,
    #[wexel(flatten)]
    __part: Part,
    #[wexel(flatten)]
    __rest: std::collections::BTreeMap<String, u8>,
}

#[test]
fn flattened_fields_named_like_generated_locals() {
    let value = Flat {
        __wrap: 1u8,
        __part: Part {
            __collect: 2,
            __content: 3,
        },
        __rest: [("__key".to_owned(), 4)].into_iter().collect(),
    };
    round_trip(
        &value,
        &[
            Token::Map { len: None },
            Token::Str("__wrap"),
            Token::U8(1),
            Token::Str("__collect"),
            Token::U8(2),
            Token::Str("__content"),
            Token::U8(3),
            Token::Str("__key"),
            Token::U8(4),
            Token::MapEnd,
        ],
    );
}

/// The variants of one enum under each representation: struct variants whose
/// fields are named like generated locals, newtype variants of the types named
/// like generated items, and a type parameter named like a generated one.
macro_rules! enums {
    ($($(#[$attr:meta])* $name:ident;)*) => {$(
        #[derive(Serialize, Deserialize, Debug, PartialEq)]
        $(#[$attr])*
        enum $name<__S> {
            Struct {
                __serializer: u8,
                __wexel_state: __S,
                __struct: _wexel,
                __variant: u8,
                __field0: u8,
                __tag: u8,
                __content: u8,
                #[wexel(with = "__with")]
                __with: __DeserializeWith,
            },
            Wexel(_wexel),
            Visitor(__Visitor),
            Unit,
        }
    )*};
}

enums! {
    External;
    #[wexel(tag = "t")] Internal;
    #[wexel(tag = "t", content = "c")] Adjacent;
    #[wexel(untagged)] Untagged;
}

fn struct_fields(tokens: &mut Vec<Token>) {
    let numbered: &[(&'static str, u8)] = &[
        ("__serializer", 1),
        ("__wexel_state", 2),
    ];
    for &(name, n) in numbered {
        tokens.extend([Token::Str(name), Token::U8(n)]);
    }
    tokens.extend([
        Token::Str("__struct"),
        Token::NewtypeStruct { name: "_wexel" },
        Token::U8(3),
    ]);
    let numbered: &[(&'static str, u8)] = &[
        ("__variant", 4),
        ("__field0", 5),
        ("__tag", 6),
        ("__content", 7),
        ("__with", 8),
    ];
    for &(name, n) in numbered {
        tokens.extend([Token::Str(name), Token::U8(n)]);
    }
}

macro_rules! struct_variant {
    ($name:ident) => {
        $name::Struct {
            __serializer: 1,
            __wexel_state: 2u8,
            __struct: _wexel(3),
            __variant: 4,
            __field0: 5,
            __tag: 6,
            __content: 7,
            __with: __DeserializeWith(8),
        }
    };
}

#[test]
fn externally_tagged_variants() {
    let mut tokens = vec![Token::StructVariant {
        name: "External",
        variant: "Struct",
        len: 8,
    }];
    struct_fields(&mut tokens);
    tokens.push(Token::StructVariantEnd);
    round_trip(&struct_variant!(External), &tokens);
    round_trip(
        &External::<u8>::Wexel(_wexel(9)),
        &[
            Token::NewtypeVariant {
                name: "External",
                variant: "Wexel",
            },
            Token::NewtypeStruct { name: "_wexel" },
            Token::U8(9),
        ],
    );
    round_trip(
        &External::<u8>::Unit,
        &[Token::UnitVariant {
            name: "External",
            variant: "Unit",
        }],
    );
}

#[test]
fn internally_tagged_variants() {
    let mut tokens = vec![
        Token::Struct {
            name: "Internal",
            len: 9,
        },
        Token::Str("t"),
        Token::Str("Struct"),
    ];
    struct_fields(&mut tokens);
    tokens.push(Token::StructEnd);
    round_trip(&struct_variant!(Internal), &tokens);
    round_trip(
        &Internal::<u8>::Visitor(__Visitor { __value: 9 }),
        &[
            Token::Struct {
                name: "__Visitor",
                len: 2,
            },
            Token::Str("t"),
            Token::Str("Visitor"),
            Token::Str("__value"),
            Token::U8(9),
            Token::StructEnd,
        ],
    );
}

#[test]
fn adjacently_tagged_variants() {
    let mut tokens = vec![
        Token::Struct {
            name: "Adjacent",
            len: 2,
        },
        Token::Str("t"),
        Token::Str("Struct"),
        Token::Str("c"),
        Token::Struct {
            name: "Struct",
            len: 8,
        },
    ];
    struct_fields(&mut tokens);
    tokens.extend([Token::StructEnd, Token::StructEnd]);
    round_trip(&struct_variant!(Adjacent), &tokens);
    round_trip(
        &Adjacent::<u8>::Wexel(_wexel(9)),
        &[
            Token::Struct {
                name: "Adjacent",
                len: 2,
            },
            Token::Str("t"),
            Token::Str("Wexel"),
            Token::Str("c"),
            Token::NewtypeStruct { name: "_wexel" },
            Token::U8(9),
            Token::StructEnd,
        ],
    );
}

#[test]
fn untagged_variants() {
    let mut tokens = vec![Token::Struct {
        name: "Untagged",
        len: 8,
    }];
    struct_fields(&mut tokens);
    tokens.push(Token::StructEnd);
    round_trip(&struct_variant!(Untagged), &tokens);
    round_trip(
        &Untagged::<u8>::Wexel(_wexel(9)),
        &[Token::NewtypeStruct { name: "_wexel" }, Token::U8(9)],
    );
    round_trip(&Untagged::<u8>::Unit, &[Token::Unit]);
}

// ---- Higher-ranked `Deserialize` bounds ----------------------------------------------------

/// `for<'de>` in the container's `bound`, which names the generated lifetime.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(bound = "T: Serialize + for<'de> Deserialize<'de>")]
struct BoundAttr<T> {
    t: T,
}

/// `for<'de>` in a field's `bound`, next to a field whose bound is inferred.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct FieldBound<T> {
    #[wexel(bound(deserialize = "T: for<'de> Deserialize<'de>"))]
    t: T,
    u: T,
}

/// `'de` without `for<'de>` in a field's `bound`: the impl's own lifetime,
/// kept under its name.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct FreeDe<T> {
    #[wexel(bound(deserialize = "T: Deserialize<'de>"))]
    t: T,
}

/// `for<'de>` in the item's where clause.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct WhereDe<T>
where
    T: for<'de> Deserialize<'de>,
{
    t: T,
}

/// Another lifetime in the item's where clause.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct WhereOther<T>
where
    T: for<'x> Deserialize<'x>,
{
    t: T,
}

/// The higher-ranked bound on the parameter itself, and before the type.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Inline<T: for<'x> Deserialize<'x>, U>
where
    for<'de> U: Deserialize<'de>,
{
    t: T,
    u: Vec<U>,
}

/// `DeserializeOwned` as the parameter's bound.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Owned<T: DeserializeOwned> {
    t: T,
}

/// The higher-ranked bound on an associated type the fields name.
trait Assoc {
    type Value;
}
impl Assoc for u8 {
    type Value = u16;
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct AssocBound<T: Assoc>
where
    T::Value: for<'de> Deserialize<'de>,
{
    v: T::Value,
}

/// A higher-ranked bound in an enum's where clause, under a tag.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "tag")]
enum WhereEnum<T>
where
    T: for<'de> Deserialize<'de>,
{
    A { t: T },
}

#[test]
fn higher_ranked_deserialize_bounds() {
    let field = |name: &'static str, len: usize, tokens: &[Token]| {
        let mut all = vec![Token::Struct { name, len }];
        all.extend_from_slice(tokens);
        all.push(Token::StructEnd);
        all
    };
    round_trip(
        &BoundAttr { t: 1u8 },
        &field("BoundAttr", 1, &[Token::Str("t"), Token::U8(1)]),
    );
    round_trip(
        &FieldBound { t: 2u8, u: 3 },
        &field(
            "FieldBound",
            2,
            &[Token::Str("t"), Token::U8(2), Token::Str("u"), Token::U8(3)],
        ),
    );
    round_trip(
        &FreeDe { t: 11u8 },
        &field("FreeDe", 1, &[Token::Str("t"), Token::U8(11)]),
    );
    round_trip(
        &WhereDe { t: 4u8 },
        &field("WhereDe", 1, &[Token::Str("t"), Token::U8(4)]),
    );
    round_trip(
        &WhereOther { t: 5u8 },
        &field("WhereOther", 1, &[Token::Str("t"), Token::U8(5)]),
    );
    round_trip(
        &Inline {
            t: 6u8,
            u: vec![7u8],
        },
        &field(
            "Inline",
            2,
            &[
                Token::Str("t"),
                Token::U8(6),
                Token::Str("u"),
                Token::Seq { len: Some(1) },
                Token::U8(7),
                Token::SeqEnd,
            ],
        ),
    );
    round_trip(
        &Owned { t: 8u8 },
        &field("Owned", 1, &[Token::Str("t"), Token::U8(8)]),
    );
    round_trip(
        &AssocBound::<u8> { v: 9 },
        &field("AssocBound", 1, &[Token::Str("v"), Token::U16(9)]),
    );
    round_trip(
        &WhereEnum::A { t: 10u8 },
        &field(
            "WhereEnum",
            2,
            &[Token::Str("tag"), Token::Str("A"), Token::Str("t"), Token::U8(10)],
        ),
    );
}

/// A struct that flattens, its fields named like the flattened-fields hook
/// and the locals of its map body.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[allow(non_snake_case)]
struct FlatHookNames {
    wexel_private_visit_flattened: u8,
    __map: u8,
    __name: u8,
    #[wexel(flatten)]
    __A: Part,
}

#[test]
fn flattening_beside_fields_named_like_its_hook() {
    round_trip(
        &FlatHookNames {
            wexel_private_visit_flattened: 1,
            __map: 2,
            __name: 3,
            __A: Part {
                __collect: 4,
                __content: 5,
            },
        },
        &[
            Token::Map { len: None },
            Token::Str("wexel_private_visit_flattened"),
            Token::U8(1),
            Token::Str("__map"),
            Token::U8(2),
            Token::Str("__name"),
            Token::U8(3),
            Token::Str("__collect"),
            Token::U8(4),
            Token::Str("__content"),
            Token::U8(5),
            Token::MapEnd,
        ],
    );
}
