//! The standard library impls of `wexel`, checked token by token.

use std::borrow::Cow;
use std::collections::{BTreeMap, BTreeSet, HashMap, VecDeque};
use std::marker::PhantomData;
use std::net::{Ipv4Addr, SocketAddr};
use std::num::{NonZeroU32, Wrapping};
use std::ops::Bound;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::path::PathBuf;
use std::rc::Rc;
use std::sync::Arc;
use std::time::Duration;

use wexel::Deserialize;
use wexel_test::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_ser_tokens_error,
    assert_tokens, Token,
};

#[test]
fn primitives_and_strings() {
    assert_tokens(&true, &[Token::Bool(true)]);
    assert_tokens(&-3i8, &[Token::I8(-3)]);
    assert_tokens(&-3i16, &[Token::I16(-3)]);
    assert_tokens(&-3i32, &[Token::I32(-3)]);
    assert_tokens(&i64::MIN, &[Token::I64(i64::MIN)]);
    assert_tokens(&i128::MIN, &[Token::I128(i128::MIN)]);
    assert_tokens(&3u8, &[Token::U8(3)]);
    assert_tokens(&3u16, &[Token::U16(3)]);
    assert_tokens(&3u32, &[Token::U32(3)]);
    assert_tokens(&u64::MAX, &[Token::U64(u64::MAX)]);
    assert_tokens(&u128::MAX, &[Token::U128(u128::MAX)]);
    assert_tokens(&1.5f32, &[Token::F32(1.5)]);
    assert_tokens(&-0.25f64, &[Token::F64(-0.25)]);
    assert_tokens(&'x', &[Token::Char('x')]);
    assert_tokens(&String::from("s"), &[Token::Str("s")]);
    assert_tokens(&String::from("s"), &[Token::String("s")]);
    assert_tokens(&String::from("s"), &[Token::BorrowedStr("s")]);
    assert_tokens(&(), &[Token::Unit]);
    assert_tokens(&7usize, &[Token::U64(7)]);
}

#[test]
fn integers_accept_other_widths_when_the_value_fits() {
    assert_de_tokens(&5u8, &[Token::I64(5)]);
    assert_de_tokens(&5i16, &[Token::U64(5)]);
    assert_de_tokens(&5u64, &[Token::U128(5)]);
    assert_de_tokens(&2.0f64, &[Token::U8(2)]);
    assert_de_tokens_error::<u8>(
        &[Token::U16(256)],
        "invalid value: integer `256`, expected u8",
    );
    assert_de_tokens_error::<i8>(
        &[Token::I128(-129)],
        "invalid value: integer `-129`, expected i8",
    );
    assert_de_tokens_error::<u8>(
        &[Token::Str("1")],
        "invalid type: string \"1\", expected u8",
    );
}

#[test]
fn the_widest_integers_are_written_in_full_in_errors() {
    const I128_MIN: &str = "-170141183460469231731687303715884105728";
    const U128_MAX: &str = "340282366920938463463374607431768211455";
    let out_of_range = [
        (Token::I128(i128::MIN), I128_MIN),
        (Token::U128(u128::MAX), U128_MAX),
    ];
    for (token, text) in out_of_range {
        let message = format!("invalid value: integer `{}`, expected u8", text);
        assert_de_tokens_error::<u8>(&[token], &message);
    }
    let wrong_type = [
        (Token::I128(i128::MIN), I128_MIN, "i128"),
        (Token::U128(u128::MAX), U128_MAX, "u128"),
    ];
    for (token, text, width) in wrong_type {
        let message = format!(
            "invalid type: integer `{}` as {}, expected a boolean",
            text, width
        );
        assert_de_tokens_error::<bool>(&[token], &message);
    }
}

#[test]
fn options_boxes_and_wrappers() {
    assert_tokens(&None::<u8>, &[Token::None]);
    assert_tokens(&Some(1u8), &[Token::Some, Token::U8(1)]);
    assert_de_tokens(&None::<u8>, &[Token::Unit]);
    assert_tokens(&Box::new(2u8), &[Token::U8(2)]);
    assert_tokens(&Rc::new(2u8), &[Token::U8(2)]);
    assert_tokens(&Arc::new(2u8), &[Token::U8(2)]);
    assert_tokens(&Wrapping(2u8), &[Token::U8(2)]);
    assert_tokens(&NonZeroU32::new(9).unwrap(), &[Token::U32(9)]);
    assert_de_tokens_error::<NonZeroU32>(
        &[Token::U32(0)],
        "invalid value: integer `0`, expected a nonzero u32",
    );
    assert_tokens(
        &PhantomData::<String>,
        &[Token::UnitStruct {
            name: "PhantomData",
        }],
    );
    let owned: Cow<'static, str> = Cow::Owned("c".to_owned());
    assert_tokens(&owned, &[Token::Str("c")]);
    let boxed: Box<str> = "b".into();
    assert_tokens(&boxed, &[Token::Str("b")]);
}

#[test]
fn sequences_tuples_and_arrays() {
    assert_tokens(
        &vec![1u8, 2],
        &[
            Token::Seq { len: Some(2) },
            Token::U8(1),
            Token::U8(2),
            Token::SeqEnd,
        ],
    );
    assert_tokens(
        &VecDeque::from(vec![1u8]),
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
    );
    assert_tokens(
        &BTreeSet::from([3u8]),
        &[Token::Seq { len: Some(1) }, Token::U8(3), Token::SeqEnd],
    );
    assert_tokens(
        &[1u8, 2, 3],
        &[
            Token::Tuple { len: 3 },
            Token::U8(1),
            Token::U8(2),
            Token::U8(3),
            Token::TupleEnd,
        ],
    );
    assert_tokens(
        &(1u8, "a".to_owned(), true),
        &[
            Token::Tuple { len: 3 },
            Token::U8(1),
            Token::Str("a"),
            Token::Bool(true),
            Token::TupleEnd,
        ],
    );
    let sixteen = (
        0u8, 1u8, 2u8, 3u8, 4u8, 5u8, 6u8, 7u8, 8u8, 9u8, 10u8, 11u8, 12u8, 13u8, 14u8, 15u8,
    );
    let mut tokens = vec![Token::Tuple { len: 16 }];
    tokens.extend((0..16).map(Token::U8));
    tokens.push(Token::TupleEnd);
    assert_ser_tokens(&sixteen, &tokens);
    let twelve = (0u8, 1u8, 2u8, 3u8, 4u8, 5u8, 6u8, 7u8, 8u8, 9u8, 10u8, 11u8);
    let mut tokens = vec![Token::Tuple { len: 12 }];
    tokens.extend((0..12).map(Token::U8));
    tokens.push(Token::TupleEnd);
    assert_tokens(&twelve, &tokens);
    assert_de_tokens_error::<[u8; 2]>(
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
        "invalid length 1, expected an array of length 2",
    );
    assert_de_tokens_error::<(u8, u8)>(
        &[Token::Tuple { len: 1 }, Token::U8(1), Token::TupleEnd],
        "invalid length 1, expected a tuple of size 2",
    );
}

#[test]
fn maps() {
    let map = BTreeMap::from([(1u8, "a".to_owned()), (2u8, "b".to_owned())]);
    assert_tokens(
        &map,
        &[
            Token::Map { len: Some(2) },
            Token::U8(1),
            Token::Str("a"),
            Token::U8(2),
            Token::Str("b"),
            Token::MapEnd,
        ],
    );
    let hash: HashMap<String, u8> = HashMap::from([("k".to_owned(), 1)]);
    assert_tokens(
        &hash,
        &[
            Token::Map { len: Some(1) },
            Token::Str("k"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
}

#[test]
fn result_duration_path_and_addresses() {
    assert_tokens(
        &Ok::<u8, String>(1),
        &[
            Token::NewtypeVariant {
                name: "Result",
                variant: "Ok",
            },
            Token::U8(1),
        ],
    );
    assert_tokens(
        &Err::<u8, String>("e".to_owned()),
        &[
            Token::Enum { name: "Result" },
            Token::Str("Err"),
            Token::Str("e"),
        ],
    );
    assert_de_tokens_error::<Result<u8, u8>>(
        &[
            Token::NewtypeVariant {
                name: "Result",
                variant: "Maybe",
            },
            Token::U8(1),
        ],
        "unknown variant `Maybe`, expected `Ok` or `Err`",
    );
    let duration = Duration::new(3, 4);
    assert_tokens(
        &duration,
        &[
            Token::Struct {
                name: "Duration",
                len: 2,
            },
            Token::Str("secs"),
            Token::U64(3),
            Token::Str("nanos"),
            Token::U32(4),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &duration,
        &[
            Token::Seq { len: Some(2) },
            Token::U64(3),
            Token::U32(4),
            Token::SeqEnd,
        ],
    );
    assert_de_tokens_error::<Duration>(
        &[
            Token::Struct {
                name: "Duration",
                len: 1,
            },
            Token::Str("secs"),
            Token::U64(3),
            Token::StructEnd,
        ],
        "missing field `nanos`",
    );
    assert_de_tokens_error::<Duration>(
        &[
            Token::Struct {
                name: "Duration",
                len: 1,
            },
            Token::Str("secs"),
            Token::U64(3),
            Token::Str("secs"),
            Token::U64(3),
            Token::StructEnd,
        ],
        "duplicate field `secs`",
    );
    assert_de_tokens_error::<Duration>(
        &[
            Token::Struct {
                name: "Duration",
                len: 1,
            },
            Token::Str("millis"),
        ],
        "unknown field `millis`, expected `secs` or `nanos`",
    );
    assert_tokens(&PathBuf::from("/tmp/x"), &[Token::Str("/tmp/x")]);
    assert_tokens(&Ipv4Addr::new(10, 0, 0, 1), &[Token::Str("10.0.0.1")]);
    let socket: SocketAddr = "[::1]:80".parse().unwrap();
    assert_tokens(&socket, &[Token::Str("[::1]:80")]);
    assert_de_tokens_error::<Ipv4Addr>(
        &[Token::Str("10.0.0")],
        "invalid value: string \"10.0.0\", expected IPv4 address",
    );
}

#[derive(Debug, PartialEq)]
struct Borrowing<'a> {
    text: &'a str,
    bytes: &'a [u8],
}

impl<'de: 'a, 'a> Deserialize<'de> for Borrowing<'a> {
    fn deserialize<D: wexel::Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (text, bytes) = <(&'a str, &'a [u8])>::deserialize(deserializer)?;
        Ok(Borrowing { text, bytes })
    }
}

#[test]
fn borrowed_strings_and_bytes_are_lent_only_from_borrowed_tokens() {
    static TOKENS: [Token; 4] = [
        Token::Tuple { len: 2 },
        Token::BorrowedStr("lent"),
        Token::BorrowedBytes(b"raw"),
        Token::TupleEnd,
    ];
    assert_de_tokens(
        &Borrowing {
            text: "lent",
            bytes: b"raw",
        },
        &TOKENS,
    );
    assert_de_tokens_error::<&str>(
        &[Token::Str("short")],
        "invalid type: string \"short\", expected a borrowed string",
    );
    assert_de_tokens_error::<&str>(
        &[Token::String("owned")],
        "invalid type: string \"owned\", expected a borrowed string",
    );
    assert_de_tokens_error::<&[u8]>(
        &[Token::ByteBuf(b"owned")],
        "invalid type: byte array, expected a borrowed byte array",
    );
}

fn panic_message(f: impl FnOnce()) -> String {
    let payload = catch_unwind(AssertUnwindSafe(f)).expect_err("the assertion should fail");
    if let Some(text) = payload.downcast_ref::<String>() {
        text.clone()
    } else if let Some(text) = payload.downcast_ref::<&str>() {
        (*text).to_owned()
    } else {
        String::from("<non-text panic>")
    }
}

#[test]
fn failures_show_expected_and_actual_tokens() {
    let cases: Vec<(String, &[&str])> = vec![
        (
            panic_message(|| assert_ser_tokens(&(1u8, 2u16), &[Token::Tuple { len: 2 }, Token::U8(1), Token::U8(2), Token::TupleEnd])),
            &[
                "serialized tokens differ at position 2: expected Token::U8(2), serialized Token::U16(2)",
                "expected tokens: [Token::Tuple { len: 2 }, Token::U8(1), Token::U8(2), Token::TupleEnd]",
                "actual tokens:   [Token::Tuple { len: 2 }, Token::U8(1), Token::U16(2), Token::TupleEnd]",
            ],
        ),
        (
            panic_message(|| assert_ser_tokens(&vec![1u8], &[Token::Seq { len: Some(1) }])),
            &["serialization produced 2 extra tokens starting with Token::U8(1)"],
        ),
        (
            panic_message(|| assert_ser_tokens(&1u8, &[Token::U8(1), Token::U8(2)])),
            &["serialization ended after 1 tokens, expected 1 more starting with Token::U8(2)"],
        ),
        (
            panic_message(|| assert_de_tokens(&1u8, &[Token::U8(2)])),
            &["tokens deserialized to a different value", "expected value: 1", "actual value:   2"],
        ),
        (
            panic_message(|| assert_de_tokens(&1u8, &[Token::U8(1), Token::Unit])),
            &["1 remaining tokens after deserializing 1: [Token::Unit]"],
        ),
        (
            panic_message(|| assert_de_tokens_error::<u8>(&[Token::U8(1)], "x")),
            &["tokens deserialized to 1, expected the error \"x\""],
        ),
        (
            panic_message(|| assert_de_tokens_error::<u8>(&[Token::Bool(true)], "x")),
            &["expected error: \"x\"", "actual error:   \"invalid type: boolean `true`, expected u8\""],
        ),
        (
            panic_message(|| assert_de_tokens(&1u8, &[])),
            &["tokens failed to deserialize: ran out of tokens"],
        ),
    ];
    for (message, fragments) in cases {
        for fragment in fragments {
            assert!(
                message.contains(fragment),
                "message {:?} lacks {:?}",
                message,
                fragment
            );
        }
    }
}

#[test]
fn serialization_errors_are_reported_with_the_tokens_before_them() {
    let cell = std::cell::RefCell::new(1u8);
    let _guard = cell.borrow_mut();
    assert_ser_tokens_error(&cell, &[], "already mutably borrowed");
    #[cfg(unix)]
    {
        use std::os::unix::ffi::OsStringExt;
        let path = PathBuf::from(std::ffi::OsString::from_vec(vec![0x66, 0xff]));
        assert_ser_tokens_error(
            &(0u8, path),
            &[Token::Tuple { len: 2 }, Token::U8(0)],
            "path contains invalid UTF-8 characters",
        );
    }
}

#[test]
fn bounds_are_an_enum_of_three_variants() {
    assert_tokens(
        &Bound::<u8>::Unbounded,
        &[Token::UnitVariant {
            name: "Bound",
            variant: "Unbounded",
        }],
    );
    for (bound, variant) in [
        (Bound::Included(3u8), "Included"),
        (Bound::Excluded(3u8), "Excluded"),
    ] {
        assert_tokens(
            &bound,
            &[
                Token::NewtypeVariant {
                    name: "Bound",
                    variant,
                },
                Token::U8(3),
            ],
        );
    }
    assert_de_tokens(
        &Bound::Excluded(3u8),
        &[Token::Enum { name: "Bound" }, Token::U32(2), Token::U8(3)],
    );
    assert_de_tokens_error::<Bound<u8>>(
        &[Token::UnitVariant {
            name: "Bound",
            variant: "Open",
        }],
        "unknown variant `Open`, expected one of `Unbounded`, `Included`, `Excluded`",
    );
}

#[test]
fn atomics_are_their_value() {
    use std::sync::atomic::{
        AtomicBool, AtomicI16, AtomicI32, AtomicI64, AtomicI8, AtomicIsize, AtomicU16, AtomicU32,
        AtomicU64, AtomicU8, AtomicUsize, Ordering,
    };
    use wexel::de::{value, IntoDeserializer};

    assert_ser_tokens(&AtomicBool::new(true), &[Token::Bool(true)]);
    assert_ser_tokens(&AtomicI8::new(-8), &[Token::I8(-8)]);
    assert_ser_tokens(&AtomicI16::new(-16), &[Token::I16(-16)]);
    assert_ser_tokens(&AtomicI32::new(-32), &[Token::I32(-32)]);
    assert_ser_tokens(&AtomicI64::new(-64), &[Token::I64(-64)]);
    assert_ser_tokens(&AtomicIsize::new(-1), &[Token::I64(-1)]);
    assert_ser_tokens(&AtomicU8::new(8), &[Token::U8(8)]);
    assert_ser_tokens(&AtomicU16::new(16), &[Token::U16(16)]);
    assert_ser_tokens(&AtomicU32::new(32), &[Token::U32(32)]);
    assert_ser_tokens(&AtomicU64::new(64), &[Token::U64(64)]);
    assert_ser_tokens(&AtomicUsize::new(1), &[Token::U64(1)]);

    // Atomics have no `PartialEq`: read back through a value deserializer and loaded.
    fn read<'de, T: Deserialize<'de>>(value: u64) -> Result<T, value::Error> {
        T::deserialize(value.into_deserializer())
    }
    assert!(read::<AtomicBool>(1).is_err());
    assert_eq!(read::<AtomicU8>(200).unwrap().load(Ordering::Relaxed), 200);
    assert_eq!(read::<AtomicI16>(300).unwrap().load(Ordering::Relaxed), 300);
    assert_eq!(read::<AtomicU32>(7).unwrap().load(Ordering::Relaxed), 7);
    assert_eq!(read::<AtomicI64>(9).unwrap().load(Ordering::Relaxed), 9);
    assert_eq!(read::<AtomicUsize>(5).unwrap().load(Ordering::Relaxed), 5);
    assert_eq!(
        read::<AtomicU8>(300).unwrap_err().to_string(),
        "invalid value: integer `300`, expected u8"
    );
    let flag = AtomicBool::deserialize(true.into_deserializer()).map_err(|e: value::Error| e);
    assert!(flag.unwrap().load(Ordering::Relaxed));
}

#[cfg(unix)]
#[test]
fn os_strings_name_their_platform() {
    use std::ffi::{OsStr, OsString};
    use std::os::unix::ffi::OsStringExt;

    let unix = |bytes: &[u8]| {
        let mut tokens = vec![
            Token::NewtypeVariant {
                name: "OsString",
                variant: "Unix",
            },
            Token::Seq {
                len: Some(bytes.len()),
            },
        ];
        tokens.extend(bytes.iter().map(|&b| Token::U8(b)));
        tokens.push(Token::SeqEnd);
        tokens
    };
    // Text, and bytes that are not UTF-8.
    for bytes in [&b"hi"[..], &[0x66, 0xff][..], &[][..]] {
        let value = OsString::from_vec(bytes.to_vec());
        assert_tokens(&value, &unix(bytes));
        let boxed: Box<OsStr> = value.into_boxed_os_str();
        assert_tokens(&boxed, &unix(bytes));
    }
    assert_de_tokens_error::<OsString>(
        &[
            Token::NewtypeVariant {
                name: "OsString",
                variant: "Windows",
            },
            Token::Seq { len: Some(1) },
            Token::U16(104),
            Token::SeqEnd,
        ],
        "cannot deserialize a Windows OS string on a Unix platform",
    );
    assert_de_tokens_error::<OsString>(
        &[Token::Str("hi")],
        "invalid type: string \"hi\", expected os string",
    );
}
