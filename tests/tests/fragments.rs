//! Items written by `macro_rules!` with their parts passed as macro fragments. The compiler
//! hands most fragments to the derive wrapped in invisible groups; each kind (`ident`,
//! `lifetime`, `ty`, `path`, `expr`, `meta`, `vis`, `literal`, `tt`) stands where it can in
//! an item, both derives accept it, and the value round-trips through JSON.

#![deny(warnings)]

use std::fmt::Debug;

use wexel::{Deserialize, Serialize};
use wexel_tests::de::json_round_trip_as as round_trip;

macro_rules! with_lifetime {
    ($l:lifetime) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct Borrows<$l> {
            #[wexel(borrow)]
            a: &$l str,
            b: u8,
        }

        #[derive(Serialize, PartialEq, Debug)]
        struct Bounded<$l, T: $l> {
            t: &$l T,
        }
    };
}
with_lifetime!('a);

#[test]
fn lifetime_fragment() {
    let value = Borrows { a: "x", b: 1 };
    let text = wexel_json::to_string(&value).unwrap();
    assert_eq!(text, r#"{"a":"x","b":1}"#);
    let back: Borrows = wexel_json::from_str(&text).unwrap();
    assert_eq!(back, value);
    let t = 3u8;
    assert_eq!(
        wexel_json::to_string(&Bounded { t: &t }).unwrap(),
        r#"{"t":3}"#
    );
}

macro_rules! with_ident {
    ($name:ident, $field:ident, $variant:ident, $param:ident) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct $name<$param> {
            $field: $param,
        }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        enum Choice {
            $variant { $field: u8 },
            Other,
        }
    };
}
with_ident!(Named, count, First, T);

#[test]
fn ident_fragment() {
    round_trip(&Named { count: 2u8 }, r#"{"count":2}"#);
    round_trip(&Choice::First { count: 3 }, r#"{"First":{"count":3}}"#);
    round_trip(&Choice::Other, r#""Other""#);
}

macro_rules! with_type {
    ($t:ty, $p:path, $b:path) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        enum TypedEnum {
            Newtype($t),
            Tuple($t, $p),
            Struct { a: $t },
        }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct TypedNewtype($t);

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct TypedTuple($t, $p);

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct Typed<T: $b> {
            a: $t,
            b: $p,
            c: Vec<$t>,
            d: Option<$p>,
            e: ($t, $p),
            f: [$t; 2],
            g: T,
        }
    };
}
with_type!(u16, std::string::String, Clone);

#[test]
fn type_and_path_fragments() {
    let value = Typed {
        a: 1,
        b: "b".to_owned(),
        c: vec![2],
        d: Some("d".to_owned()),
        e: (3, "e".to_owned()),
        f: [4, 5],
        g: true,
    };
    round_trip(
        &value,
        r#"{"a":1,"b":"b","c":[2],"d":"d","e":[3,"e"],"f":[4,5],"g":true}"#,
    );
    round_trip(&TypedEnum::Newtype(1), r#"{"Newtype":1}"#);
    round_trip(&TypedEnum::Tuple(1, "x".to_owned()), r#"{"Tuple":[1,"x"]}"#);
    round_trip(&TypedEnum::Struct { a: 2 }, r#"{"Struct":{"a":2}}"#);
    round_trip(&TypedNewtype(3), "3");
    round_trip(&TypedTuple(4, "y".to_owned()), r#"[4,"y"]"#);
}

macro_rules! with_expr {
    ($n:expr, $d:expr) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct Sized {
            a: [u8; $n],
        }

        #[derive(Serialize, Deserialize, PartialEq, Debug, Clone, Copy)]
        #[repr(u8)]
        enum Discriminant {
            A = $d,
            B,
        }
    };
}
with_expr!(1 + 1, 2 * 3);

#[test]
fn expr_fragment() {
    round_trip(&Sized { a: [1, 2] }, r#"{"a":[1,2]}"#);
    round_trip(&Discriminant::B, r#""B""#);
    assert_eq!(Discriminant::A as u8, 6);
}

macro_rules! with_meta {
    ($m:meta, $f:meta) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        #[wexel($m)]
        struct Meta {
            #[wexel($f)]
            first_field: u8,
        }
    };
}
with_meta!(rename_all = "camelCase", default);

#[test]
fn meta_fragment() {
    round_trip(&Meta { first_field: 1 }, r#"{"firstField":1}"#);
    let empty: Meta = wexel_json::from_str("{}").unwrap();
    assert_eq!(empty, Meta { first_field: 0 });
}

macro_rules! with_literal {
    ($name:literal, $default:literal) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct Literal {
            #[wexel(rename = $name)]
            a: u8,
            #[wexel(default = $default)]
            b: u8,
        }
    };
}
with_literal!("x", "seven");

fn seven() -> u8 {
    7
}

#[test]
fn literal_fragment() {
    round_trip(&Literal { a: 1, b: 2 }, r#"{"x":1,"b":2}"#);
    let read: Literal = wexel_json::from_str(r#"{"x":1}"#).unwrap();
    assert_eq!(read, Literal { a: 1, b: 7 });
}

mod vis {
    use wexel::{Deserialize, Serialize};

    macro_rules! with_vis {
        ($v:vis Visible, $w:vis Tuple) => {
            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            $v struct Visible {
                $v a: u8,
                $w b: u8,
            }

            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            $v struct Tuple($v u8, $w u8);
        };
    }
    with_vis!(pub Visible, Tuple);

    pub fn make() -> (Visible, Tuple) {
        (Visible { a: 1, b: 2 }, Tuple(3, 4))
    }
}

#[test]
fn vis_fragment() {
    let (visible, tuple) = vis::make();
    assert_eq!(visible.a, 1);
    assert_eq!(tuple.0, 3);
    round_trip(&visible, r#"{"a":1,"b":2}"#);
    round_trip(&tuple, "[3,4]");
}

macro_rules! with_tt {
    ($($body:tt)*) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct Trees { $($body)* }
    };
}
with_tt!(a: u8, #[wexel(rename = "B")] b: Vec<u8>);

macro_rules! with_tt_enum {
    ($($body:tt)*) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        enum TreesEnum { $($body)* }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        #[wexel(tag = "t", content = "v")]
        enum TreesInternal { $($body)* }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        #[wexel(untagged)]
        enum TreesUntagged { $($body)* }
    };
}
with_tt_enum!(A { a: u8 }, B { a: u8, b: u16 }, C);

#[test]
fn tt_fragment() {
    round_trip(&Trees { a: 1, b: vec![2] }, r#"{"a":1,"B":[2]}"#);
    round_trip(&TreesEnum::A { a: 1 }, r#"{"A":{"a":1}}"#);
    round_trip(&TreesEnum::C, r#""C""#);
    round_trip(
        &TreesInternal::B { a: 1, b: 2 },
        r#"{"t":"B","v":{"a":1,"b":2}}"#,
    );
    round_trip(&TreesUntagged::A { a: 1 }, r#"{"a":1}"#);
}

// The fields of tuple and newtype variants come from the caller while the derive comes from
// the macro: the variant's bindings and their uses must share one hygiene context.
macro_rules! with_tt_fields {
    ($($fields:tt)*) => {
        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        enum FieldsExternal { One($($fields)*), Two($($fields)*, $($fields)*) }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        #[wexel(tag = "t", content = "c")]
        enum FieldsAdjacent { One($($fields)*), Two($($fields)*, $($fields)*) }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        #[wexel(untagged)]
        enum FieldsUntagged { Two($($fields)*, $($fields)*), One($($fields)*) }

        #[derive(Serialize, Deserialize, PartialEq, Debug)]
        struct FieldsTuple($($fields)*, $($fields)*);
    };
}
with_tt_fields!(u8);

#[test]
fn tt_fields_of_tuple_variants() {
    round_trip(&FieldsExternal::One(1), r#"{"One":1}"#);
    round_trip(&FieldsExternal::Two(1, 2), r#"{"Two":[1,2]}"#);
    round_trip(&FieldsAdjacent::One(1), r#"{"t":"One","c":1}"#);
    round_trip(&FieldsAdjacent::Two(1, 2), r#"{"t":"Two","c":[1,2]}"#);
    round_trip(&FieldsUntagged::One(1), "1");
    round_trip(&FieldsUntagged::Two(1, 2), "[1,2]");
    round_trip(&FieldsTuple(1, 2), "[1,2]");
}

macro_rules! whole_item {
    ($i:item) => {
        $i
    };
}
whole_item! {
    #[derive(Serialize, Deserialize, PartialEq, Debug)]
    struct Whole {
        a: u8,
    }
}

#[test]
fn item_fragment() {
    round_trip(&Whole { a: 1 }, r#"{"a":1}"#);
}

// A field named by a macro: the generated `self` keeps the derive's hygiene, whatever the
// field's span, in plain, transparent, packed and remote containers.
mod named_by_macro {
    use wexel::{Deserialize, Serialize};

    use super::round_trip;

    macro_rules! make {
        ($f:ident, $g:ident) => {
            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            pub struct Plain {
                $f: u8,
                #[wexel(skip_serializing_if = "Option::is_none")]
                $g: Option<u8>,
            }

            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            #[wexel(transparent)]
            pub struct Transparent {
                $f: u8,
            }

            #[derive(Serialize, PartialEq, Debug)]
            #[repr(C, packed)]
            pub struct Packed {
                $f: u8,
                $g: u16,
            }

            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            #[wexel(remote = "Local")]
            pub struct LocalDef {
                $f: u8,
            }

            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            pub struct Wrapper {
                #[wexel(with = "LocalDef")]
                $f: Local,
            }

            #[derive(Serialize, Deserialize, PartialEq, Debug)]
            pub enum Variants {
                Named { $f: u8 },
            }
        };
    }
    make!(a, b);

    #[derive(PartialEq, Debug)]
    pub struct Local {
        a: u8,
    }

    #[test]
    fn serialize_and_deserialize() {
        round_trip(&Plain { a: 1, b: None }, r#"{"a":1}"#);
        round_trip(&Plain { a: 1, b: Some(2) }, r#"{"a":1,"b":2}"#);
        round_trip(&Transparent { a: 3 }, "3");
        let packed = Packed { a: 4, b: 5 };
        assert_eq!(wexel_json::to_string(&packed).unwrap(), r#"{"a":4,"b":5}"#);
        round_trip(&Wrapper { a: Local { a: 6 } }, r#"{"a":{"a":6}}"#);
        round_trip(&Variants::Named { a: 7 }, r#"{"Named":{"a":7}}"#);
    }
}
