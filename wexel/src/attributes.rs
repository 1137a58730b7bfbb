//! The `#[wexel(...)]` attributes of the derives, and the enum representations, with
//! examples.
//!
//! `#[derive(Serialize)]` and `#[derive(Deserialize)]` map a type onto the data model
//! in the obvious way: a struct with named fields becomes a struct of its fields in
//! declaration order, a tuple struct a tuple struct, an enum an enum whose variants carry
//! their fields. The `#[wexel(...)]` attribute changes that mapping. It goes in three
//! places, and each place has its own vocabulary:
//!
//! - on the **container**, the `struct` or `enum` itself ([container attributes](#container-attributes));
//! - on a **variant** of an enum ([variant attributes](#variant-attributes));
//! - on a **field**, of a struct or of a variant ([field attributes](#field-attributes)).
//!
//! One attribute may hold several items, `#[wexel(rename_all = "camelCase", deny_unknown_fields)]`,
//! and a place may have several `#[wexel(...)]` attributes; both read the same. Apart
//! from `alias`, an item may appear at most once per place: a second one is rejected
//! with ``duplicate wexel attribute `NAME` ``. An item that the place does not know is rejected
//! with ``unknown wexel container attribute `NAME` `` (or `variant`, `field`), and a
//! value of the wrong form, for example `rename = 3`, with
//! ``expected wexel rename attribute to be a string: `rename = "..."` ``.
//!
//! A bare literal, `#[wexel("x")]`, is refused with
//! `unexpected literal in wexel container attribute` (or `variant`, `field`), and an
//! attribute that is not a list, `#[wexel = "x"]`, with `expected #[wexel(...)]`.
//!
//! Values that name Rust code — functions, paths, types, bounds — are written as string
//! literals (`with = "my_module"`, `bound = "T: Clone"`) and parsed as Rust; text that
//! does not parse is reported as `failed to parse path: ...` or `failed to parse type: ...`
//! at the literal.
//!
//! Every example on this page is compiled and run as a test against `wexel_json`; the
//! JSON shown is the JSON the example asserts.
//!
//! ## Contents
//!
//! - [Enum representations](#enum-representations): external (the default), internal
//!   (`tag`), adjacent (`tag` + `content`), `untagged`
//! - [Container attributes](#container-attributes): `rename`, `rename_all`,
//!   `deny_unknown_fields`, `tag`, `content`, `untagged`, `default`, `transparent`,
//!   `from`, `try_from`, `into`, `bound`, `remote`, `crate`, `expecting`,
//!   `field_identifier`, `variant_identifier`
//! - [Variant attributes](#variant-attributes): `rename`, `alias`, `rename_all`, `skip`,
//!   `skip_serializing`, `skip_deserializing`, `other`, `untagged`, `with`,
//!   `serialize_with`, `deserialize_with`, `bound`, `borrow`
//! - [Field attributes](#field-attributes): `rename`, `alias`, `default`, `skip`,
//!   `skip_serializing`, `skip_deserializing`, `skip_serializing_if`, `with`,
//!   `serialize_with`, `deserialize_with`, `flatten`, `borrow`, `bound`, `getter`
//! - [Rename rules](#rename-rules)
//!
//! # Enum representations
//!
//! A self-describing format such as JSON has no enum of its own, so the derive has to
//! choose how a variant is written. There are four choices, picked by container
//! attributes; the same enum serves for all four:
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! enum Shape {
//!     Empty,                   // unit variant
//!     Circle(f64),             // newtype variant
//!     Line(i32, i32),          // tuple variant
//!     Rect { w: u32, h: u32 }, // struct variant
//! }
//! ```
//!
//! ### Externally tagged (the default)
//!
//! A unit variant is its name; any other variant is an object with one key, the
//! variant's name, whose value is the variant's content.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! # #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! # enum Shape { Empty, Circle(f64), Line(i32, i32), Rect { w: u32, h: u32 } }
//! let json = |s: &Shape| wexel_json::to_string(s).unwrap();
//! assert_eq!(json(&Shape::Empty), r#""Empty""#);
//! assert_eq!(json(&Shape::Circle(1.5)), r#"{"Circle":1.5}"#);
//! assert_eq!(json(&Shape::Line(1, 2)), r#"{"Line":[1,2]}"#);
//! assert_eq!(
//!     json(&Shape::Rect { w: 3, h: 4 }),
//!     r#"{"Rect":{"w":3,"h":4}}"#
//! );
//!
//! let back: Shape = wexel_json::from_str(r#"{"Line":[1,2]}"#).unwrap();
//! assert_eq!(back, Shape::Line(1, 2));
//! ```
//!
//! It takes every variant shape and asks nothing of the format beyond the data model's
//! enum variants, so it also suits formats that are not self-describing.
//!
//! ### Internally tagged: `#[wexel(tag = "...")]`
//!
//! The variant's name goes into the object itself, under the key given by `tag`, beside
//! the variant's fields. A unit variant is an object holding only the tag; a newtype
//! variant must hold something that is itself written as an object (a struct, a map, or
//! another internally tagged enum), whose keys are merged with the tag.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Size {
//!     w: u32,
//!     h: u32,
//! }
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(tag = "type")]
//! enum Shape {
//!     Empty,
//!     Sized(Size),
//!     Rect { w: u32, h: u32 },
//! }
//!
//! let json = |s: &Shape| wexel_json::to_string(s).unwrap();
//! assert_eq!(json(&Shape::Empty), r#"{"type":"Empty"}"#);
//! assert_eq!(
//!     json(&Shape::Sized(Size { w: 1, h: 2 })),
//!     r#"{"type":"Sized","w":1,"h":2}"#
//! );
//! assert_eq!(
//!     json(&Shape::Rect { w: 3, h: 4 }),
//!     r#"{"type":"Rect","w":3,"h":4}"#
//! );
//!
//! // The tag may come anywhere in the object.
//! let back: Shape = wexel_json::from_str(r#"{"w":3,"type":"Rect","h":4}"#).unwrap();
//! assert_eq!(back, Shape::Rect { w: 3, h: 4 });
//! ```
//!
//! Tuple variants have no keys to put beside the tag, so they are refused:
//! `#[wexel(tag = "...")] cannot be used with tuple variants`. A struct variant whose
//! field (after renaming) has the tag's name is refused too:
//! ``variant field name `type` conflicts with internal tag``.
//!
//! `tag` also works on a struct with named fields: serializing writes the struct's name
//! under the tag, before the fields. Deserializing does not look at the tag: it is
//! skipped like any other key that names no field, and may be missing.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(tag = "kind")]
//! struct Ping {
//!     seq: u32,
//! }
//!
//! assert_eq!(
//!     wexel_json::to_string(&Ping { seq: 7 }).unwrap(),
//!     r#"{"kind":"Ping","seq":7}"#
//! );
//! let back: Ping = wexel_json::from_str(r#"{"kind":"Ping","seq":7}"#).unwrap();
//! assert_eq!(back, Ping { seq: 7 });
//! let back: Ping = wexel_json::from_str(r#"{"seq":7}"#).unwrap();
//! assert_eq!(back, Ping { seq: 7 });
//! ```
//!
//! ### Adjacently tagged: `#[wexel(tag = "...", content = "...")]`
//!
//! An object with two keys: the variant's name under `tag`, its content under `content`.
//! A unit variant has no content key. Every variant shape is accepted.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(tag = "t", content = "c")]
//! enum Shape {
//!     Empty,
//!     Circle(f64),
//!     Line(i32, i32),
//!     Rect { w: u32, h: u32 },
//! }
//!
//! let json = |s: &Shape| wexel_json::to_string(s).unwrap();
//! assert_eq!(json(&Shape::Empty), r#"{"t":"Empty"}"#);
//! assert_eq!(json(&Shape::Circle(1.5)), r#"{"t":"Circle","c":1.5}"#);
//! assert_eq!(json(&Shape::Line(1, 2)), r#"{"t":"Line","c":[1,2]}"#);
//! assert_eq!(
//!     json(&Shape::Rect { w: 3, h: 4 }),
//!     r#"{"t":"Rect","c":{"w":3,"h":4}}"#
//! );
//!
//! // Content before tag is accepted as well.
//! let back: Shape = wexel_json::from_str(r#"{"c":[1,2],"t":"Line"}"#).unwrap();
//! assert_eq!(back, Shape::Line(1, 2));
//! ```
//!
//! `content` without `tag` is an error (`#[wexel(tag = "...", content = "...")] must be
//! used together`), and so are equal names for both:
//! ``enum tags `t` for type and content conflict with each other``.
//!
//! ### Untagged: `#[wexel(untagged)]`
//!
//! No name at all: each variant is written as its content alone, and deserializing tries
//! the variants in declaration order and takes the first that fits. A unit variant is
//! `null`.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(untagged)]
//! enum Shape {
//!     Empty,
//!     Circle(f64),
//!     Line(i32, i32),
//!     Rect { w: u32, h: u32 },
//! }
//!
//! let json = |s: &Shape| wexel_json::to_string(s).unwrap();
//! assert_eq!(json(&Shape::Empty), "null");
//! assert_eq!(json(&Shape::Circle(1.5)), "1.5");
//! assert_eq!(json(&Shape::Line(1, 2)), "[1,2]");
//! assert_eq!(json(&Shape::Rect { w: 3, h: 4 }), r#"{"w":3,"h":4}"#);
//!
//! let back: Shape = wexel_json::from_str(r#"{"w":3,"h":4}"#).unwrap();
//! assert_eq!(back, Shape::Rect { w: 3, h: 4 });
//! let error = wexel_json::from_str::<Shape>(r#""square""#).unwrap_err();
//! assert!(error
//!     .to_string()
//!     .contains("data did not match any variant of untagged enum Shape"));
//! ```
//!
//! Because the first variant that fits wins, order the variants from the most specific to
//! the most general. `untagged` cannot be combined with `tag` or `content`:
//! `enum cannot be both untagged and internally tagged`,
//! `untagged enum cannot have #[wexel(content = "...")]`.
//!
//! # Container attributes
//!
//! Written on the `struct` or `enum`, after its `#[derive(...)]` (the compiler only
//! knows `#[wexel]` once a derive that declares it has been named).
//!
//! ### `rename = "name"`
//!
//! The name of the type in the data model, which is otherwise its Rust name. JSON shows
//! it only where a struct's name is written, as with `tag` on a struct; other formats
//! may use it more. `rename(serialize = "a", deserialize = "b")` gives each direction its
//! own name; either may be left out.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(tag = "type", rename = "ping")]
//! struct Ping {
//!     seq: u32,
//! }
//!
//! assert_eq!(
//!     wexel_json::to_string(&Ping { seq: 1 }).unwrap(),
//!     r#"{"type":"ping","seq":1}"#
//! );
//! ```
//!
//! ### `rename_all = "rule"`
//!
//! Renames every field of a struct, or every variant of an enum, by one of the
//! [rename rules](#rename-rules). A field or variant with its own `rename` keeps that
//! name. `rename_all(serialize = "...", deserialize = "...")` sets a rule per direction.
//! An unknown rule is an error that lists the accepted ones.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(rename_all = "camelCase")]
//! struct Window {
//!     title_text: String,
//!     #[wexel(rename = "W")]
//!     width_px: u32,
//! }
//!
//! let w = Window {
//!     title_text: "main".into(),
//!     width_px: 640,
//! };
//! assert_eq!(
//!     wexel_json::to_string(&w).unwrap(),
//!     r#"{"titleText":"main","W":640}"#
//! );
//! let back: Window = wexel_json::from_str(r#"{"titleText":"main","W":640}"#).unwrap();
//! assert_eq!(back, w);
//! ```
//!
//! On an enum the rule applies to the variants' names, not to the fields inside struct
//! variants; use `rename_all` on the variant for those.
//!
//! ```
//! # use wexel::Serialize;
//! #[derive(Serialize)]
//! #[wexel(rename_all = "SCREAMING_SNAKE_CASE")]
//! enum Event {
//!     KeyDown { key_code: u32 },
//! }
//!
//! let e = Event::KeyDown { key_code: 13 };
//! assert_eq!(
//!     wexel_json::to_string(&e).unwrap(),
//!     r#"{"KEY_DOWN":{"key_code":13}}"#
//! );
//! ```
//!
//! ### `deny_unknown_fields`
//!
//! Without it, deserializing skips keys that name no field. With it, such a key is an
//! error naming the key and the expected ones.
//!
//! ```
//! # use wexel::Deserialize;
//! #[derive(Deserialize, Debug)]
//! #[wexel(deny_unknown_fields)]
//! struct Strict {
//!     a: u8,
//!     b: u8,
//! }
//!
//! let error = wexel_json::from_str::<Strict>(r#"{"a":1,"b":2,"c":3}"#).unwrap_err();
//! assert!(error
//!     .to_string()
//!     .contains("unknown field `c`, expected `a` or `b`"));
//! ```
//!
//! With [`flatten`](#flatten) fields, at any depth, a key is known when some flattened
//! field takes it: a flattened map takes every key offered to it, a flattened struct its
//! own fields, a flattened internally tagged or untagged enum its tag and the keys its
//! variant reads (a struct variant's fields, those of a struct in a newtype variant,
//! every key for a map in one), not those the variant skips. A key that nothing takes
//! is refused as "unknown field `key`" when the struct, or any struct flattened into
//! it, denies unknown fields.
//!
//! ```
//! # use wexel::Deserialize;
//! #[derive(Deserialize, Debug)]
//! struct Paging {
//!     page: u32,
//! }
//!
//! #[derive(Deserialize, Debug)]
//! #[wexel(deny_unknown_fields)]
//! struct Request {
//!     id: u32,
//!     #[wexel(flatten)]
//!     paging: Paging,
//! }
//!
//! assert!(wexel_json::from_str::<Request>(r#"{"id":1,"page":2}"#).is_ok());
//! let error = wexel_json::from_str::<Request>(r#"{"id":1,"page":2,"x":3}"#).unwrap_err();
//! assert!(error.to_string().starts_with("unknown field `x`"));
//!
//! #[derive(Deserialize, Debug)]
//! #[wexel(tag = "type")]
//! enum Shape {
//!     Circle { radius: u32 },
//!     Dot,
//! }
//!
//! #[derive(Deserialize, Debug)]
//! #[wexel(deny_unknown_fields)]
//! struct Drawing {
//!     id: u32,
//!     #[wexel(flatten)]
//!     shape: Shape,
//! }
//!
//! assert!(wexel_json::from_str::<Drawing>(r#"{"id":1,"type":"Circle","radius":2}"#).is_ok());
//! let error =
//!     wexel_json::from_str::<Drawing>(r#"{"id":1,"type":"Dot","radius":2}"#).unwrap_err();
//! assert!(error.to_string().starts_with("unknown field `radius`"));
//! ```
//!
//! ### `tag = "key"`, `content = "key"`, `untagged`
//!
//! The enum representation; see [Enum representations](#enum-representations). `tag`
//! works on enums and on structs with named fields, `content` and `untagged` on enums
//! only; elsewhere they are refused with messages such as
//! `#[wexel(untagged)] can only be used on enums`.
//!
//! ### `default`, `default = "path"`
//!
//! On a struct with named fields: when deserializing, a field missing from the input
//! takes its value from `Default::default()` of the whole struct (`default`), or from the
//! struct returned by the function at `path` (`default = "path"`). Other structs and
//! enums refuse it: `#[wexel(default)] can only be used on structs with named fields`.
//!
//! ```
//! # use wexel::Deserialize;
//! #[derive(Deserialize, Debug, PartialEq)]
//! #[wexel(default)]
//! struct Options {
//!     retries: u32,
//!     verbose: bool,
//! }
//!
//! impl Default for Options {
//!     fn default() -> Self {
//!         Options {
//!             retries: 3,
//!             verbose: false,
//!         }
//!     }
//! }
//!
//! let o: Options = wexel_json::from_str(r#"{"verbose":true}"#).unwrap();
//! assert_eq!(
//!     o,
//!     Options {
//!         retries: 3,
//!         verbose: true
//!     }
//! );
//! ```
//!
//! ### `transparent`
//!
//! A struct with exactly one field (skipped fields aside) is written and read as that
//! field alone. The other fields must be skipped when deserializing and take their
//! default.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(transparent)]
//! struct Meters(f64);
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(transparent)]
//! struct UserId {
//!     id: u64,
//! }
//!
//! assert_eq!(wexel_json::to_string(&Meters(2.5)).unwrap(), "2.5");
//! assert_eq!(wexel_json::to_string(&UserId { id: 9 }).unwrap(), "9");
//! assert_eq!(
//!     wexel_json::from_str::<UserId>("9").unwrap(),
//!     UserId { id: 9 }
//! );
//! ```
//!
//! Not allowed on enums or unit structs, nor together with `from`, `try_from` or `into`
//! (`#[wexel(transparent)] is not allowed with #[wexel(from = "...")]`); a struct with two
//! fields that are not skipped is refused with
//! `#[wexel(transparent)] requires struct to have at most one transparent field`.
//!
//! ### `from = "Type"`, `try_from = "Type"`, `into = "Type"`
//!
//! Convert through another type. `into` serializes `Type::from(self.clone())` (the
//! container must implement `Clone` and `Into<Type>`); `from` deserializes a `Type` and
//! converts it with `From`; `try_from` does the same with `TryFrom`, turning a failed
//! conversion's error (which must implement `Display`) into a deserialization error.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Clone, Debug, PartialEq)]
//! #[wexel(into = "String", try_from = "String")]
//! struct Email {
//!     user: String,
//!     host: String,
//! }
//!
//! impl From<Email> for String {
//!     fn from(e: Email) -> String {
//!         format!("{}@{}", e.user, e.host)
//!     }
//! }
//!
//! impl TryFrom<String> for Email {
//!     type Error = String;
//!     fn try_from(s: String) -> Result<Self, String> {
//!         let (user, host) = s.split_once('@').ok_or("no @ in the address")?;
//!         Ok(Email {
//!             user: user.into(),
//!             host: host.into(),
//!         })
//!     }
//! }
//!
//! let e = Email {
//!     user: "ada".into(),
//!     host: "example.org".into(),
//! };
//! assert_eq!(wexel_json::to_string(&e).unwrap(), r#""ada@example.org""#);
//! assert_eq!(
//!     wexel_json::from_str::<Email>(r#""ada@example.org""#).unwrap(),
//!     e
//! );
//! let error = wexel_json::from_str::<Email>(r#""nobody""#).unwrap_err();
//! assert!(error.to_string().contains("no @ in the address"));
//! ```
//!
//! `from` and `try_from` conflict with each other.
//!
//! ### `bound = "predicates"`
//!
//! By default the derive requires `T: Serialize` (or `T: Deserialize<'de>`) of every
//! type parameter used in a field that is not skipped. `bound` replaces those inferred
//! predicates with the given where-clause predicates, for both impls;
//! `bound(serialize = "...", deserialize = "...")` sets each impl's own. An empty string
//! drops the inferred bounds. On a field or a variant, `bound` replaces only the bounds
//! inferred from that field or variant.
//!
//! ```
//! # use wexel::Serialize;
//! use std::rc::Rc;
//!
//! // `Rc<T>` is serialized as `T`, so asking for `T: Serialize` is exactly right here;
//! // `bound` states it instead of the inferred bound.
//! #[derive(Serialize)]
//! #[wexel(bound = "T: Serialize")]
//! struct Shared<T> {
//!     value: Rc<T>,
//! }
//!
//! let s = Shared { value: Rc::new(5) };
//! assert_eq!(wexel_json::to_string(&s).unwrap(), r#"{"value":5}"#);
//! ```
//!
//! ### `remote = "path"`
//!
//! Derives for a type of another crate, which this crate cannot implement the traits
//! for. You write a copy of the type's definition, with the same fields, and mark it
//! `remote = "the::real::Type"`. The derive then generates inherent functions
//! `serialize(&Type, serializer)` and `deserialize(deserializer) -> Type` on the copy,
//! instead of trait impls; fields of the real type use them through
//! [`with = "Copy"`](#with--module-serialize_with--path-deserialize_with--path-1). Private fields of the real type are reached through
//! [`getter`](#getter--path). `remote = "Self"` names the type itself.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! mod other_crate {
//!     pub struct Duration {
//!         pub secs: u64,
//!         pub nanos: u32,
//!     }
//! }
//! use other_crate::Duration;
//!
//! #[derive(Serialize, Deserialize)]
//! #[wexel(remote = "Duration")]
//! struct DurationDef {
//!     secs: u64,
//!     nanos: u32,
//! }
//!
//! #[derive(Serialize, Deserialize)]
//! struct Timeout {
//!     #[wexel(with = "DurationDef")]
//!     after: Duration,
//! }
//!
//! let t = Timeout {
//!     after: Duration { secs: 2, nanos: 5 },
//! };
//! assert_eq!(
//!     wexel_json::to_string(&t).unwrap(),
//!     r#"{"after":{"secs":2,"nanos":5}}"#
//! );
//! let back: Timeout = wexel_json::from_str(r#"{"after":{"secs":1,"nanos":0}}"#).unwrap();
//! assert_eq!(back.after.secs, 1);
//! ```
//!
//! The path must not have generic arguments (`remove generic parameters from this path`).
//!
//! ### `crate = "path"`
//!
//! The path by which the generated code reaches this crate, `wexel` by default. Needed
//! when `wexel` is used under another name, for example re-exported by a crate of yours.
//!
//! ```
//! # use wexel::Serialize;
//! mod reexport {
//!     pub(crate) use wexel as framework;
//! }
//!
//! #[derive(Serialize)]
//! #[wexel(crate = "reexport::framework")]
//! struct Unit;
//!
//! assert_eq!(wexel_json::to_string(&Unit).unwrap(), "null");
//! ```
//!
//! ### `expecting = "text"`
//!
//! The description of the expected input in deserialization errors, instead of the one
//! the derive writes (such as `struct Point`).
//!
//! ```
//! # use wexel::Deserialize;
//! #[derive(Deserialize, Debug)]
//! #[wexel(expecting = "a point as {x, y}")]
//! struct Point {
//!     x: i32,
//!     y: i32,
//! }
//!
//! let error = wexel_json::from_str::<Point>("true").unwrap_err();
//! assert!(error.to_string().contains("expected a point as {x, y}"));
//! ```
//!
//! ### `field_identifier`, `variant_identifier`
//!
//! For hand-written `Deserialize` impls: an enum of unit variants deserialized as an
//! identifier, that is from the name (a string or bytes) or the index of a field
//! (`field_identifier`) or of a variant (`variant_identifier`), the way the derive itself
//! reads keys and variant names. With `field_identifier` the last variant may instead be
//! a newtype variant that receives any other name, or a unit variant marked
//! [`other`](#other). Enums only; the two cannot be combined; other variants are
//! refused: `#[wexel(field_identifier)] may only contain unit variants`.
//!
//! ```
//! # use wexel::Deserialize;
//! use std::collections::BTreeMap;
//!
//! #[derive(Deserialize, Debug, PartialEq, Eq, PartialOrd, Ord)]
//! #[wexel(field_identifier, rename_all = "lowercase")]
//! enum Key {
//!     Alpha,
//!     Beta,
//!     Other(String),
//! }
//!
//! let map: BTreeMap<Key, u8> = wexel_json::from_str(r#"{"alpha":1,"gamma":2}"#).unwrap();
//! assert_eq!(map[&Key::Alpha], 1);
//! assert_eq!(map[&Key::Other("gamma".into())], 2);
//! ```
//!
//! A `variant_identifier` reads a variant's name, as the first step of a hand-written
//! enum impl; it has no `other` variant, so an unknown name is an error that lists the
//! known ones:
//!
//! ```
//! # use wexel::Deserialize;
//! #[derive(Deserialize, Debug, PartialEq)]
//! #[wexel(variant_identifier, rename_all = "snake_case")]
//! enum ShapeKind {
//!     Circle,
//!     RoundedRect,
//! }
//!
//! let kind: ShapeKind = wexel_json::from_str(r#""rounded_rect""#).unwrap();
//! assert_eq!(kind, ShapeKind::RoundedRect);
//! let error = wexel_json::from_str::<ShapeKind>(r#""RoundedRect""#).unwrap_err();
//! assert!(error.to_string().contains("unknown variant `RoundedRect`"), "{}", error);
//! ```
//!
//! ### Packed structs
//!
//! A struct with `#[repr(packed)]` needs no attribute: the generated code copies fields
//! out instead of taking references to unaligned fields, so its fields must be `Copy`.
//!
//! # Variant attributes
//!
//! Written on one variant of an enum.
//!
//! ### `rename = "name"`, `alias = "name"`
//!
//! `rename` sets the variant's name in both directions (or per direction with
//! `rename(serialize = "...", deserialize = "...")`); `alias` adds a name that
//! deserializing accepts besides the main one, and may be repeated.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! enum Level {
//!     #[wexel(rename = "lo", alias = "low", alias = "l")]
//!     Low,
//!     High,
//! }
//!
//! assert_eq!(wexel_json::to_string(&Level::Low).unwrap(), r#""lo""#);
//! assert_eq!(
//!     wexel_json::from_str::<Level>(r#""low""#).unwrap(),
//!     Level::Low
//! );
//! assert_eq!(wexel_json::from_str::<Level>(r#""l""#).unwrap(), Level::Low);
//! ```
//!
//! ### `rename_all = "rule"`
//!
//! On a struct variant: renames the variant's fields by a [rename rule](#rename-rules).
//!
//! ```
//! # use wexel::Serialize;
//! #[derive(Serialize)]
//! enum Event {
//!     #[wexel(rename_all = "camelCase")]
//!     KeyDown { key_code: u32 },
//! }
//!
//! let e = Event::KeyDown { key_code: 13 };
//! assert_eq!(
//!     wexel_json::to_string(&e).unwrap(),
//!     r#"{"KeyDown":{"keyCode":13}}"#
//! );
//! ```
//!
//! ### `skip`, `skip_serializing`, `skip_deserializing`
//!
//! `skip_serializing`: serializing this variant fails with an error instead of writing
//! it. `skip_deserializing`: the variant's name is not accepted when deserializing.
//! `skip` is both.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! enum Job {
//!     Queued,
//!     #[wexel(skip)]
//!     Running(std::time::Instant),
//! }
//!
//! assert_eq!(wexel_json::to_string(&Job::Queued).unwrap(), r#""Queued""#);
//! assert!(wexel_json::to_string(&Job::Running(std::time::Instant::now())).is_err());
//! assert!(wexel_json::from_str::<Job>(r#"{"Running":null}"#).is_err());
//! ```
//!
//! Each side alone: a variant that is only ever read (an old name still accepted in
//! input) and one that is only ever written:
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! enum State {
//!     On,
//!     #[wexel(skip_serializing)]
//!     Legacy,
//!     #[wexel(skip_deserializing)]
//!     Unknown,
//! }
//!
//! assert_eq!(wexel_json::from_str::<State>(r#""Legacy""#).unwrap(), State::Legacy);
//! assert!(wexel_json::to_string(&State::Legacy).is_err());
//! assert_eq!(wexel_json::to_string(&State::Unknown).unwrap(), r#""Unknown""#);
//! assert!(wexel_json::from_str::<State>(r#""Unknown""#).is_err());
//! ```
//!
//! A variant with `serialize_with` cannot be `skip_serializing`, nor have fields that are
//! `skip_serializing` or `skip_serializing_if`; likewise for the deserializing side.
//!
//! ### `other`
//!
//! On the last variant of an enum, a unit variant: deserializing a variant name that
//! the enum does not know gives this variant instead of an error. Most useful with
//! `tag`, where the rest of the object is then ignored. It cannot be used on an
//! untagged enum, nor on a `variant_identifier`.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(tag = "kind")]
//! enum Message {
//!     Ping,
//!     #[wexel(other)]
//!     Unknown,
//! }
//!
//! let m: Message = wexel_json::from_str(r#"{"kind":"Telemetry"}"#).unwrap();
//! assert_eq!(m, Message::Unknown);
//! ```
//!
//! Misplaced, it is refused: `#[wexel(other)] must be on the last variant`,
//! `#[wexel(other)] must be on a unit variant`,
//! `#[wexel(other)] cannot appear on untagged enum`. When the enum ends with
//! [`untagged`](#untagged) variants, `other` goes on the last variant before them.
//!
//! ### `untagged`
//!
//! On the last variants of an externally, internally or adjacently tagged enum: such a
//! variant is written as its content alone, as in an [untagged enum](#untagged-wexeluntagged),
//! and is the fallback when reading. Deserializing tries the enum's tagged variants
//! first; when the input does not fit them (an unknown tag, no tag, another shape, or a
//! tagged variant whose content does not fit), it tries the untagged variants in
//! declaration order, and when none fits either the error is
//! `data did not match any variant of enum Name` (or the container's
//! [`expecting`](#expecting--text) text). The typical use is a catch-all beside named
//! variants:
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! enum Status {
//!     #[wexel(rename = "ok")]
//!     Ok,
//!     #[wexel(rename = "failed")]
//!     Failed,
//!     #[wexel(untagged)]
//!     Unknown(String),
//! }
//!
//! let read = |s: &str| wexel_json::from_str::<Status>(s).unwrap();
//! assert_eq!(read(r#""ok""#), Status::Ok);
//! assert_eq!(read(r#""pending""#), Status::Unknown("pending".to_owned()));
//! let text = wexel_json::to_string(&Status::Unknown("pending".to_owned())).unwrap();
//! assert_eq!(text, r#""pending""#);
//! let error = wexel_json::from_str::<Status>("3").unwrap_err();
//! assert!(error
//!     .to_string()
//!     .contains("data did not match any variant of enum Status"));
//! ```
//!
//! or a raw value beside tagged messages; with `tag`, an untagged variant may also be a
//! tuple variant:
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[wexel(tag = "type")]
//! enum Message {
//!     Ping { id: u32 },
//!     #[wexel(untagged)]
//!     Pair(String, u32),
//!     #[wexel(untagged)]
//!     Raw(wexel_json::Value),
//! }
//!
//! let read = |s: &str| wexel_json::from_str::<Message>(s).unwrap();
//! assert_eq!(read(r#"{"type":"Ping","id":1}"#), Message::Ping { id: 1 });
//! assert_eq!(read(r#"["a",2]"#), Message::Pair("a".to_owned(), 2));
//! assert!(matches!(read(r#"{"type":"Video"}"#), Message::Raw(_)));
//! ```
//!
//! An enum with untagged variants buffers its input once and reads both attempts from
//! that buffer; an enum without them is read exactly as before. On an enum that is
//! untagged as a whole the attribute changes nothing.
//!
//! Beside it on the same variant: `skip`, `skip_serializing` and `skip_deserializing`
//! work as usual (a variant skipped when deserializing is not tried); `with`,
//! `serialize_with` and `deserialize_with` write and read the bare content; `borrow`
//! borrows from the input as in an untagged enum; `rename_all` renames a struct
//! variant's fields. An untagged variant has no name, so `rename` and `alias` are
//! refused (`#[wexel(rename)] has no effect on an untagged variant`), and so is `other`
//! (`#[wexel(other)] cannot be used on an untagged variant`). A tagged variant after an
//! untagged one is refused at that variant (``variant `C` is tagged but follows the
//! untagged variant `B`; untagged variants must come after all tagged variants``), and
//! identifier enums refuse the attribute
//! (`#[wexel(untagged)] cannot be used in an identifier enum`).
//!
//! ### `with = "module"`, `serialize_with = "path"`, `deserialize_with = "path"`
//!
//! Serialize or deserialize the variant's content with your own functions, as for
//! [fields](#with--module-serialize_with--path-deserialize_with--path-1): `serialize_with` names a function taking the variant's fields by
//! reference — one argument per field, then the serializer; `deserialize_with` names a
//! function returning the variant's single field, or a tuple of its fields.
//! `with = "m"` means `m::serialize` and `m::deserialize`.
//!
//! ```
//! # use wexel::Serialize;
//! use wexel::Serializer;
//!
//! fn as_hex<S: Serializer>(value: &u32, serializer: S) -> Result<S::Ok, S::Error> {
//!     serializer.serialize_str(&format!("{:#x}", value))
//! }
//!
//! #[derive(Serialize)]
//! enum Color {
//!     #[wexel(serialize_with = "as_hex")]
//!     Rgb(u32),
//! }
//!
//! assert_eq!(
//!     wexel_json::to_string(&Color::Rgb(0xff8800)).unwrap(),
//!     r#"{"Rgb":"0xff8800"}"#
//! );
//! ```
//!
//! and reading a two-field variant from one string with `deserialize_with`:
//!
//! ```
//! # use wexel::Deserialize;
//! use wexel::de::Error;
//! use wexel::Deserializer;
//!
//! fn from_pair<'de, D: Deserializer<'de>>(deserializer: D) -> Result<(u32, u32), D::Error> {
//!     let text = String::deserialize(deserializer)?;
//!     let (w, h) = text.split_once('x').ok_or_else(|| D::Error::custom("expected WxH"))?;
//!     let number = |s: &str| s.parse::<u32>().map_err(D::Error::custom);
//!     Ok((number(w)?, number(h)?))
//! }
//!
//! #[derive(Deserialize, Debug, PartialEq)]
//! enum Size {
//!     #[wexel(deserialize_with = "from_pair")]
//!     Fixed(u32, u32),
//!     Auto,
//! }
//!
//! let size: Size = wexel_json::from_str(r#"{"Fixed":"640x480"}"#).unwrap();
//! assert_eq!(size, Size::Fixed(640, 480));
//! let error = wexel_json::from_str::<Size>(r#"{"Fixed":"640"}"#).unwrap_err();
//! assert!(error.to_string().contains("expected WxH"), "{}", error);
//! ```
//!
//! ### `bound = "predicates"`
//!
//! Replaces the bounds inferred from this variant's fields; see the
//! [container's `bound`](#bound--predicates).
//!
//! ### `borrow`, `borrow = "'a + 'b"`
//!
//! On a newtype variant: as [`borrow`](#borrow-borrow--a--b-1) on its one field. Other variants refuse
//! it: `#[wexel(borrow)] may only be used on newtype variants`.
//!
//! # Field attributes
//!
//! Written on one field of a struct or of a variant; tuple fields take them too
//! (`struct Span(#[wexel(serialize_with = "as_hex")] u32, u32)`).
//!
//! ### `rename = "name"`, `alias = "name"`
//!
//! `rename` sets the field's key in both directions, or per direction with
//! `rename(serialize = "...", deserialize = "...")`. `alias` adds a key that
//! deserializing also accepts; it may be repeated.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Range {
//!     #[wexel(rename = "from", alias = "begin")]
//!     start: u32,
//!     #[wexel(rename(serialize = "to", deserialize = "until"))]
//!     end: u32,
//! }
//!
//! let r = Range { start: 1, end: 5 };
//! assert_eq!(wexel_json::to_string(&r).unwrap(), r#"{"from":1,"to":5}"#);
//! let back: Range = wexel_json::from_str(r#"{"begin":1,"until":5}"#).unwrap();
//! assert_eq!(back, r);
//! ```
//!
//! ### `default`, `default = "path"`
//!
//! When deserializing and the field is missing from the input, use `Default::default()`
//! (`default`) or the value returned by the function at `path` (`default = "path"`)
//! instead of failing with ``missing field `NAME` ``.
//!
//! ```
//! # use wexel::Deserialize;
//! fn eighty() -> u16 {
//!     80
//! }
//!
//! #[derive(Deserialize, Debug, PartialEq)]
//! struct Server {
//!     host: String,
//!     #[wexel(default = "eighty")]
//!     port: u16,
//!     #[wexel(default)]
//!     tags: Vec<String>,
//! }
//!
//! let s: Server = wexel_json::from_str(r#"{"host":"localhost"}"#).unwrap();
//! assert_eq!(
//!     s,
//!     Server {
//!         host: "localhost".into(),
//!         port: 80,
//!         tags: vec![]
//!     }
//! );
//! let error = wexel_json::from_str::<Server>("{}").unwrap_err();
//! assert!(error.to_string().contains("missing field `host`"));
//! ```
//!
//! An `Option<T>` field needs no attribute: a missing key is `None`.
//!
//! ### `skip`, `skip_serializing`, `skip_deserializing`
//!
//! `skip_serializing` leaves the field out of the output. `skip_deserializing` ignores
//! it in the input and fills it with `Default::default()` (or the field's own `default`,
//! or the container's `default`). `skip` is both; the field's type then needs no
//! `Serialize` or `Deserialize` impl, only `Default`.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Session {
//!     user: String,
//!     #[wexel(skip)]
//!     cache: Vec<u8>,
//! }
//!
//! let s = Session {
//!     user: "ada".into(),
//!     cache: vec![1, 2],
//! };
//! assert_eq!(wexel_json::to_string(&s).unwrap(), r#"{"user":"ada"}"#);
//! let back: Session = wexel_json::from_str(r#"{"user":"ada","cache":[9]}"#).unwrap();
//! assert_eq!(
//!     back,
//!     Session {
//!         user: "ada".into(),
//!         cache: vec![]
//!     }
//! );
//! ```
//!
//! Each side alone: a secret that is read but never written back, and a value worked
//! out by the program that is written but never taken from the input:
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Login {
//!     user: String,
//!     #[wexel(skip_serializing)]
//!     password: String,
//!     #[wexel(skip_deserializing)]
//!     attempts: u32,
//! }
//!
//! let read: Login =
//!     wexel_json::from_str(r#"{"user":"ada","password":"pw","attempts":7}"#).unwrap();
//! assert_eq!(read.password, "pw");
//! assert_eq!(read.attempts, 0);
//! let written = Login { attempts: 3, ..read };
//! assert_eq!(
//!     wexel_json::to_string(&written).unwrap(),
//!     r#"{"user":"ada","attempts":3}"#
//! );
//! ```
//!
//! ### `skip_serializing_if = "path"`
//!
//! Calls the function at `path` with a reference to the field before serializing it, and
//! leaves the field out when it returns `true`. Usually paired with `default` so that
//! what was left out reads back.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Post {
//!     title: String,
//!     #[wexel(skip_serializing_if = "Option::is_none")]
//!     subtitle: Option<String>,
//!     #[wexel(default, skip_serializing_if = "Vec::is_empty")]
//!     tags: Vec<String>,
//! }
//!
//! let p = Post {
//!     title: "hi".into(),
//!     subtitle: None,
//!     tags: vec![],
//! };
//! assert_eq!(wexel_json::to_string(&p).unwrap(), r#"{"title":"hi"}"#);
//! assert_eq!(
//!     wexel_json::from_str::<Post>(r#"{"title":"hi"}"#).unwrap(),
//!     p
//! );
//! ```
//!
//! ### `with = "module"`, `serialize_with = "path"`, `deserialize_with = "path"`
//!
//! Serialize or deserialize the field with your own functions instead of its type's
//! impls. `serialize_with` names a function
//! `fn<S: Serializer>(&FieldType, S) -> Result<S::Ok, S::Error>`; `deserialize_with` a
//! function `fn<'de, D: Deserializer<'de>>(D) -> Result<FieldType, D::Error>`.
//! `with = "module"` means `module::serialize` and `module::deserialize`.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! mod unix_seconds {
//!     use std::time::{Duration, SystemTime, UNIX_EPOCH};
//!     use wexel::{Deserialize, Deserializer, Serializer};
//!
//!     pub fn serialize<S: Serializer>(t: &SystemTime, s: S) -> Result<S::Ok, S::Error> {
//!         let secs = t
//!             .duration_since(UNIX_EPOCH)
//!             .map(|d| d.as_secs())
//!             .unwrap_or(0);
//!         s.serialize_u64(secs)
//!     }
//!
//!     pub fn deserialize<'de, D: Deserializer<'de>>(d: D) -> Result<SystemTime, D::Error> {
//!         let secs = u64::deserialize(d)?;
//!         Ok(UNIX_EPOCH + Duration::from_secs(secs))
//!     }
//! }
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Entry {
//!     #[wexel(with = "unix_seconds")]
//!     at: std::time::SystemTime,
//! }
//!
//! let e = Entry {
//!     at: std::time::UNIX_EPOCH + std::time::Duration::from_secs(60),
//! };
//! assert_eq!(wexel_json::to_string(&e).unwrap(), r#"{"at":60}"#);
//! assert_eq!(wexel_json::from_str::<Entry>(r#"{"at":60}"#).unwrap(), e);
//! ```
//!
//! One direction only, here a number that may also arrive as a string:
//!
//! ```
//! # use wexel::Deserialize;
//! use wexel::de::Error;
//! use wexel::Deserializer;
//!
//! fn lenient_u16<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u16, D::Error> {
//!     match wexel_json::Value::deserialize(deserializer)? {
//!         wexel_json::Value::String(s) => s.parse().map_err(D::Error::custom),
//!         other => u16::deserialize(other).map_err(D::Error::custom),
//!     }
//! }
//!
//! #[derive(Deserialize, Debug, PartialEq)]
//! struct Server {
//!     #[wexel(deserialize_with = "lenient_u16")]
//!     port: u16,
//! }
//!
//! let read = |s: &str| wexel_json::from_str::<Server>(s).unwrap();
//! assert_eq!(read(r#"{"port":8080}"#), Server { port: 8080 });
//! assert_eq!(read(r#"{"port":"8080"}"#), Server { port: 8080 });
//! assert!(wexel_json::from_str::<Server>(r#"{"port":"http"}"#).is_err());
//! ```
//!
//! ### `flatten`
//!
//! The field's own keys are written into the containing object instead of under the
//! field's name, and when deserializing the field takes the keys that no other field
//! claims. The field's type must be written as a map or struct: a struct, a map, an
//! enum under a tag, an `Option` of one. A map flattened this way collects every
//! unclaimed key.
//!
//! ```
//! # use wexel::{Deserialize, Serialize};
//! use std::collections::BTreeMap;
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Paging {
//!     page: u32,
//!     per_page: u32,
//! }
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Query {
//!     text: String,
//!     #[wexel(flatten)]
//!     paging: Paging,
//!     #[wexel(flatten)]
//!     rest: BTreeMap<String, String>,
//! }
//!
//! let q: Query =
//!     wexel_json::from_str(r#"{"text":"cats","page":2,"per_page":10,"sort":"new"}"#).unwrap();
//! assert_eq!(
//!     q.paging,
//!     Paging {
//!         page: 2,
//!         per_page: 10
//!     }
//! );
//! assert_eq!(q.rest["sort"], "new");
//! assert_eq!(
//!     wexel_json::to_string(&q).unwrap(),
//!     r#"{"text":"cats","page":2,"per_page":10,"sort":"new"}"#
//! );
//! ```
//!
//! A flattened `Option` of a struct (or of an enum) is `None` when the struct cannot be
//! built from the keys left, and the keys it would have taken stay unclaimed. Under
//! [`deny_unknown_fields`](#deny_unknown_fields), on the struct or on a flattened one, a
//! key that no flattened field takes is refused. Only fields with names can be flattened
//! (`#[wexel(flatten)] cannot be used on tuple structs`).
//!
//! ### `borrow`, `borrow = "'a + 'b"`
//!
//! Deserialize the field by borrowing from the input instead of copying out of it.
//! `&'a str` and `&'a [u8]` fields borrow without the attribute; `borrow` is needed for
//! other types with lifetimes, such as `Cow<'a, str>` (which then borrows when the
//! input allows) or your own types that borrow. Plain `borrow` takes every lifetime in
//! the field's type; `borrow = "'a"` only those listed, which the type must contain
//! (``field `name` does not have lifetime 'b``).
//!
//! ```
//! # use wexel::Deserialize;
//! use std::borrow::Cow;
//!
//! #[derive(Deserialize)]
//! struct Line<'a> {
//!     word: &'a str,
//!     #[wexel(borrow)]
//!     rest: Cow<'a, str>,
//! }
//!
//! let input = String::from(r#"{"word":"hello","rest":"world"}"#);
//! let line: Line = wexel_json::from_str(&input).unwrap();
//! assert_eq!(line.word, "hello");
//! assert!(matches!(line.rest, Cow::Borrowed("world")));
//! ```
//!
//! ### `bound = "predicates"`
//!
//! Replaces the bounds inferred from this field; see the
//! [container's `bound`](#bound--predicates). Useful with `serialize_with` when the
//! function needs a trait other than `Serialize`.
//!
//! ```
//! # use wexel::Serialize;
//! use std::fmt::Debug;
//! use wexel::Serializer;
//!
//! fn via_debug<T: Debug, S: Serializer>(value: &T, s: S) -> Result<S::Ok, S::Error> {
//!     s.serialize_str(&format!("{:?}", value))
//! }
//!
//! #[derive(Serialize)]
//! struct Report<T> {
//!     #[wexel(serialize_with = "via_debug", bound = "T: Debug")]
//!     value: T,
//! }
//!
//! struct NotSerialize;
//! impl Debug for NotSerialize {
//!     fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
//!         f.write_str("opaque")
//!     }
//! }
//!
//! let r = Report {
//!     value: NotSerialize,
//! };
//! assert_eq!(wexel_json::to_string(&r).unwrap(), r#"{"value":"opaque"}"#);
//! ```
//!
//! ### `getter = "path"`
//!
//! In a [`remote`](#remote--path) definition: read the field through the function at
//! `path`, called with a reference to the remote value, instead of accessing the field.
//! For remote types with private fields. Only allowed in structs with `remote`
//! (`#[wexel(getter = "...")] can only be used in structs that have #[wexel(remote = "...")]`),
//! not in enums.
//!
//! ```
//! # use wexel::Serialize;
//! mod other_crate {
//!     pub struct Account {
//!         id: u64,
//!         pub owner: String,
//!     }
//!     impl Account {
//!         pub fn new(id: u64, owner: &str) -> Self {
//!             Account {
//!                 id,
//!                 owner: owner.into(),
//!             }
//!         }
//!         pub fn id(&self) -> u64 {
//!             self.id
//!         }
//!     }
//! }
//! use other_crate::Account;
//!
//! #[derive(Serialize)]
//! #[wexel(remote = "Account")]
//! struct AccountDef {
//!     #[wexel(getter = "Account::id")]
//!     id: u64,
//!     owner: String,
//! }
//!
//! #[derive(Serialize)]
//! struct Ledger {
//!     #[wexel(with = "AccountDef")]
//!     account: Account,
//! }
//!
//! let l = Ledger {
//!     account: Account::new(42, "ada"),
//! };
//! assert_eq!(
//!     wexel_json::to_string(&l).unwrap(),
//!     r#"{"account":{"id":42,"owner":"ada"}}"#
//! );
//! ```
//!
//! # Rename rules
//!
//! The values of `rename_all`. Fields are written in `snake_case` in Rust and variants
//! in `PascalCase`, so each rule is applied from that form:
//!
//! | rule | field `user_id` | variant `UserId` |
//! |---|---|---|
//! | `"lowercase"` | `user_id` | `userid` |
//! | `"UPPERCASE"` | `USER_ID` | `USERID` |
//! | `"PascalCase"` | `UserId` | `UserId` |
//! | `"camelCase"` | `userId` | `userId` |
//! | `"snake_case"` | `user_id` | `user_id` |
//! | `"SCREAMING_SNAKE_CASE"` | `USER_ID` | `USER_ID` |
//! | `"kebab-case"` | `user-id` | `user-id` |
//! | `"SCREAMING-KEBAB-CASE"` | `USER-ID` | `USER-ID` |
//!
//! ```
//! # use wexel::Serialize;
//! #[derive(Serialize)]
//! #[wexel(rename_all = "kebab-case")]
//! enum Mode {
//!     ReadOnly,
//!     ReadWrite,
//! }
//!
//! #[derive(Serialize)]
//! #[wexel(rename_all = "SCREAMING-KEBAB-CASE")]
//! struct Flags {
//!     dry_run: bool,
//! }
//!
//! assert_eq!(
//!     wexel_json::to_string(&Mode::ReadWrite).unwrap(),
//!     r#""read-write""#
//! );
//! assert_eq!(
//!     wexel_json::to_string(&Flags { dry_run: true }).unwrap(),
//!     r#"{"DRY-RUN":true}"#
//! );
//! # // Every row of the table above.
//! # macro_rules! row {
//! #     ($rule:tt, $field:tt, $variant:tt) => {{
//! #         #[derive(Serialize)]
//! #         #[wexel(rename_all = $rule)]
//! #         struct S {
//! #             user_id: u8,
//! #         }
//! #         #[derive(Serialize)]
//! #         #[wexel(rename_all = $rule)]
//! #         enum E {
//! #             UserId,
//! #         }
//! #         let field = wexel_json::to_string(&S { user_id: 1 }).unwrap();
//! #         assert_eq!(field, format!("{{\"{}\":1}}", $field));
//! #         let variant = wexel_json::to_string(&E::UserId).unwrap();
//! #         assert_eq!(variant, format!("\"{}\"", $variant));
//! #     }};
//! # }
//! # row!("lowercase", "user_id", "userid");
//! # row!("UPPERCASE", "USER_ID", "USERID");
//! # row!("PascalCase", "UserId", "UserId");
//! # row!("camelCase", "userId", "userId");
//! # row!("snake_case", "user_id", "user_id");
//! # row!("SCREAMING_SNAKE_CASE", "USER_ID", "USER_ID");
//! # row!("kebab-case", "user-id", "user-id");
//! # row!("SCREAMING-KEBAB-CASE", "USER-ID", "USER-ID");
//! ```
