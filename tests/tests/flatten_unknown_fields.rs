//! Flattened fields under `deny_unknown_fields`, at any depth: a key that some
//! flattened field takes (a map takes every key offered to it, a struct its
//! own fields) is known; a key that nothing takes is refused as "unknown field"
//! when any struct on the path denies unknown fields; an optional flattened
//! struct that cannot be built leaves its keys to the others. Serialization is
//! the same as without `deny_unknown_fields`.

#![deny(warnings)]

use std::collections::BTreeMap;
use std::fmt::Debug;

use wexel::de::DeserializeOwned;
use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens_error, Token};

// ---- A map beside the fields -------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyBesideMap {
    a: u8,
    #[wexel(flatten)]
    rest: BTreeMap<String, u8>,
}

// ---- Nested flattening, the outer struct denying ----------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Leaf {
    x: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Mid {
    #[wexel(flatten)]
    leaf: Leaf,
    m: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverNested {
    kind: String,
    #[wexel(flatten)]
    mid: Mid,
}

// ---- A denying struct flattened into one that does not deny -----------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct StrictChild {
    #[wexel(alias = "bee")]
    b: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct LaxParent {
    a: u8,
    #[wexel(flatten)]
    child: StrictChild,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Other {
    y: u8,
}

/// The denying child's sibling takes `y`: not unknown.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct StrictBesideSibling {
    #[wexel(flatten)]
    child: StrictChild,
    #[wexel(flatten)]
    other: Other,
}

/// The map after the denying child takes whatever is left.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct StrictBesideMap {
    #[wexel(flatten)]
    child: StrictChild,
    #[wexel(flatten)]
    rest: BTreeMap<String, u8>,
}

// ---- An optional flattened struct ---------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct OptInner {
    b: u8,
    c: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverOption {
    a: u8,
    #[wexel(flatten)]
    opt: Option<OptInner>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct LaxOverOption {
    a: u8,
    #[wexel(flatten)]
    opt: Option<OptInner>,
}

/// An optional struct that itself flattens.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverOptionalNested {
    id: u8,
    #[wexel(flatten)]
    mid: Option<Mid>,
}

// ---- Deeper: four levels, denying at one level or none -----------------------

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Lax3 {
    x: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct Strict3 {
    x: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Level2<L> {
    y: u8,
    #[wexel(flatten)]
    l3: L,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Level1<L> {
    w: u8,
    #[wexel(flatten)]
    l2: Level2<L>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct LaxTop<L> {
    id: u8,
    #[wexel(flatten)]
    l1: Level1<L>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct StrictTop<L> {
    id: u8,
    #[wexel(flatten)]
    l1: Level1<L>,
}

/// A denying struct in the middle, a map at the bottom.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct WithMap {
    x: u8,
    #[wexel(flatten)]
    rest: BTreeMap<String, u8>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct StrictMid<L> {
    m: u8,
    #[wexel(flatten)]
    inner: L,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct LaxOverStrictMid<L> {
    id: u8,
    #[wexel(flatten)]
    mid: StrictMid<L>,
}

/// An optional struct two levels down.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Pair {
    p: u8,
    q: u8,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct MidWithOption {
    m: u8,
    #[wexel(flatten)]
    pair: Option<Pair>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverDeepOption {
    id: u8,
    #[wexel(flatten)]
    mid: MidWithOption,
}

/// A struct variant that flattens a denying struct.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Event {
    Started {
        at: u8,
        #[wexel(flatten)]
        child: StrictChild,
    },
}

// ---- Flattened internally tagged and untagged enums --------------------------

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "type")]
enum Kind {
    A {
        a: u8,
    },
    B,
    C(BTreeMap<String, u8>),
    D(Leaf),
    E {
        e: u8,
        #[wexel(flatten)]
        leaf: Leaf,
    },
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Loose {
    P { p: u8 },
    Q { q: u8 },
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverTagged {
    id: u8,
    #[wexel(flatten)]
    kind: Kind,
}

#[derive(Deserialize, Debug, PartialEq)]
struct LaxOverTagged {
    id: u8,
    #[wexel(flatten)]
    kind: Kind,
}

/// Variants that read each other's keys.
#[derive(Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Overlapping {
    Both { p: u8, r: u8 },
    One { q: u8 },
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverOverlapping {
    #[wexel(flatten)]
    overlapping: Overlapping,
}

/// Tagged variants, then an untagged one.
#[derive(Deserialize, Debug, PartialEq)]
#[wexel(tag = "type")]
enum Mixed {
    A {
        a: u8,
    },
    #[wexel(untagged)]
    Other {
        o: u8,
    },
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverMixed {
    id: u8,
    #[wexel(flatten)]
    mixed: Mixed,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverUntagged {
    id: u8,
    #[wexel(flatten)]
    loose: Loose,
}

#[derive(Deserialize, Debug, PartialEq)]
struct MidKind {
    m: u8,
    #[wexel(flatten)]
    kind: Kind,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverNestedTagged {
    id: u8,
    #[wexel(flatten)]
    mid: MidKind,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct DenyOverOptionalTagged {
    id: u8,
    #[wexel(flatten)]
    kind: Option<Kind>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct TaggedBesideMap {
    #[wexel(flatten)]
    kind: Kind,
    #[wexel(flatten)]
    rest: BTreeMap<String, wexel::de::IgnoredAny>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
struct TaggedBesideUntagged {
    #[wexel(flatten)]
    kind: Kind,
    #[wexel(flatten)]
    loose: Loose,
}

// ---- The table -------------------------------------------------------------------

/// Reads `text` as a `T`: its `Debug` text, or the error message.
fn read<T: DeserializeOwned + Debug>(text: &str) -> Result<String, String> {
    wexel_json::from_str::<T>(text)
        .map(|value| format!("{value:?}"))
        .map_err(|err| err.to_string())
}

/// What a document reads as: the value's `Debug` text, or an error message
/// starting with the text.
enum Expect {
    Value(&'static str),
    Error(&'static str),
}
use Expect::{Error, Value};

type Case = (
    &'static str,
    fn(&str) -> Result<String, String>,
    &'static str,
    Expect,
);

const CASES: &[Case] = &[
    // A map beside the fields takes the rest.
    (
        "deny beside a map",
        read::<DenyBesideMap>,
        r#"{"a":1,"b":2}"#,
        Value(r#"DenyBesideMap { a: 1, rest: {"b": 2} }"#),
    ),
    (
        "deny beside a map, fields only",
        read::<DenyBesideMap>,
        r#"{"a":1}"#,
        Value("DenyBesideMap { a: 1, rest: {} }"),
    ),
    // Nested flattening: the nested struct's keys are known to the outer one.
    (
        "deny over nested flatten",
        read::<DenyOverNested>,
        r#"{"kind":"k","x":1,"m":2}"#,
        Value(r#"DenyOverNested { kind: "k", mid: Mid { leaf: Leaf { x: 1 }, m: 2 } }"#),
    ),
    (
        "deny over nested flatten, keys in another order",
        read::<DenyOverNested>,
        r#"{"m":2,"x":1,"kind":"k"}"#,
        Value(r#"DenyOverNested { kind: "k", mid: Mid { leaf: Leaf { x: 1 }, m: 2 } }"#),
    ),
    (
        "deny over nested flatten, a key nobody takes",
        read::<DenyOverNested>,
        r#"{"kind":"k","x":1,"z":3,"m":2}"#,
        Error("unknown field `z`"),
    ),
    (
        "deny over nested flatten, a nested field missing",
        read::<DenyOverNested>,
        r#"{"kind":"k","m":2}"#,
        Error("missing field `x`"),
    ),
    // A denying struct flattened into one that does not deny.
    (
        "denying child",
        read::<LaxParent>,
        r#"{"a":1,"b":2}"#,
        Value("LaxParent { a: 1, child: StrictChild { b: 2 } }"),
    ),
    (
        "denying child, by alias",
        read::<LaxParent>,
        r#"{"bee":2,"a":1}"#,
        Value("LaxParent { a: 1, child: StrictChild { b: 2 } }"),
    ),
    (
        "denying child, a key nobody takes",
        read::<LaxParent>,
        r#"{"a":1,"b":2,"z":3}"#,
        Error("unknown field `z`"),
    ),
    (
        "denying child, its sibling's key",
        read::<StrictBesideSibling>,
        r#"{"y":2,"b":1}"#,
        Value("StrictBesideSibling { child: StrictChild { b: 1 }, other: Other { y: 2 } }"),
    ),
    (
        "denying child, neither its key nor its sibling's",
        read::<StrictBesideSibling>,
        r#"{"y":2,"b":1,"z":3}"#,
        Error("unknown field `z`"),
    ),
    (
        "denying child, a map after it",
        read::<StrictBesideMap>,
        r#"{"b":1,"z":3}"#,
        Value(r#"StrictBesideMap { child: StrictChild { b: 1 }, rest: {"z": 3} }"#),
    ),
    (
        "denying struct variant child",
        read::<Event>,
        r#"{"Started":{"at":1,"b":2}}"#,
        Value("Started { at: 1, child: StrictChild { b: 2 } }"),
    ),
    (
        "denying struct variant child, a key nobody takes",
        read::<Event>,
        r#"{"Started":{"at":1,"b":2,"z":3}}"#,
        Error("unknown field `z`"),
    ),
    // An optional flattened struct.
    (
        "optional, all of its fields",
        read::<DenyOverOption>,
        r#"{"a":1,"b":2,"c":3}"#,
        Value("DenyOverOption { a: 1, opt: Some(OptInner { b: 2, c: 3 }) }"),
    ),
    (
        "optional, none of its fields",
        read::<DenyOverOption>,
        r#"{"a":1}"#,
        Value("DenyOverOption { a: 1, opt: None }"),
    ),
    (
        "optional, some of its fields",
        read::<DenyOverOption>,
        r#"{"a":1,"b":2}"#,
        Error("unknown field `b`"),
    ),
    (
        "optional, its fields and a key nobody takes",
        read::<DenyOverOption>,
        r#"{"a":1,"b":2,"c":3,"z":4}"#,
        Error("unknown field `z`"),
    ),
    (
        "optional under a lax parent, some of its fields",
        read::<LaxOverOption>,
        r#"{"a":1,"b":2}"#,
        Value("LaxOverOption { a: 1, opt: None }"),
    ),
    (
        "optional under a lax parent, built, a key nobody takes",
        read::<LaxOverOption>,
        r#"{"a":1,"b":2,"c":3,"z":4}"#,
        Error("unknown field `z`"),
    ),
    (
        "optional nested flatten",
        read::<DenyOverOptionalNested>,
        r#"{"id":1,"x":2,"m":3}"#,
        Value("DenyOverOptionalNested { id: 1, mid: Some(Mid { leaf: Leaf { x: 2 }, m: 3 }) }"),
    ),
    (
        "optional nested flatten that cannot be built",
        read::<DenyOverOptionalNested>,
        r#"{"id":1,"x":2}"#,
        Error("unknown field `x`"),
    ),
    (
        "optional two levels down, some of its fields",
        read::<DenyOverDeepOption>,
        r#"{"id":1,"m":2,"p":3}"#,
        Error("unknown field `p`"),
    ),
    (
        "optional two levels down, all of its fields",
        read::<DenyOverDeepOption>,
        r#"{"id":1,"m":2,"p":3,"q":4}"#,
        Value(
            "DenyOverDeepOption { id: 1, mid: MidWithOption { m: 2, pair: Some(Pair { p: 3, q: 4 }) } }",
        ),
    ),
    // Four levels, denying at the bottom, at the top, or nowhere.
    (
        "deep, the bottom denies",
        read::<LaxTop<Strict3>>,
        r#"{"x":4,"y":3,"w":2,"id":1}"#,
        Value("LaxTop { id: 1, l1: Level1 { w: 2, l2: Level2 { y: 3, l3: Strict3 { x: 4 } } } }"),
    ),
    (
        "deep, the bottom denies, a key nobody takes",
        read::<LaxTop<Strict3>>,
        r#"{"id":1,"w":2,"z":0,"y":3,"x":4}"#,
        Error("unknown field `z`"),
    ),
    (
        "deep, the top denies",
        read::<StrictTop<Lax3>>,
        r#"{"id":1,"w":2,"y":3,"x":4}"#,
        Value("StrictTop { id: 1, l1: Level1 { w: 2, l2: Level2 { y: 3, l3: Lax3 { x: 4 } } } }"),
    ),
    (
        "deep, the top denies, a key nobody takes",
        read::<StrictTop<Lax3>>,
        r#"{"id":1,"w":2,"y":3,"x":4,"z":0}"#,
        Error("unknown field `z`"),
    ),
    (
        "deep, nothing denies, a key nobody takes",
        read::<LaxTop<Lax3>>,
        r#"{"id":1,"w":2,"y":3,"x":4,"z":0}"#,
        Value("LaxTop { id: 1, l1: Level1 { w: 2, l2: Level2 { y: 3, l3: Lax3 { x: 4 } } } }"),
    ),
    (
        "deep, a level missing its field",
        read::<StrictTop<Strict3>>,
        r#"{"id":1,"y":3,"x":4}"#,
        Error("missing field `w`"),
    ),
    (
        "the middle denies",
        read::<LaxOverStrictMid<Lax3>>,
        r#"{"id":1,"m":2,"x":3}"#,
        Value("LaxOverStrictMid { id: 1, mid: StrictMid { m: 2, inner: Lax3 { x: 3 } } }"),
    ),
    (
        "the middle denies, a key nobody takes",
        read::<LaxOverStrictMid<Lax3>>,
        r#"{"id":1,"m":2,"x":3,"z":4}"#,
        Error("unknown field `z`"),
    ),
    (
        "the middle denies, a map below takes the rest",
        read::<LaxOverStrictMid<WithMap>>,
        r#"{"id":1,"z":4,"m":2,"x":3}"#,
        Value(
            r#"LaxOverStrictMid { id: 1, mid: StrictMid { m: 2, inner: WithMap { x: 3, rest: {"z": 4} } } }"#,
        ),
    ),
    // A flattened internally tagged enum: the tag and what the variant reads
    // are known, what it skips is not.
    (
        "deny over a tagged enum, struct variant",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"A","a":1}"#,
        Value("DenyOverTagged { id: 1, kind: A { a: 1 } }"),
    ),
    (
        "deny over a tagged enum, struct variant, a key nobody reads",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"A","a":1,"zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over a tagged enum, unit variant",
        read::<DenyOverTagged>,
        r#"{"type":"B","id":1}"#,
        Value("DenyOverTagged { id: 1, kind: B }"),
    ),
    (
        "deny over a tagged enum, unit variant, a key nobody reads",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"B","zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over a tagged enum, a map variant reads every key",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"C","x":1,"zzz":2}"#,
        Value(r#"DenyOverTagged { id: 1, kind: C({"x": 1, "zzz": 2}) }"#),
    ),
    (
        "deny over a tagged enum, a struct in a newtype variant",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"D","x":3}"#,
        Value("DenyOverTagged { id: 1, kind: D(Leaf { x: 3 }) }"),
    ),
    (
        "deny over a tagged enum, a struct in a newtype variant, a key nobody reads",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"D","x":3,"zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over a tagged enum, a struct variant that flattens",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"E","x":3,"e":4}"#,
        Value("DenyOverTagged { id: 1, kind: E { e: 4, leaf: Leaf { x: 3 } } }"),
    ),
    (
        "deny over a tagged enum, a struct variant that flattens, a key nobody reads",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"E","x":3,"zzz":2,"e":4}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over a tagged enum, the variant's field missing",
        read::<DenyOverTagged>,
        r#"{"id":1,"type":"A"}"#,
        Error("missing field `a`"),
    ),
    (
        "a tagged enum under a lax parent, a key nobody reads",
        read::<LaxOverTagged>,
        r#"{"id":1,"type":"A","a":1,"zzz":2}"#,
        Value("LaxOverTagged { id: 1, kind: A { a: 1 } }"),
    ),
    (
        "deny over a tagged enum two levels down",
        read::<DenyOverNestedTagged>,
        r#"{"id":1,"type":"A","m":2,"a":3}"#,
        Value("DenyOverNestedTagged { id: 1, mid: MidKind { m: 2, kind: A { a: 3 } } }"),
    ),
    (
        "deny over a tagged enum two levels down, a key nobody reads",
        read::<DenyOverNestedTagged>,
        r#"{"id":1,"type":"A","m":2,"zzz":0,"a":3}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "a tagged enum, a map after it takes the rest",
        read::<TaggedBesideMap>,
        r#"{"type":"A","a":1,"zzz":2}"#,
        Value(
            r#"TaggedBesideMap { kind: A { a: 1 }, rest: {"a": IgnoredAny, "type": IgnoredAny, "zzz": IgnoredAny} }"#,
        ),
    ),
    (
        "a tagged enum beside an untagged one, each reads its keys",
        read::<TaggedBesideUntagged>,
        r#"{"type":"A","a":1,"q":2}"#,
        Value("TaggedBesideUntagged { kind: A { a: 1 }, loose: Q { q: 2 } }"),
    ),
    (
        "a tagged enum beside an untagged one, a key neither reads",
        read::<TaggedBesideUntagged>,
        r#"{"type":"A","a":1,"q":2,"zzz":3}"#,
        Error("unknown field `zzz`"),
    ),
    // An optional flattened tagged enum: one that cannot be read leaves its
    // keys unknown.
    (
        "deny over an optional tagged enum",
        read::<DenyOverOptionalTagged>,
        r#"{"id":1,"type":"A","a":1}"#,
        Value("DenyOverOptionalTagged { id: 1, kind: Some(A { a: 1 }) }"),
    ),
    (
        "deny over an optional tagged enum, absent",
        read::<DenyOverOptionalTagged>,
        r#"{"id":1}"#,
        Value("DenyOverOptionalTagged { id: 1, kind: None }"),
    ),
    (
        "deny over an optional tagged enum, a key nobody reads",
        read::<DenyOverOptionalTagged>,
        r#"{"id":1,"type":"A","a":1,"zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over an optional tagged enum whose variant cannot be read",
        read::<DenyOverOptionalTagged>,
        r#"{"id":1,"type":"A","a":"x"}"#,
        Error("unknown field `type`"),
    ),
    // A flattened untagged enum: what the matching variant reads is known.
    (
        "deny over an untagged enum, first variant",
        read::<DenyOverUntagged>,
        r#"{"id":1,"p":1}"#,
        Value("DenyOverUntagged { id: 1, loose: P { p: 1 } }"),
    ),
    (
        "deny over an untagged enum, second variant",
        read::<DenyOverUntagged>,
        r#"{"q":1,"id":1}"#,
        Value("DenyOverUntagged { id: 1, loose: Q { q: 1 } }"),
    ),
    (
        "deny over an untagged enum, a key nobody reads",
        read::<DenyOverUntagged>,
        r#"{"id":1,"q":1,"zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over an untagged enum, a variant that fails skipped the key",
        read::<DenyOverOverlapping>,
        r#"{"q":1,"zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    // What a variant that failed read does not count.
    (
        "deny over an untagged enum, a key only a failed variant read",
        read::<DenyOverOverlapping>,
        r#"{"p":1,"q":2}"#,
        Error("unknown field `p`"),
    ),
    (
        "deny over an enum with an untagged variant, a tagged one",
        read::<DenyOverMixed>,
        r#"{"id":1,"type":"A","a":1}"#,
        Value("DenyOverMixed { id: 1, mixed: A { a: 1 } }"),
    ),
    (
        "deny over an enum with an untagged variant, the untagged one",
        read::<DenyOverMixed>,
        r#"{"id":1,"o":1}"#,
        Value("DenyOverMixed { id: 1, mixed: Other { o: 1 } }"),
    ),
    (
        "deny over an enum with an untagged variant, a key nobody reads",
        read::<DenyOverMixed>,
        r#"{"id":1,"type":"A","a":1,"zzz":2}"#,
        Error("unknown field `zzz`"),
    ),
    (
        "deny over an enum with an untagged variant, a tag only the failed tagged try read",
        read::<DenyOverMixed>,
        r#"{"id":1,"type":"A","o":1}"#,
        Error("unknown field `type`"),
    ),
    (
        "deny over an untagged enum, the first variant reads every key",
        read::<DenyOverOverlapping>,
        r#"{"r":2,"p":1}"#,
        Value("DenyOverOverlapping { overlapping: Both { p: 1, r: 2 } }"),
    ),
];

#[test]
fn flattened_fields_under_deny_unknown_fields() {
    let mut failures = Vec::new();
    for (name, read, text, expect) in CASES {
        let got = read(text);
        let ok = match (expect, &got) {
            (Value(value), Ok(got)) => got == value,
            (Error(message), Err(got)) => got.starts_with(message),
            _ => false,
        };
        if !ok {
            failures.push(format!("{name}: {text} read as {got:?}"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn a_key_that_is_no_text_is_refused_by_a_denying_child() {
    assert_de_tokens_error::<LaxParent>(
        &[
            Token::Map { len: None },
            Token::Str("a"),
            Token::U8(1),
            Token::U8(7),
            Token::U8(0),
            Token::Str("b"),
            Token::U8(2),
            Token::MapEnd,
        ],
        "unexpected map key",
    );
}

/// Serializes `value` to `expected` and reads it back.
#[track_caller]
fn writes_and_reads<T>(value: &T, expected: &str)
where
    T: Serialize + DeserializeOwned + PartialEq + Debug,
{
    let text = wexel_json::to_string(value).unwrap();
    assert_eq!(text, expected);
    assert_eq!(&wexel_json::from_str::<T>(&text).unwrap(), value);
}

#[test]
fn serialization_is_that_of_the_fields_merged() {
    writes_and_reads(
        &DenyBesideMap {
            a: 1,
            rest: BTreeMap::from([("b".to_owned(), 2)]),
        },
        r#"{"a":1,"b":2}"#,
    );
    writes_and_reads(
        &DenyOverNested {
            kind: "k".to_owned(),
            mid: Mid {
                leaf: Leaf { x: 1 },
                m: 2,
            },
        },
        r#"{"kind":"k","x":1,"m":2}"#,
    );
    writes_and_reads(
        &LaxParent {
            a: 1,
            child: StrictChild { b: 2 },
        },
        r#"{"a":1,"b":2}"#,
    );
    writes_and_reads(&DenyOverOption { a: 1, opt: None }, r#"{"a":1}"#);
    writes_and_reads(
        &DenyOverOption {
            a: 1,
            opt: Some(OptInner { b: 2, c: 3 }),
        },
        r#"{"a":1,"b":2,"c":3}"#,
    );
    writes_and_reads(
        &StrictTop {
            id: 1,
            l1: Level1 {
                w: 2,
                l2: Level2 {
                    y: 3,
                    l3: Strict3 { x: 4 },
                },
            },
        },
        r#"{"id":1,"w":2,"y":3,"x":4}"#,
    );
    writes_and_reads(
        &LaxOverStrictMid {
            id: 1,
            mid: StrictMid {
                m: 2,
                inner: WithMap {
                    x: 3,
                    rest: BTreeMap::from([("z".to_owned(), 4)]),
                },
            },
        },
        r#"{"id":1,"m":2,"x":3,"z":4}"#,
    );
    writes_and_reads(
        &Event::Started {
            at: 1,
            child: StrictChild { b: 2 },
        },
        r#"{"Started":{"at":1,"b":2}}"#,
    );
}
