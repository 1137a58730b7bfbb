//! The derived types the JSON fuzz check reads its input into. Between them they use every
//! kind of `#[wexel(...)]` attribute: renames, rename rules and aliases, defaults, the skips,
//! borrowed strings, flattened fields, the four enum representations and untagged variants,
//! custom functions, `deny_unknown_fields`, `transparent`, the conversions, `tag` on a struct,
//! `other`, field and variant identifiers, `remote` with a getter, `bound` and `expecting`;
//! and [`Std`] holds the standard library's types that have a JSON shape of their own.
//!
//! Each type is designed so that what it writes reads back as the same value: the variants of
//! an untagged enum go from the most specific to the most general, and a value that cannot be
//! written (a float that is not finite) is refused when read. Where a field is deliberately
//! not written (`skip_serializing`), [`Fuzzed::into_written`] says what reading the output gives.

use std::borrow::Cow;
use std::cell::Cell;
use std::cmp::Reverse;
use std::collections::{BTreeMap, BTreeSet, HashMap, VecDeque};
use std::ffi::{CString, OsString};
use std::fmt;
use std::marker::PhantomData;
use std::net::{IpAddr, Ipv6Addr, SocketAddr};
use std::num::{NonZeroU64, Wrapping};
use std::ops::{Bound, Range, RangeInclusive};
use std::path::PathBuf;
use std::rc::Rc;
use std::time::{Duration, SystemTime};

use wexel::de::Error as _;
use wexel::{Deserialize, Deserializer, Serialize, Serializer};
use wexel_json::Value;

/// The value that serializing `self` and reading the text back must give: `self`, except for
/// fields that are read but not written.
pub trait Fuzzed: Sized {
    /// Whether serializing `self` is expected to fail (a variant that is never written).
    fn unwritable(&self) -> bool {
        false
    }

    /// `self` with every field that is read but not written set to what reading the output
    /// gives it.
    fn into_written(self) -> Self {
        self
    }
}

/// A struct whose keys follow a rename rule, with every field attribute except `flatten`;
/// its strings borrow from the input.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(rename_all = "camelCase", expecting = "a record")]
pub struct Record<'a> {
    #[wexel(rename = "id", alias = "ident", alias = "key")]
    pub record_id: u64,
    pub display_name: &'a str,
    #[wexel(borrow)]
    pub label: Cow<'a, str>,
    #[wexel(default)]
    pub count: i32,
    #[wexel(default = "unit_ratio")]
    pub ratio: f64,
    #[wexel(default, deserialize_with = "finite_f32")]
    pub weight: f32,
    #[wexel(skip)]
    pub cache: Vec<u8>,
    #[wexel(skip_serializing, default)]
    pub secret: String,
    #[wexel(skip_deserializing)]
    pub computed: bool,
    #[wexel(skip_serializing_if = "Option::is_none")]
    pub note: Option<String>,
    #[wexel(default, skip_serializing_if = "Vec::is_empty")]
    pub tags: Vec<Shape>,
    #[wexel(default, with = "hex")]
    pub mask: u32,
    #[wexel(default, serialize_with = "as_text", deserialize_with = "from_text")]
    pub level: i16,
    #[wexel(
        rename(serialize = "sent", deserialize = "received"),
        alias = "sent",
        default
    )]
    pub size: u16,
    #[wexel(default)]
    pub when: Option<Celsius>,
}

impl Fuzzed for Record<'_> {
    fn unwritable(&self) -> bool {
        self.tags.iter().any(Fuzzed::unwritable)
    }

    fn into_written(mut self) -> Self {
        self.secret = String::new();
        self
    }
}

/// Flattened fields: a struct, and a map that collects every key nobody else claims; its
/// strings and keys borrow from the input.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
pub struct Query<'a> {
    pub text: &'a str,
    #[wexel(flatten)]
    pub paging: Paging,
    #[wexel(flatten, borrow)]
    pub rest: BTreeMap<&'a str, Value>,
}

impl Fuzzed for Query<'_> {}

/// Flattened internally tagged enums, one of them optional. (A flattened enum reads the keys
/// it needs without claiming them, so it is not combined with a flattened map, which would
/// collect them too.)
#[derive(Serialize, Deserialize, Debug, PartialEq)]
pub struct Search {
    pub limit: Option<u8>,
    #[wexel(flatten)]
    pub filter: Option<Filter>,
    #[wexel(flatten)]
    pub order: Order,
}

impl Fuzzed for Search {}

/// Flattened into [`Query`]; its `per_page` has a default.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(rename_all = "kebab-case")]
pub struct Paging {
    pub page: u32,
    #[wexel(default)]
    pub per_page: u32,
}

/// Internally tagged, flattened into [`Search`].
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "filter", rename_all = "lowercase")]
pub enum Filter {
    All,
    Since { from: i64 },
}

/// Internally tagged, flattened into [`Search`].
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "order", rename_all = "lowercase")]
pub enum Order {
    Asc,
    Desc {
        #[wexel(default)]
        nulls_first: bool,
    },
}

/// Externally tagged (the default), every variant shape, with untagged fallbacks.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(rename_all = "snake_case")]
pub enum Shape {
    Empty,
    #[wexel(alias = "round")]
    Circle(f64),
    Line(i32, i32),
    #[wexel(rename_all = "UPPERCASE")]
    Rect {
        width: u32,
        height: u32,
    },
    #[wexel(with = "hex")]
    Color(u32),
    #[wexel(skip_serializing)]
    Hidden(u8),
    // Never read, so no input builds it.
    #[allow(dead_code)]
    #[wexel(skip_deserializing)]
    Internal,
    #[wexel(untagged)]
    Count(i64),
    #[wexel(untagged)]
    Other(Value),
}

impl Fuzzed for Shape {
    fn unwritable(&self) -> bool {
        matches!(self, Shape::Hidden(_))
    }
}

/// Internally tagged: unit, newtype (of a struct, of a map and of another internally tagged
/// enum) and struct variants, `other` for unknown tags, an untagged fallback.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "type", rename_all = "kebab-case")]
pub enum Event {
    Started,
    Moved(Point),
    #[wexel(rename = "key", alias = "keypress")]
    KeyDown {
        key_code: u32,
        #[wexel(default)]
        repeat: bool,
    },
    Totals(BTreeMap<String, i64>),
    Wrapped(Filter),
    #[wexel(other)]
    Unknown,
    #[wexel(untagged)]
    Bare(Vec<u8>),
}

impl Fuzzed for Event {}

/// Adjacently tagged: every variant shape, a borrowing newtype variant, a variant written
/// through functions, `other`, an untagged fallback.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
pub enum Message<'a> {
    Ping,
    #[wexel(borrow)]
    Text(Cow<'a, str>),
    Pair(u8, String),
    Move {
        x: i32,
        y: i32,
    },
    #[wexel(serialize_with = "range_as_text", deserialize_with = "range_from_text")]
    Range(u8, u8),
    #[wexel(other)]
    Unknown,
    #[wexel(untagged)]
    Raw(Point),
}

impl Fuzzed for Message<'_> {}

/// Untagged, from the most specific variant to the most general.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged, expecting = "anything loose")]
pub enum Loose {
    Nothing,
    Flag(bool),
    Int(i64),
    Float(f64),
    Text(String),
    Pair(u8, Box<Loose>),
    Point(Point),
    List(Vec<Loose>),
    Map(BTreeMap<String, Loose>),
}

impl Fuzzed for Loose {}

/// Strict: any key but `x` and `y` is an error.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(deny_unknown_fields)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

impl Fuzzed for Point {}

/// Everything else, each in a field: `transparent`, the conversions, `tag` on a struct, the
/// container's `default`, identifiers as map keys and values, a remote definition, `bound`.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(default)]
pub struct Misc<'a> {
    pub meters: Option<Meters>,
    #[wexel(borrow)]
    pub named: Option<Named<'a>>,
    pub email: Option<Email>,
    pub temperature: Option<Celsius>,
    pub ping: Option<Ping>,
    pub keys: BTreeMap<Key, u8>,
    pub columns: BTreeMap<Column, Loose>,
    pub kinds: Vec<Kind>,
    #[wexel(with = "SpanDef")]
    pub span: remote::Span,
    pub boxed: Boxed<Event>,
    pub large: Vec<(u64, i64, f64)>,
    pub numbered: BTreeMap<i16, Option<char>>,
    pub flags: BTreeMap<bool, ()>,
    pub letters: BTreeMap<char, u64>,
    pub unsigned: BTreeMap<u64, i8>,
}

impl Default for Misc<'_> {
    fn default() -> Self {
        Misc {
            meters: None,
            named: None,
            email: None,
            temperature: None,
            ping: None,
            keys: BTreeMap::new(),
            columns: BTreeMap::new(),
            kinds: Vec::new(),
            span: remote::Span::new(0, 0),
            boxed: Boxed(Box::new(Event::Started)),
            large: Vec::new(),
            numbered: BTreeMap::new(),
            flags: BTreeMap::new(),
            letters: BTreeMap::new(),
            unsigned: BTreeMap::new(),
        }
    }
}

impl Fuzzed for Misc<'_> {}

/// The standard library's types that JSON writes in shapes of their own, each optional.
#[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
#[wexel(default, rename_all = "PascalCase")]
pub struct Std {
    pub duration: Option<Duration>,
    pub time: Option<SystemTime>,
    pub ip: Option<IpAddr>,
    pub v6: Option<Ipv6Addr>,
    pub socket: Option<SocketAddr>,
    pub range: Option<Range<i64>>,
    pub inclusive: Option<RangeInclusive<u8>>,
    pub bound: Option<Bound<i32>>,
    pub result: Option<Result<u8, String>>,
    pub non_zero: Option<NonZeroU64>,
    pub wrapping: Option<Wrapping<i32>>,
    pub letter: Option<char>,
    pub boxed: Option<Box<str>>,
    pub shared: Option<Rc<str>>,
    pub slice: Box<[u16]>,
    pub path: Option<PathBuf>,
    pub c_string: Option<CString>,
    pub os_string: Option<OsString>,
    pub array: Option<[i16; 3]>,
    pub deque: VecDeque<(u8, i8)>,
    pub set: BTreeSet<i32>,
    pub hashed: HashMap<String, Vec<bool>>,
    pub cell: Cell<u8>,
    pub reversed: Option<Reverse<u32>>,
    pub nothing: PhantomData<u8>,
    pub unit: (),
    pub big: Option<(i128, u128)>,
}

impl Fuzzed for Std {}

/// A number written as the number alone.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(transparent)]
pub struct Meters(#[wexel(deserialize_with = "finite_f64")] pub f64);

/// A string written as the string alone; the skipped field takes its default.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(transparent)]
pub struct Named<'a> {
    #[wexel(borrow)]
    pub name: Cow<'a, str>,
    #[wexel(skip)]
    pub hits: u32,
}

/// Written as `user@host`, read through `TryFrom<String>`.
#[derive(Serialize, Deserialize, Clone, Debug, PartialEq)]
#[wexel(into = "String", try_from = "String")]
pub struct Email {
    pub user: String,
    pub host: String,
}

impl From<Email> for String {
    fn from(email: Email) -> String {
        format!("{}@{}", email.user, email.host)
    }
}

impl TryFrom<String> for Email {
    type Error = &'static str;

    fn try_from(text: String) -> Result<Self, Self::Error> {
        let (user, host) = text.split_once('@').ok_or("no @ in the address")?;
        if host.contains('@') {
            return Err("more than one @ in the address");
        }
        Ok(Email {
            user: user.into(),
            host: host.into(),
        })
    }
}

/// Written and read as a plain integer through `From`/`Into`.
#[derive(Serialize, Deserialize, Clone, Copy, Debug, PartialEq)]
#[wexel(from = "i64", into = "i64")]
pub struct Celsius {
    pub degrees: i64,
}

impl From<i64> for Celsius {
    fn from(degrees: i64) -> Self {
        Celsius { degrees }
    }
}

impl From<Celsius> for i64 {
    fn from(c: Celsius) -> i64 {
        c.degrees
    }
}

/// `tag` on a struct: the name is written under `kind` and not checked when read.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "kind", rename = "ping")]
pub struct Ping {
    pub seq: u32,
}

/// A field identifier with a catch-all newtype variant, as map keys.
#[derive(Deserialize, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[wexel(field_identifier, rename_all = "lowercase")]
pub enum Key {
    Alpha,
    #[wexel(alias = "b")]
    Beta,
    Other(String),
}

impl Serialize for Key {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(match self {
            Key::Alpha => "alpha",
            Key::Beta => "beta",
            Key::Other(name) => name,
        })
    }
}

/// A field identifier whose unknown names all become `Ignored`.
#[derive(Deserialize, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[wexel(field_identifier, rename_all = "SCREAMING_SNAKE_CASE")]
pub enum Column {
    FirstName,
    Size,
    #[wexel(other)]
    Ignored,
}

impl Serialize for Column {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(match self {
            Column::FirstName => "FIRST_NAME",
            Column::Size => "SIZE",
            Column::Ignored => "IGNORED",
        })
    }
}

/// A variant identifier: read from a name or an index.
#[derive(Deserialize, Debug, PartialEq)]
#[wexel(variant_identifier)]
pub enum Kind {
    First,
    #[wexel(rename = "2nd")]
    Second,
}

impl Serialize for Kind {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(match self {
            Kind::First => "First",
            Kind::Second => "2nd",
        })
    }
}

/// A type of another crate, with a private field.
pub mod remote {
    /// A span whose start is only reachable through its getter.
    #[derive(Debug, PartialEq)]
    pub struct Span {
        start: u32,
        pub len: u32,
    }

    impl Span {
        /// A span from its parts.
        pub fn new(start: u32, len: u32) -> Self {
            Span { start, len }
        }

        /// Where the span starts.
        pub fn start(&self) -> u32 {
            self.start
        }
    }
}

/// The remote definition of [`remote::Span`], its start written through the getter; with a
/// getter, reading builds the remote value through `From`.
#[derive(Serialize, Deserialize)]
#[wexel(remote = "remote::Span")]
pub struct SpanDef {
    #[wexel(getter = "remote::Span::start")]
    start: u32,
    len: u32,
}

impl From<SpanDef> for remote::Span {
    fn from(def: SpanDef) -> Self {
        remote::Span::new(def.start, def.len)
    }
}

/// A generic newtype whose bounds are given instead of inferred.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
pub struct Boxed<T>(pub Box<T>);

fn unit_ratio() -> f64 {
    1.0
}

/// Reads an `f32` that can be written back: infinities (from numbers beyond `f32`'s range)
/// are refused.
fn finite_f32<'de, D: Deserializer<'de>>(deserializer: D) -> Result<f32, D::Error> {
    let value = f32::deserialize(deserializer)?;
    if value.is_finite() {
        Ok(value)
    } else {
        Err(D::Error::custom("f32 out of range"))
    }
}

fn finite_f64<'de, D: Deserializer<'de>>(deserializer: D) -> Result<f64, D::Error> {
    let value = f64::deserialize(deserializer)?;
    if value.is_finite() {
        Ok(value)
    } else {
        Err(D::Error::custom("f64 out of range"))
    }
}

/// A `u32` as a `0x`-prefixed hexadecimal string.
mod hex {
    use super::*;

    pub fn serialize<S: Serializer>(value: &u32, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(&format!("{:#x}", value))
    }

    pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u32, D::Error> {
        let text = <Cow<'de, str>>::deserialize(deserializer)?;
        let digits = text
            .strip_prefix("0x")
            .ok_or_else(|| D::Error::custom("expected 0x"))?;
        // `from_str_radix` takes a sign, which the written form never has.
        if digits.starts_with('+') {
            return Err(D::Error::custom("unexpected sign"));
        }
        u32::from_str_radix(digits, 16).map_err(D::Error::custom)
    }
}

fn as_text<S: Serializer>(value: &i16, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.collect_str(value)
}

fn from_text<'de, D: Deserializer<'de>>(deserializer: D) -> Result<i16, D::Error> {
    struct Text;
    impl<'de> wexel::de::Visitor<'de> for Text {
        type Value = i16;
        fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str("an i16 as text")
        }
        fn visit_str<E: wexel::de::Error>(self, v: &str) -> Result<i16, E> {
            // Only the form `as_text` writes: no leading `+` or zeros.
            match v.parse::<i16>() {
                Ok(n) if n.to_string() == v => Ok(n),
                _ => Err(E::custom("not an i16")),
            }
        }
    }
    deserializer.deserialize_str(Text)
}

fn range_as_text<S: Serializer>(start: &u8, end: &u8, serializer: S) -> Result<S::Ok, S::Error> {
    serializer.collect_str(&format_args!("{}..{}", start, end))
}

fn range_from_text<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(u8, u8), D::Error> {
    let text = String::deserialize(deserializer)?;
    let (a, b) = text
        .split_once("..")
        .ok_or_else(|| D::Error::custom("expected a..b"))?;
    let parse = |s: &str| match s.parse::<u8>() {
        Ok(n) if n.to_string() == s => Ok(n),
        _ => Err(D::Error::custom("not a u8")),
    };
    Ok((parse(a)?, parse(b)?))
}
