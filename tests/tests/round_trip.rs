//! What the derives write, they read back: variants whose fields are all
//! skipped under every enum representation, and tagged structs that deny
//! unknown fields, each through JSON text and back.

#![deny(warnings)]

use std::fmt::Debug;

use wexel::{Deserialize, Serialize};
use wexel_tests::de::{json, json_error, json_round_trip, json_writes_and_reads};

/// A type with a default and no `Deserialize` or `Serialize`: skipped fields
/// of this type must not ask for either.
#[derive(Debug, Default, PartialEq)]
struct Opaque(u8);

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum External {
    V(#[wexel(skip)] u8),
    O(#[wexel(skip)] Opaque),
    T(#[wexel(skip)] u8, #[wexel(skip)] Opaque),
    W,
}

#[test]
fn externally_tagged_skipped_fields() {
    json_writes_and_reads(&External::V(5), r#""V""#, &External::V(0));
    json_writes_and_reads(&External::O(Opaque(5)), r#""O""#, &External::O(Opaque(0)));
    json_writes_and_reads(
        &External::T(5, Opaque(6)),
        r#"{"T":[]}"#,
        &External::T(0, Opaque(0)),
    );
    json_round_trip(&External::W);
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t")]
enum Internal {
    V(#[wexel(skip)] u8),
    O(#[wexel(skip)] Opaque),
    W,
}

#[test]
fn internally_tagged_skipped_fields() {
    json_writes_and_reads(&Internal::V(5), r#"{"t":"V"}"#, &Internal::V(0));
    json_writes_and_reads(
        &Internal::O(Opaque(5)),
        r#"{"t":"O"}"#,
        &Internal::O(Opaque(0)),
    );
    json_round_trip(&Internal::W);
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    V(#[wexel(skip)] u8),
    O(#[wexel(skip)] Opaque),
    T(#[wexel(skip)] u8, #[wexel(skip)] Opaque),
    W,
}

#[test]
fn adjacently_tagged_skipped_fields() {
    json_writes_and_reads(&Adjacent::V(5), r#"{"t":"V"}"#, &Adjacent::V(0));
    json_writes_and_reads(
        &Adjacent::O(Opaque(5)),
        r#"{"t":"O"}"#,
        &Adjacent::O(Opaque(0)),
    );
    json_writes_and_reads(
        &Adjacent::T(5, Opaque(6)),
        r#"{"t":"T","c":[]}"#,
        &Adjacent::T(0, Opaque(0)),
    );
    json_round_trip(&Adjacent::W);
    // A content of unit is accepted too, as for a unit variant.
    assert_eq!(
        json::<Adjacent>(r#"{"t":"V","c":null}"#),
        Ok(Adjacent::V(0))
    );
    assert_eq!(
        json::<Adjacent>(r#"{"c":null,"t":"V"}"#),
        Ok(Adjacent::V(0))
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum Untagged {
    A(u8, u8),
    O(#[wexel(skip)] Opaque),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(untagged)]
enum UntaggedTuple {
    A(bool),
    T(#[wexel(skip)] u8, #[wexel(skip)] Opaque),
}

#[test]
fn untagged_skipped_fields() {
    json_round_trip(&Untagged::A(1, 2));
    json_writes_and_reads(&Untagged::O(Opaque(5)), "null", &Untagged::O(Opaque(0)));
    json_round_trip(&UntaggedTuple::A(true));
    json_writes_and_reads(
        &UntaggedTuple::T(5, Opaque(6)),
        "[]",
        &UntaggedTuple::T(0, Opaque(0)),
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(tag = "type", deny_unknown_fields)]
struct Tagged {
    a: u8,
}

#[test]
fn tagged_struct_denying_unknown_fields() {
    json_writes_and_reads(
        &Tagged { a: 1 },
        r#"{"type":"Tagged","a":1}"#,
        &Tagged { a: 1 },
    );
    // The tag may come anywhere, or not at all.
    assert_eq!(
        json::<Tagged>(r#"{"a":1,"type":"Tagged"}"#),
        Ok(Tagged { a: 1 })
    );
    assert_eq!(json::<Tagged>(r#"{"a":1}"#), Ok(Tagged { a: 1 }));
    // Every other key stays denied.
    json_error::<Tagged>(
        r#"{"type":"Tagged","a":1,"b":2}"#,
        "unknown field `b`, expected `a`",
    );
}
