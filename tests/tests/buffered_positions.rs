//! Errors raised while replaying buffered input (internally tagged, adjacently
//! tagged and untagged enums, flattened fields) point where the offending value
//! was in the JSON input, by the rule unbuffered reading follows: at the value's
//! first character (at the `{` of an object that lacks a field). The buffer keeps
//! the start of each object member's value; an error inside an array's element
//! takes the place of the nearest member around it, the array's `[`. Read from
//! text, the error's path leads to that place too.
//!
//! An untagged enum that matches no variant is one error about the whole value:
//! it points at the value's start, and the reasons listed under it carry no
//! position of their own.

#![deny(warnings)]

use std::collections::BTreeMap;

use wexel::de::DeserializeOwned;
use wexel::Deserialize;

#[derive(Deserialize, Debug)]
#[wexel(tag = "type")]
#[allow(dead_code)]
enum Event {
    Click { x: i32 },
    Key { code: u8, at: Point },
    List { v: Vec<u8> },
    Pick { choice: Choice },
    Wrapped { inner: Event2 },
}

#[derive(Deserialize, Debug)]
#[wexel(tag = "kind")]
#[allow(dead_code)]
enum Event2 {
    Move { dx: i8 },
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Point {
    x: i32,
    y: i32,
}

#[derive(Deserialize, Debug)]
#[wexel(tag = "type")]
#[allow(dead_code)]
enum Strict {
    S { at: Closed },
}

#[derive(Deserialize, Debug)]
#[wexel(deny_unknown_fields)]
#[allow(dead_code)]
struct Closed {
    x: i32,
}

#[derive(Deserialize, Debug)]
#[wexel(untagged)]
#[allow(dead_code)]
enum Choice {
    Number(u8),
    Word(String),
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Plain {
    x: i32,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Outer {
    a: u8,
    #[wexel(flatten)]
    inner: Inner,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Inner {
    b: u8,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Top {
    id: u8,
    #[wexel(flatten)]
    middle: Middle,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Middle {
    c: bool,
    #[wexel(flatten)]
    inner: Inner,
    #[wexel(flatten)]
    rest: BTreeMap<String, u16>,
}

#[derive(Deserialize, Debug)]
#[wexel(tag = "t", content = "c")]
#[allow(dead_code)]
enum Adjacent {
    P(Point),
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Events {
    items: Vec<Event>,
}

/// Reads `input` as a `T` from text, bytes and a reader, which must fail alike,
/// but that a reader cannot look back at a buffered value: the path of an error
/// raised once it was read ends at that value. Gives the error read from text.
fn fails<T: DeserializeOwned + std::fmt::Debug>(input: &str) -> wexel_json::Error {
    let err = wexel_json::from_str::<T>(input).unwrap_err();
    let slice = wexel_json::from_slice::<T>(input.as_bytes()).unwrap_err();
    assert_eq!(slice.to_string(), err.to_string(), "input {input}");
    assert_eq!(slice.path(), err.path(), "input {input}");
    let reader = wexel_json::from_reader::<_, T>(input.as_bytes()).unwrap_err();
    assert_eq!(
        (reader.line(), reader.column()),
        (err.line(), err.column()),
        "input {input}"
    );
    let (path, reader_path) = (err.path().unwrap_or(""), reader.path().unwrap_or(""));
    assert!(path.starts_with(reader_path), "input {input}: {reader_path} against {path}");
    err
}

/// The line and column of the first `token` in `input`.
fn place(input: &str, token: &str) -> (usize, usize) {
    let offset = input
        .find(token)
        .unwrap_or_else(|| panic!("no {token} in {input}"));
    let line = 1 + input[..offset].matches('\n').count();
    let column = offset - input[..offset].rfind('\n').map_or(0, |n| n + 1) + 1;
    (line, column)
}

/// `err` reads `message`, then the position of the first `token` in `input`.
fn expect_at(err: &wexel_json::Error, input: &str, token: &str, message: &str) {
    let (line, column) = place(input, token);
    assert_eq!(
        err.to_string(),
        format!("{message} line {line} column {column}"),
        "input {input}"
    );
    assert_eq!((err.line(), err.column()), (line, column), "input {input}");
}

#[test]
fn an_internally_tagged_variant_points_at_the_bad_value_as_a_struct_does() {
    let plain = fails::<Plain>("{\n\"x\":\"no\"\n}");
    assert_eq!(
        plain.to_string(),
        "invalid type: string \"no\", expected i32 at x line 2 column 5"
    );
    let input = "{\"type\":\"Click\",\n\"x\":\"no\"\n}";
    let tagged = fails::<Event>(input);
    expect_at(
        &tagged,
        input,
        "\"no\"",
        "invalid type: string \"no\", expected i32 at x",
    );
    assert_eq!(tagged.to_string(), plain.to_string());
}

#[test]
fn buffered_values_point_at_their_own_start() {
    // (input, the text the error must point at, message before the position)
    let cases: &[(&str, &str, &str)] = &[
        // a member of an object inside the buffered one
        (
            "{\"type\": \"Key\", \"code\": 1,\n \"at\": {\"x\": 1,\n   \"y\": false}}",
            "false",
            "invalid type: boolean `false`, expected i32 at at.y",
        ),
        // a nested object that lacks a field: its `{`
        (
            "{\"type\": \"Key\", \"code\": 1,\n \"at\": {\"x\": 1}}",
            "{\"x\"",
            "missing field `y` at at",
        ),
        (
            "{\"at\": {\"x\": 1, \"y\": 2}, \"code\": 256, \"type\": \"Key\"}",
            "256",
            "invalid value: integer `256`, expected u8 at code",
        ),
        // an internally tagged enum inside another: the inner buffer's place
        (
            "{\"type\": \"Wrapped\", \"inner\": {\"kind\": \"Move\",\n \"dx\": 1000}}",
            "1000",
            "invalid value: integer `1000`, expected i8 at inner.dx",
        ),
        // an array's element keeps no place: the array's `[`, and the path to it
        (
            "{\"type\": \"List\", \"v\": [1,\n 2, \"x\"]}",
            "[1",
            "invalid type: string \"x\", expected u8 at v",
        ),
        // the buffered object's own errors: its `{`, as before
        (
            "  {\"type\": \"Key\", \"at\": {\"x\": 1, \"y\": 2}}",
            "{",
            "missing field `code` at",
        ),
        // adjacently tagged, the content before the tag
        (
            "{\"c\": {\"x\": 1,\n \"y\": \"2\"}, \"t\": \"P\"}",
            "\"2\"",
            "invalid type: string \"2\", expected i32 at c.y",
        ),
        (
            "{\"c\": {\"x\": 1}, \"t\": \"P\"}",
            "{\"x\"",
            "missing field `y` at c",
        ),
    ];
    for (input, token, message) in cases {
        let err = if input.contains("\"t\"") {
            fails::<Adjacent>(input)
        } else {
            fails::<Event>(input)
        };
        assert!(err.is_data(), "input {input}");
        expect_at(&err, input, token, message);
    }
}

#[test]
fn an_unknown_member_of_a_buffered_object_points_at_the_object() {
    // The buffer keeps the places of values, not of keys: unbuffered, the error would
    // point at the key `"z"`.
    let input = "{\"type\": \"S\",\n \"at\": {\"x\": 1, \"z\": 2}}";
    expect_at(
        &fails::<Strict>(input),
        input,
        "{\"x\"",
        "unknown field `z`, expected `x` at at",
    );
}

#[test]
fn flattened_fields_point_at_their_value() {
    let input = "{\"a\": 1,\n  \"b\": 300}";
    expect_at(
        &fails::<Outer>(input),
        input,
        "300",
        "invalid value: integer `300`, expected u8 at b",
    );
    let input = "{\"b\":\n\"x\", \"a\": 1}";
    expect_at(
        &fails::<Outer>(input),
        input,
        "\"x\"",
        "invalid type: string \"x\", expected u8 at b",
    );
    // Through a flattened struct that flattens in turn, and a flattened map.
    let cases: &[(&str, &str, &str)] = &[
        (
            "{\"id\": 1, \"c\": true,\n \"b\": -1}",
            "-1",
            "invalid value: integer `-1`, expected u8 at b",
        ),
        (
            "{\"id\": 1, \"c\":\n 0, \"b\": 1}",
            "0,",
            "invalid type: integer `0`, expected a boolean at c",
        ),
        (
            "{\"id\": 1, \"c\": true, \"b\": 1,\n \"other\": 70000}",
            "70000",
            "invalid value: integer `70000`, expected u16 at other",
        ),
    ];
    for (input, token, message) in cases {
        expect_at(&fails::<Top>(input), input, token, message);
    }
    // The flattening struct's own field is read unbuffered, as before.
    let input = "{\"b\": 1, \"a\": \"s\"}";
    expect_at(
        &fails::<Outer>(input),
        input,
        "\"s\"",
        "invalid type: string \"s\", expected u8 at a",
    );
}

#[derive(Deserialize, Debug)]
#[wexel(deny_unknown_fields)]
#[allow(dead_code)]
struct FlatEvent {
    id: u8,
    #[wexel(flatten)]
    event: Event,
}

#[test]
fn flattened_tagged_enums_point_at_their_value() {
    let cases: &[(&str, &str, &str)] = &[
        (
            "{\"id\": 1, \"type\": \"Key\",\n \"code\": 300, \"at\": {\"x\": 1, \"y\": 2}}",
            "300",
            "invalid value: integer `300`, expected u8 at code",
        ),
        (
            "{\"id\": 1, \"type\": \"Key\", \"code\": 3,\n \"at\": {\"x\": 1, \"y\": true}}",
            "true",
            "invalid type: boolean `true`, expected i32 at at.y",
        ),
        (
            "{\"type\": \"Wrapped\", \"id\": 1,\n \"inner\": {\"kind\": \"Move\", \"dx\": 1000}}",
            "1000",
            "invalid value: integer `1000`, expected i8 at inner.dx",
        ),
    ];
    for (input, token, message) in cases {
        expect_at(&fails::<FlatEvent>(input), input, token, message);
    }
}

#[test]
fn untagged_enums_point_at_their_start_and_their_reasons_carry_no_position() {
    // At the top level, the value's start, as before.
    let input = "\n  true";
    let err = fails::<Choice>(input);
    expect_at(
        &err,
        input,
        "true",
        "data did not match any variant of untagged enum Choice\n\
         - Number: invalid type: boolean `true`, expected u8\n\
         - Word: invalid type: boolean `true`, expected a string at",
    );
    // Inside buffered content, the untagged value's own start.
    let input = "{\"type\": \"Pick\",\n \"choice\": [1]}";
    let err = fails::<Event>(input);
    expect_at(
        &err,
        input,
        "[1]",
        "data did not match any variant of untagged enum Choice\n\
         - Number: invalid type: sequence, expected u8\n\
         - Word: invalid type: sequence, expected a string at choice",
    );
}

#[test]
fn the_path_leads_into_the_buffered_value() {
    let input =
        "{\"items\": [{\"type\": \"Click\", \"x\": 1},\n {\"type\": \"Click\", \"x\": \"no\"}]}";
    let err = fails::<Events>(input);
    assert_eq!(err.path(), Some("items[1].x"));
    expect_at(
        &err,
        input,
        "\"no\"",
        "invalid type: string \"no\", expected i32 at items[1].x",
    );
    // A reader cannot look back at what it buffered: its path ends at the buffered value.
    let reader = wexel_json::from_reader::<_, Events>(input.as_bytes()).unwrap_err();
    assert_eq!(reader.path(), Some("items[1]"));
}

#[test]
fn a_reader_positions_values_past_its_buffer() {
    // The reader keeps 8 KiB of the input at a time: the value lies well beyond the
    // first buffer, on a later line.
    let padding = format!("\"{}\"", "p".repeat(20_000));
    let input = format!(
        "{{\"type\": \"Key\", \"code\": 1, \"pad\": {padding},\n\n \"at\": {{\"x\": 1, \"y\": null}}}}"
    );
    let err = fails::<Event>(&input);
    expect_at(
        &err,
        &input,
        "null",
        "invalid type: unit value, expected i32 at at.y",
    );
}

#[test]
fn values_read_from_a_value_have_no_position() {
    let value: wexel_json::Value =
        wexel_json::from_str("{\"type\": \"Click\", \"x\": \"no\"}").unwrap();
    let err = wexel_json::from_value::<Event>(value).unwrap_err();
    assert_eq!(err.to_string(), "invalid type: string \"no\", expected i32");
    assert_eq!((err.line(), err.column()), (0, 0));
}
