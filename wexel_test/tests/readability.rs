//! `Readable` and `Compact`: the token assertions with either answer of
//! `is_human_readable`, for the value and everything inside it.

use std::collections::BTreeMap;
use std::fmt;
use std::net::{Ipv4Addr, SocketAddr};

use wexel::de::{self, Deserialize, Deserializer, Unexpected, Visitor};
use wexel::ser::{Serialize, Serializer};
use wexel_test::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_tokens, Compact, Configure,
    Readable, Token,
};

/// A colour written as `"#rrggbb"` for people and as one `u32` otherwise.
#[derive(Clone, Copy, Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Color(u32);

impl Serialize for Color {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if serializer.is_human_readable() {
            serializer.collect_str(&format_args!("#{:06x}", self.0))
        } else {
            serializer.serialize_u32(self.0)
        }
    }
}

impl<'de> Deserialize<'de> for Color {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        // Accepts only the form of the deserializer's readability.
        struct ColorVisitor {
            readable: bool,
        }

        impl<'de> Visitor<'de> for ColorVisitor {
            type Value = Color;
            fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                if self.readable {
                    formatter.write_str("a colour as text")
                } else {
                    formatter.write_str("a colour as an integer")
                }
            }
            fn visit_str<E: de::Error>(self, v: &str) -> Result<Color, E> {
                v.strip_prefix('#')
                    .and_then(|hex| u32::from_str_radix(hex, 16).ok())
                    .filter(|_| self.readable)
                    .map(Color)
                    .ok_or_else(|| E::invalid_type(Unexpected::Str(v), &self))
            }
            fn visit_u32<E: de::Error>(self, v: u32) -> Result<Color, E> {
                if self.readable {
                    Err(E::invalid_type(Unexpected::Unsigned(v.into()), &self))
                } else {
                    Ok(Color(v))
                }
            }
        }

        let readable = deserializer.is_human_readable();
        let visitor = ColorVisitor { readable };
        if readable {
            deserializer.deserialize_str(visitor)
        } else {
            deserializer.deserialize_u32(visitor)
        }
    }
}

const ORANGE: Color = Color(0xff8000);

#[test]
fn the_wrapper_decides_what_the_value_sees() {
    assert_tokens(&ORANGE, &[Token::Str("#ff8000")]);
    assert_tokens(&ORANGE.readable(), &[Token::Str("#ff8000")]);
    assert_tokens(&ORANGE.compact(), &[Token::U32(0xff8000)]);
    // Each reading refuses the other's form.
    assert_de_tokens_error::<Compact<Color>>(
        &[Token::Str("#ff8000")],
        "invalid type: string \"#ff8000\", expected a colour as an integer",
    );
    assert_de_tokens_error::<Readable<Color>>(
        &[Token::U32(1)],
        "invalid type: integer `1`, expected a colour as text",
    );
}

#[test]
fn everything_inside_the_wrapper_sees_the_same_answer() {
    // Elements, map keys and values, options, tuples and enum variants.
    let list = vec![ORANGE, Color(1)];
    assert_tokens(
        &list.compact(),
        &[
            Token::Seq { len: Some(2) },
            Token::U32(0xff8000),
            Token::U32(1),
            Token::SeqEnd,
        ],
    );
    let map = BTreeMap::from([(ORANGE, Some(Color(2)))]);
    assert_tokens(
        &map.compact(),
        &[
            Token::Map { len: Some(1) },
            Token::U32(0xff8000),
            Token::Some,
            Token::U32(2),
            Token::MapEnd,
        ],
    );
    let result: Result<(u8, Color), ()> = Ok((7, ORANGE));
    assert_tokens(
        &result.compact(),
        &[
            Token::NewtypeVariant {
                name: "Result",
                variant: "Ok",
            },
            Token::Tuple { len: 2 },
            Token::U8(7),
            Token::U32(0xff8000),
            Token::TupleEnd,
        ],
    );
    assert_tokens(
        &result.readable(),
        &[
            Token::NewtypeVariant {
                name: "Result",
                variant: "Ok",
            },
            Token::Tuple { len: 2 },
            Token::U8(7),
            Token::Str("#ff8000"),
            Token::TupleEnd,
        ],
    );
    // The innermost wrapper wins.
    let mixed = vec![ORANGE.readable()].compact();
    assert_tokens(
        &mixed,
        &[
            Token::Seq { len: Some(1) },
            Token::Str("#ff8000"),
            Token::SeqEnd,
        ],
    );
}

#[test]
fn standard_library_types_with_two_forms() {
    let address = Ipv4Addr::new(10, 0, 0, 1);
    let octets = [
        Token::Tuple { len: 4 },
        Token::U8(10),
        Token::U8(0),
        Token::U8(0),
        Token::U8(1),
        Token::TupleEnd,
    ];
    assert_tokens(&address.compact(), &octets);
    assert_tokens(&address.readable(), &[Token::Str("10.0.0.1")]);

    let socket: SocketAddr = "10.0.0.1:80".parse().unwrap();
    let mut tokens = vec![
        Token::NewtypeVariant {
            name: "SocketAddr",
            variant: "V4",
        },
        Token::Tuple { len: 2 },
    ];
    tokens.extend(octets);
    tokens.extend([Token::U16(80), Token::TupleEnd]);
    assert_tokens(&socket.compact(), &tokens);

    // Reading back takes the variant by index too, as compact formats write it.
    let mut by_index = tokens.clone();
    by_index[0] = Token::Enum { name: "SocketAddr" };
    by_index.insert(1, Token::U32(0));
    assert_de_tokens(&socket.compact(), &by_index);
    assert_ser_tokens(&socket.readable(), &[Token::Str("10.0.0.1:80")]);
}
