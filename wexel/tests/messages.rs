//! Error messages produced by the framework's defaults and std impls, read
//! through the in-memory deserializers of `wexel::de::value`.

use std::num::NonZeroU8;

use wexel::de::value::{BorrowedStrDeserializer, Error, StrDeserializer};
use wexel::de::{Deserialize, Error as _, IntoDeserializer, Unexpected};

fn message(result: Result<impl std::fmt::Debug, Error>) -> String {
    match result {
        Ok(value) => panic!("expected an error, got {:?}", value),
        Err(err) => err.to_string(),
    }
}

#[test]
fn default_messages_of_de_error() {
    let cases: Vec<(Error, &str)> = vec![
        (Error::missing_field("a"), "missing field `a`"),
        (Error::duplicate_field("a"), "duplicate field `a`"),
        (
            Error::unknown_field("c", &[]),
            "unknown field `c`, there are no fields",
        ),
        (
            Error::unknown_field("c", &["a"]),
            "unknown field `c`, expected `a`",
        ),
        (
            Error::unknown_field("c", &["a", "b"]),
            "unknown field `c`, expected `a` or `b`",
        ),
        (
            Error::unknown_field("c", &["a", "b", "d"]),
            "unknown field `c`, expected one of `a`, `b`, `d`",
        ),
        (
            Error::unknown_variant("X", &[]),
            "unknown variant `X`, there are no variants",
        ),
        (
            Error::unknown_variant("X", &["A", "B"]),
            "unknown variant `X`, expected `A` or `B`",
        ),
        (
            Error::unknown_variant("X", &["A", "B", "C"]),
            "unknown variant `X`, expected one of `A`, `B`, `C`",
        ),
        (
            Error::invalid_type(Unexpected::Str("x"), &"u8"),
            "invalid type: string \"x\", expected u8",
        ),
        (
            Error::invalid_value(Unexpected::Float(1.0), &"an integer"),
            "invalid value: floating point `1.0`, expected an integer",
        ),
        (
            Error::invalid_length(1, &"tuple struct P with 2 elements"),
            "invalid length 1, expected tuple struct P with 2 elements",
        ),
        (
            Error::invalid_type(Unexpected::Unit, &"a string"),
            "invalid type: unit value, expected a string",
        ),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
}

#[test]
fn std_impls_report_mismatches() {
    let de = |s: &'static str| StrDeserializer::<Error>::new(s);
    let cases: Vec<(String, &str)> = vec![
        (
            message(u8::deserialize(de("x"))),
            "invalid type: string \"x\", expected u8",
        ),
        (
            message(u8::deserialize(300u16.into_deserializer())),
            "invalid value: integer `300`, expected u8",
        ),
        (
            message(u32::deserialize((-1i8).into_deserializer())),
            "invalid value: integer `-1`, expected u32",
        ),
        (
            message(bool::deserialize(1u8.into_deserializer())),
            "invalid type: integer `1`, expected a boolean",
        ),
        (
            message(char::deserialize(de("ab"))),
            "invalid value: string \"ab\", expected a character",
        ),
        (
            message(NonZeroU8::deserialize(0u8.into_deserializer())),
            "invalid value: integer `0`, expected a nonzero u8",
        ),
        (
            message(<[u8; 2]>::deserialize(vec![1u8].into_deserializer())),
            "invalid length 1, expected an array of length 2",
        ),
        (
            message(<(u8, u8)>::deserialize(vec![1u8, 2, 3].into_deserializer())),
            "invalid length 3, expected 2 elements in sequence",
        ),
        (
            message(<&str>::deserialize(de("x"))),
            "invalid type: string \"x\", expected a borrowed string",
        ),
        (
            message(String::deserialize(().into_deserializer())),
            "invalid type: unit value, expected a string",
        ),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}

#[test]
fn borrowed_str_is_lent_when_the_input_can() {
    let input = String::from("lent");
    let value = <&str>::deserialize(BorrowedStrDeserializer::<Error>::new(&input)).unwrap();
    assert!(std::ptr::eq(value, input.as_str()));
}

#[test]
fn integers_widen_and_floats_accept_integers() {
    assert_eq!(i64::deserialize(7u8.into_deserializer()), Ok::<_, Error>(7));
    assert_eq!(u8::deserialize(7i64.into_deserializer()), Ok::<_, Error>(7));
    assert_eq!(
        u128::deserialize(u64::MAX.into_deserializer()),
        Ok::<_, Error>(u128::from(u64::MAX))
    );
    assert_eq!(
        f64::deserialize(3u32.into_deserializer()),
        Ok::<_, Error>(3.0)
    );
    assert_eq!(
        Option::<u8>::deserialize(().into_deserializer()),
        Ok::<_, Error>(None)
    );
}

#[test]
fn missing_field_is_none_for_options_and_an_error_otherwise() {
    use wexel::__private::de::missing_field;
    assert_eq!(missing_field::<Option<u8>, Error>("a"), Ok(None));
    assert_eq!(
        message(missing_field::<u8, Error>("a")),
        "missing field `a`"
    );
}

#[test]
fn unit_variants_come_from_strings() {
    let result: Result<Result<u8, u8>, Error> =
        Deserialize::deserialize(StrDeserializer::<Error>::new("Ok"));
    assert_eq!(
        message(result),
        "invalid type: unit variant, expected newtype variant"
    );
}
