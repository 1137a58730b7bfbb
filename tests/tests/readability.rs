//! Readability through buffering: untagged, internally and adjacently tagged
//! enums, untagged variants and flattened fields hold their input (or their
//! output) in memory before the value is read (or written). A value inside
//! must see the `is_human_readable` answer of the format all the same, so that
//! a type with two forms (an IP address: text for people, four octets
//! otherwise) round-trips in a compact format as in a readable one.

#![deny(warnings)]

use std::collections::BTreeMap;
use std::fmt::Debug;
use std::net::Ipv4Addr;

use wexel::{Deserialize, Serialize};
use wexel_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Configure, Token};
use wexel_tests::de::{json, json_round_trip_as};

const GATEWAY: Ipv4Addr = Ipv4Addr::new(10, 0, 0, 1);
const BACKUP: Ipv4Addr = Ipv4Addr::new(10, 0, 0, 2);

/// The tokens of an address: its text when `readable`, else its octets.
fn address(readable: bool, address: Ipv4Addr) -> Vec<Token> {
    if readable {
        // The tokens borrow for the test's length; leaking a few strings is fine.
        let text: &'static str = Box::leak(address.to_string().into_boxed_str());
        return vec![Token::Str(text)];
    }
    let [a, b, c, d] = address.octets();
    vec![
        Token::Tuple { len: 4 },
        Token::U8(a),
        Token::U8(b),
        Token::U8(c),
        Token::U8(d),
        Token::TupleEnd,
    ]
}

/// The parts joined into one token list.
fn tokens(parts: &[&[Token]]) -> Vec<Token> {
    parts.concat()
}

/// `tokens(readable)` is what `value` writes and reads back, compact and
/// readable; `text` is its JSON, which is readable.
#[track_caller]
fn check<T>(value: &T, tokens: &dyn Fn(bool) -> Vec<Token>, text: &str)
where
    T: Serialize + for<'de> Deserialize<'de> + Clone + PartialEq + Debug,
{
    assert_tokens(&value.clone().compact(), &tokens(false));
    assert_tokens(&value.clone().readable(), &tokens(true));
    json_round_trip_as(value, text);
}

/// `tokens(readable)`, another form of the input, reads as `value` both ways.
#[track_caller]
fn check_reads<T>(value: &T, tokens: &dyn Fn(bool) -> Vec<Token>)
where
    T: for<'de> Deserialize<'de> + Clone + PartialEq + Debug,
{
    assert_de_tokens(&value.clone().compact(), &tokens(false));
    assert_de_tokens(&value.clone().readable(), &tokens(true));
}

/// A value, its tokens for either readability, and its JSON.
type Case<T> = (T, Box<dyn Fn(bool) -> Vec<Token>>, &'static str);

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
struct Host {
    address: Ipv4Addr,
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
enum Route {
    Via(Ipv4Addr, u16),
    Direct { gateway: Ipv4Addr },
}

// ---- Untagged ------------------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
#[wexel(untagged)]
enum Untagged {
    Count(u64),
    Address(Ipv4Addr),
    Hosts(Vec<Option<Ipv4Addr>>),
    Table(BTreeMap<Ipv4Addr, u8>),
    Named { name: String, address: Ipv4Addr },
}

#[test]
fn untagged_enums_read_the_buffer_as_the_format_is() {
    let cases: Vec<Case<Untagged>> = vec![
        (Untagged::Count(7), Box::new(|_| vec![Token::U64(7)]), "7"),
        (
            Untagged::Address(GATEWAY),
            Box::new(|r| address(r, GATEWAY)),
            r#""10.0.0.1""#,
        ),
        // Elements and options inside the buffer.
        (
            Untagged::Hosts(vec![Some(GATEWAY), None]),
            Box::new(|r| {
                tokens(&[
                    &[Token::Seq { len: Some(2) }, Token::Some],
                    &address(r, GATEWAY),
                    &[Token::None, Token::SeqEnd],
                ])
            }),
            r#"["10.0.0.1",null]"#,
        ),
        // Map keys inside the buffer.
        (
            Untagged::Table(BTreeMap::from([(GATEWAY, 3)])),
            Box::new(|r| {
                tokens(&[
                    &[Token::Map { len: Some(1) }],
                    &address(r, GATEWAY),
                    &[Token::U8(3), Token::MapEnd],
                ])
            }),
            r#"{"10.0.0.1":3}"#,
        ),
        (
            Untagged::Named {
                name: "gw".to_owned(),
                address: GATEWAY,
            },
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Struct {
                            name: "Untagged",
                            len: 2,
                        },
                        Token::Str("name"),
                        Token::Str("gw"),
                        Token::Str("address"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::StructEnd],
                ])
            }),
            r#"{"name":"gw","address":"10.0.0.1"}"#,
        ),
    ];
    for (value, tokens, text) in &cases {
        check(value, tokens, text);
    }
}

// ---- Internally tagged -----------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
#[wexel(tag = "kind")]
enum Internal {
    Pair {
        address: Ipv4Addr,
        backups: Vec<Ipv4Addr>,
    },
    Wrapped(Host),
    // An enum's variant inside is written from a buffer of its fields.
    Routed(Route),
}

#[test]
fn internally_tagged_enums_buffer_and_write_as_the_format_is() {
    let cases: Vec<Case<Internal>> = vec![
        (
            Internal::Pair {
                address: GATEWAY,
                backups: vec![BACKUP],
            },
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Struct {
                            name: "Internal",
                            len: 3,
                        },
                        Token::Str("kind"),
                        Token::Str("Pair"),
                        Token::Str("address"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::Str("backups"), Token::Seq { len: Some(1) }],
                    &address(r, BACKUP),
                    &[Token::SeqEnd, Token::StructEnd],
                ])
            }),
            r#"{"kind":"Pair","address":"10.0.0.1","backups":["10.0.0.2"]}"#,
        ),
        (
            Internal::Wrapped(Host { address: GATEWAY }),
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Struct {
                            name: "Host",
                            len: 2,
                        },
                        Token::Str("kind"),
                        Token::Str("Wrapped"),
                        Token::Str("address"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::StructEnd],
                ])
            }),
            r#"{"kind":"Wrapped","address":"10.0.0.1"}"#,
        ),
        (
            Internal::Routed(Route::Via(GATEWAY, 80)),
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Map { len: Some(2) },
                        Token::Str("kind"),
                        Token::Str("Routed"),
                        Token::Str("Via"),
                        Token::TupleStruct {
                            name: "Via",
                            len: 2,
                        },
                    ],
                    &address(r, GATEWAY),
                    &[Token::U16(80), Token::TupleStructEnd, Token::MapEnd],
                ])
            }),
            r#"{"kind":"Routed","Via":["10.0.0.1",80]}"#,
        ),
        (
            Internal::Routed(Route::Direct { gateway: GATEWAY }),
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Map { len: Some(2) },
                        Token::Str("kind"),
                        Token::Str("Routed"),
                        Token::Str("Direct"),
                        Token::Struct {
                            name: "Direct",
                            len: 1,
                        },
                        Token::Str("gateway"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::StructEnd, Token::MapEnd],
                ])
            }),
            r#"{"kind":"Routed","Direct":{"gateway":"10.0.0.1"}}"#,
        ),
    ];
    for (value, tokens, text) in &cases {
        check(value, tokens, text);
    }
    // The tag first in a sequence, the fields buffered after it.
    check_reads(&Internal::Wrapped(Host { address: GATEWAY }), &|r| {
        tokens(&[
            &[Token::Seq { len: Some(2) }, Token::Str("Wrapped")],
            &address(r, GATEWAY),
            &[Token::SeqEnd],
        ])
    });
}

// ---- Adjacently tagged -----------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    Address(Ipv4Addr),
    Pair(Ipv4Addr, u16),
    Host { address: Ipv4Addr },
}

/// The tokens of `Adjacent` with the tag `variant` and the content `content`,
/// the tag first or (as only a reader meets it) last.
fn adjacent(variant: &'static str, content: &[Token], content_first: bool) -> Vec<Token> {
    let head = [Token::Struct {
        name: "Adjacent",
        len: 2,
    }];
    let tag = [Token::Str("t"), Token::Str(variant)];
    let content = tokens(&[&[Token::Str("c")], content]);
    if content_first {
        tokens(&[&head, &content, &tag, &[Token::StructEnd]])
    } else {
        tokens(&[&head, &tag, &content, &[Token::StructEnd]])
    }
}

#[test]
fn adjacently_tagged_content_before_the_tag_reads_as_the_format_is() {
    type Content = fn(bool) -> Vec<Token>;
    // The value, its tag, its content's tokens, its JSON and its JSON with the
    // content first.
    let cases: Vec<(Adjacent, &'static str, Content, &str, &str)> = vec![
        (
            Adjacent::Address(GATEWAY),
            "Address",
            |r| address(r, GATEWAY),
            r#"{"t":"Address","c":"10.0.0.1"}"#,
            r#"{"c":"10.0.0.1","t":"Address"}"#,
        ),
        (
            Adjacent::Pair(GATEWAY, 80),
            "Pair",
            |r| {
                tokens(&[
                    &[Token::Tuple { len: 2 }],
                    &address(r, GATEWAY),
                    &[Token::U16(80), Token::TupleEnd],
                ])
            },
            r#"{"t":"Pair","c":["10.0.0.1",80]}"#,
            r#"{"c":["10.0.0.1",80],"t":"Pair"}"#,
        ),
        (
            Adjacent::Host { address: GATEWAY },
            "Host",
            |r| {
                tokens(&[
                    &[
                        Token::Struct {
                            name: "Host",
                            len: 1,
                        },
                        Token::Str("address"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::StructEnd],
                ])
            },
            r#"{"t":"Host","c":{"address":"10.0.0.1"}}"#,
            r#"{"c":{"address":"10.0.0.1"},"t":"Host"}"#,
        ),
    ];
    for (value, variant, content, text, content_first) in &cases {
        check(value, &|r| adjacent(variant, &content(r), false), text);
        check_reads(value, &|r| adjacent(variant, &content(r), true));
        assert_eq!(json::<Adjacent>(content_first).as_ref(), Ok(value));
    }
}

// ---- Flattened ---------------------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
struct Flattened {
    id: u8,
    // A struct takes its fields' entries, an enum the entry named after its
    // variant, a map whatever is left.
    #[wexel(flatten)]
    host: Host,
    #[wexel(flatten)]
    route: Route,
    #[wexel(flatten)]
    others: BTreeMap<String, Ipv4Addr>,
}

#[test]
fn flattened_fields_read_and_write_as_the_format_is() {
    let cases: Vec<Case<Flattened>> = vec![
        (
            Flattened {
                id: 1,
                host: Host { address: GATEWAY },
                route: Route::Via(BACKUP, 80),
                others: BTreeMap::from([("spare".to_owned(), BACKUP)]),
            },
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Map { len: None },
                        Token::Str("id"),
                        Token::U8(1),
                        Token::Str("address"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::Str("Via"), Token::Seq { len: Some(2) }],
                    &address(r, BACKUP),
                    &[Token::U16(80), Token::SeqEnd, Token::Str("spare")],
                    &address(r, BACKUP),
                    &[Token::MapEnd],
                ])
            }),
            r#"{"id":1,"address":"10.0.0.1","Via":["10.0.0.2",80],"spare":"10.0.0.2"}"#,
        ),
        (
            Flattened {
                id: 2,
                host: Host { address: BACKUP },
                route: Route::Direct { gateway: GATEWAY },
                others: BTreeMap::new(),
            },
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Map { len: None },
                        Token::Str("id"),
                        Token::U8(2),
                        Token::Str("address"),
                    ],
                    &address(r, BACKUP),
                    &[
                        Token::Str("Direct"),
                        Token::Struct {
                            name: "Direct",
                            len: 1,
                        },
                        Token::Str("gateway"),
                    ],
                    &address(r, GATEWAY),
                    &[Token::StructEnd, Token::MapEnd],
                ])
            }),
            r#"{"id":2,"address":"10.0.0.2","Direct":{"gateway":"10.0.0.1"}}"#,
        ),
    ];
    for (value, tokens, text) in &cases {
        check(value, tokens, text);
    }
}

/// Enums flattened into a struct that denies unknown fields: their values are
/// buffered from the entries kept for flattened fields, and read as the
/// format is.
#[derive(Deserialize, Debug, PartialEq, Clone)]
#[wexel(deny_unknown_fields)]
struct FlattenedEnums {
    id: u8,
    #[wexel(flatten)]
    internal: Internal,
    #[wexel(flatten)]
    untagged: Via,
}

#[derive(Deserialize, Debug, PartialEq, Clone)]
#[wexel(untagged)]
enum Via {
    Gateway { gateway: Ipv4Addr },
}

#[test]
fn flattened_enums_read_as_the_format_is() {
    let value = FlattenedEnums {
        id: 1,
        internal: Internal::Pair {
            address: GATEWAY,
            backups: vec![BACKUP],
        },
        untagged: Via::Gateway { gateway: GATEWAY },
    };
    let tokens = |r| {
        tokens(&[
            &[
                Token::Map { len: None },
                Token::Str("id"),
                Token::U8(1),
                Token::Str("kind"),
                Token::Str("Pair"),
                Token::Str("address"),
            ],
            &address(r, GATEWAY),
            &[Token::Str("backups"), Token::Seq { len: Some(1) }],
            &address(r, BACKUP),
            &[Token::SeqEnd, Token::Str("gateway")],
            &address(r, GATEWAY),
            &[Token::MapEnd],
        ])
    };
    check_reads(&value, &tokens);
    // A key neither enum reads is refused.
    let mut unknown = tokens(true);
    unknown.splice(3..3, [Token::Str("zzz"), Token::U8(0)]);
    assert_de_tokens_error::<FlattenedEnums>(&unknown, "unknown field `zzz`");
}

// ---- Untagged variants -------------------------------------------------------------

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
enum Mixed {
    Count(u64),
    Pinned(Ipv4Addr),
    #[wexel(untagged)]
    Address(Ipv4Addr),
    #[wexel(untagged)]
    Host {
        address: Ipv4Addr,
    },
}

#[test]
fn untagged_variants_read_the_buffer_as_the_format_is() {
    let cases: Vec<Case<Mixed>> = vec![
        (
            Mixed::Address(GATEWAY),
            Box::new(|r| address(r, GATEWAY)),
            r#""10.0.0.1""#,
        ),
        (
            Mixed::Host { address: BACKUP },
            Box::new(|r| {
                tokens(&[
                    &[
                        Token::Struct {
                            name: "Mixed",
                            len: 1,
                        },
                        Token::Str("address"),
                    ],
                    &address(r, BACKUP),
                    &[Token::StructEnd],
                ])
            }),
            r#"{"address":"10.0.0.2"}"#,
        ),
    ];
    for (value, tokens, text) in &cases {
        check(value, tokens, text);
    }
    // The tagged variants are tried first, on the same buffer, as a map with
    // one entry: the variant and its content.
    check_reads(&Mixed::Pinned(GATEWAY), &|r| {
        tokens(&[
            &[Token::Map { len: Some(1) }, Token::Str("Pinned")],
            &address(r, GATEWAY),
            &[Token::MapEnd],
        ])
    });
    json_round_trip_as(&Mixed::Pinned(GATEWAY), r#"{"Pinned":"10.0.0.1"}"#);
    json_round_trip_as(&Mixed::Count(3), r#"{"Count":3}"#);
}

// ---- The answer itself -------------------------------------------------------------

/// A map that notes what its deserializer answered to `is_human_readable`.
#[derive(Debug, PartialEq, Clone)]
struct Noted {
    human_readable: bool,
    entries: BTreeMap<String, u8>,
}

impl<'de> Deserialize<'de> for Noted {
    fn deserialize<D: wexel::Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let human_readable = deserializer.is_human_readable();
        BTreeMap::deserialize(deserializer).map(|entries| Noted {
            human_readable,
            entries,
        })
    }
}

#[derive(Deserialize, Debug, PartialEq, Clone)]
struct WithNoted {
    id: u8,
    #[wexel(flatten)]
    rest: Noted,
}

#[derive(Deserialize, Debug, PartialEq, Clone)]
#[wexel(untagged)]
enum UntaggedNoted {
    Noted(Noted),
}

/// `tokens` read as `value` by a format answering `human_readable`.
#[track_caller]
fn reads_as<T>(value: T, tokens: &[Token], human_readable: bool)
where
    T: for<'de> Deserialize<'de> + PartialEq + Debug,
{
    if human_readable {
        assert_de_tokens(&value.readable(), tokens);
    } else {
        assert_de_tokens(&value.compact(), tokens);
    }
}

#[test]
fn buffered_input_answers_as_its_format() {
    for human_readable in [false, true] {
        let entries = BTreeMap::from([("k".to_owned(), 2)]);
        let noted = Noted {
            human_readable,
            entries,
        };
        let map = [Token::Str("k"), Token::U8(2), Token::MapEnd];
        // A flattened field's own deserializer, over the entries left to it.
        let flattened = WithNoted {
            id: 1,
            rest: noted.clone(),
        };
        let flat_tokens = tokens(&[
            &[Token::Map { len: None }, Token::Str("id"), Token::U8(1)],
            &map,
        ]);
        let untagged = UntaggedNoted::Noted(noted);
        let untagged_tokens = tokens(&[&[Token::Map { len: Some(1) }], &map]);
        reads_as(flattened, &flat_tokens, human_readable);
        reads_as(untagged, &untagged_tokens, human_readable);
    }
}
