//! Errors name the path to the value where they occurred, through derived
//! types, maps, sequences, enums and `Value`, with the reader's position:
//! the start of the token they are about.

mod common;

use std::collections::BTreeMap;

use wexel::de::DeserializeOwned;
use wexel::Deserialize;
use wexel_json::{from_reader, from_slice, from_str, from_value, Value};

use common::OneByte;

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
#[wexel(deny_unknown_fields)]
struct Color {
    r: u8,
    g: u8,
    b: u8,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Widget {
    name: String,
    color: Color,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
enum Shape {
    Circle(u8),
    Line(u8, u8),
    Rect { w: u8 },
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Doc {
    #[wexel(default)]
    widgets: Vec<Widget>,
    #[wexel(default)]
    meta: BTreeMap<String, u8>,
    #[wexel(default)]
    shapes: Vec<Shape>,
    #[wexel(default)]
    deep: Vec<BTreeMap<String, Vec<Option<Color>>>>,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
#[wexel(deny_unknown_fields)]
struct Point {
    x: i8,
    y: f32,
    #[wexel(default)]
    label: Option<String>,
}

// Read through a buffer: the representations whose errors arise once the value was read.
#[derive(Deserialize, Debug)]
#[allow(dead_code)]
#[wexel(tag = "kind")]
enum Tagged {
    Dot { at: Point },
    Boxed(Point),
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    P(Point),
    Q { a: u8 },
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Flat {
    id: u8,
    #[wexel(flatten)]
    rest: BTreeMap<String, u8>,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Holder {
    #[wexel(default)]
    tagged: Option<Tagged>,
    #[wexel(default)]
    list: Vec<Tagged>,
    #[wexel(default)]
    flat: Option<Flat>,
}

/// Reads `input` as a `T` from text, bytes and a reader, which must fail
/// alike (see `like_through_a_reader`); gives the error.
fn fails<T: DeserializeOwned + std::fmt::Debug>(input: &str) -> wexel_json::Error {
    let err = from_str::<T>(input).unwrap_err();
    let slice = from_slice::<T>(input.as_bytes()).unwrap_err();
    let reader = from_reader::<_, T>(input.as_bytes()).unwrap_err();
    assert_eq!(slice.to_string(), err.to_string(), "input {input}");
    assert_eq!(slice.path(), err.path(), "input {input}");
    like_through_a_reader(&reader, &err, input);
    err
}

/// `reader`, the error of a read through a reader, is `err`, the error of the
/// same read from text, but that a reader cannot look back at a buffered
/// value, so the path of an error raised once it was read ends at that value.
fn like_through_a_reader(reader: &wexel_json::Error, err: &wexel_json::Error, input: &str) {
    assert_eq!(
        (reader.line(), reader.column(), reader.classify()),
        (err.line(), err.column(), err.classify()),
        "input {input}"
    );
    let (path, reader_path) = (err.path().unwrap_or(""), reader.path().unwrap_or(""));
    assert!(path.starts_with(reader_path), "input {input}: {reader_path} against {path}");
    let text = err.to_string();
    let message = text.split(" at ").next().unwrap_or_default();
    assert!(reader.to_string().starts_with(message), "input {input}: {reader}");
}

// Errors raised once a value was buffered name the path down to the place their position
// names, found again in the text; through a reader the path ends at the buffered value.
#[test]
fn buffered_errors_name_the_path_inside_the_buffered_value() {
    #[derive(Deserialize, Debug)]
    #[allow(dead_code)]
    struct Outer {
        name: String,
        #[wexel(flatten)]
        holder: Holder,
    }
    // (input, path from text, path through a reader)
    let cases: &[(&str, &str, Option<&str>)] = &[
        // an internally tagged enum, a member of a member, after a string of brackets
        (
            r#"{"tagged": {"kind": "Dot", "at": {"label": "}]\"", "x": 1, "y": "no"}}}"#,
            "tagged.at.y",
            Some("tagged"),
        ),
        // inside an array of them, after an earlier element
        (
            r#"{"list": [{"kind": "Dot", "at": {"x": 1, "y": 2}}, {"kind": "Boxed", "x": [], "y": 1}]}"#,
            "list[1].x",
            Some("list[1]"),
        ),
        // a flattened map's value under a key that needs quoting
        (
            r#"{"flat": {"id": 1, "q": 2, "a\"b": "x"}}"#,
            r#"flat["a\"b"]"#,
            Some("flat"),
        ),
        // buffered twice: a flattened struct holding an internally tagged enum
        (
            r#"{"name": "n", "tagged": {"kind": "Boxed", "x": 1, "y": "z"}}"#,
            "tagged.y",
            None,
        ),
        // an error about a buffered array points at it, and the path ends there too
        (
            r#"{"tagged": {"kind": "Dot", "at": [1, "x"]}}"#,
            "tagged.at",
            Some("tagged"),
        ),
    ];
    for &(input, path, reader_path) in cases {
        let read = |err: wexel_json::Error| err.path().map(String::from);
        let (text, reader) = if input.starts_with(r#"{"name""#) {
            (
                from_str::<Outer>(input).unwrap_err(),
                from_reader::<_, Outer>(input.as_bytes()).unwrap_err(),
            )
        } else {
            (
                from_str::<Holder>(input).unwrap_err(),
                from_reader::<_, Holder>(input.as_bytes()).unwrap_err(),
            )
        };
        like_through_a_reader(&reader, &text, input);
        assert_eq!(read(text).as_deref(), Some(path), "input {input}");
        assert_eq!(read(reader).as_deref(), reader_path, "input {input}");
    }
}

#[test]
fn data_errors_name_the_path_and_the_position() {
    // (input, path, message)
    let cases: &[(&str, Option<&str>, &str)] = &[
        (
            r#"{"widgets": [{"name": "a", "color": {"r": 1, "g": 2, "b": 3}},
                {"name": "b", "color": {"r": 1, "g": "x", "b": 3}}]}"#,
            Some("widgets[1].color.g"),
            "invalid type: string \"x\", expected u8 at widgets[1].color.g line 2 column 54",
        ),
        (
            r#"{"meta": {"k": 300}}"#,
            Some("meta.k"),
            "invalid value: integer `300`, expected u8 at meta.k line 1 column 16",
        ),
        (
            r#"{"meta": {"a.b": -1}}"#,
            Some(r#"meta["a.b"]"#),
            "invalid value: integer `-1`, expected u8 at meta[\"a.b\"] line 1 column 18",
        ),
        (
            r#"{"meta": {"say \"hi\"\n": true}}"#,
            Some(r#"meta["say \"hi\"\n"]"#),
            "invalid type: boolean `true`, expected u8 at meta[\"say \\\"hi\\\"\\n\"] \
             line 1 column 27",
        ),
        (
            r#"{"meta": {"": null, "1st": 1}}"#,
            Some(r#"meta[""]"#),
            "invalid type: unit value, expected u8 at meta[\"\"] line 1 column 15",
        ),
        (
            r#"{"deep": [{}, {"a": [null, {"r": 1, "g": 2, "b": [3]}]}]}"#,
            Some("deep[1].a[1].b"),
            "invalid type: sequence, expected u8 at deep[1].a[1].b line 1 column 50",
        ),
        (
            r#"{"shapes": [{"Circle": 1}, {"Rect": {"w": "wide"}}]}"#,
            Some("shapes[1].Rect.w"),
            "invalid type: string \"wide\", expected u8 at shapes[1].Rect.w line 1 column 43",
        ),
        (
            r#"{"shapes": [{"Line": [1]}]}"#,
            Some("shapes[0].Line"),
            "invalid length 1, expected tuple variant Shape::Line with 2 elements \
             at shapes[0].Line line 1 column 22",
        ),
        // Errors about an object itself name the object.
        (
            r#"{"widgets": [{"name": "a", "color": {"r": 1, "g": 2}}]}"#,
            Some("widgets[0].color"),
            "missing field `b` at widgets[0].color line 1 column 37",
        ),
        (
            r#"{"widgets": [{"name": "a", "color": {"r": 1, "g": 2, "b": 3, "a": 4}}]}"#,
            Some("widgets[0].color"),
            "unknown field `a`, expected one of `r`, `g`, `b` at widgets[0].color \
             line 1 column 62",
        ),
        (
            r#"{"widgets": {"name": "a"}}"#,
            Some("widgets"),
            "invalid type: map, expected a sequence at widgets line 1 column 13",
        ),
    ];
    for (input, path, message) in cases {
        let err = fails::<Doc>(input);
        assert!(err.is_data(), "input {input}");
        assert_eq!(err.path(), *path, "input {input}");
        assert_eq!(err.to_string(), *message, "input {input}");
        // The same document as a `Value` fails at the same path, which has
        // no position to add.
        let value: Value = from_str(input).unwrap();
        let err = from_value::<Doc>(value).unwrap_err();
        assert_eq!(err.path(), *path, "value of {input}");
        let (before_position, _) = message.rsplit_once(" line ").unwrap();
        assert_eq!(err.to_string(), before_position, "value of {input}");
        assert_eq!((err.line(), err.column()), (0, 0));
    }
}

#[test]
fn syntax_errors_inside_containers_name_the_path_too() {
    let cases: &[(&str, Option<&str>, &str)] = &[
        (
            r#"{"meta": {"k": tru}}"#,
            Some("meta.k"),
            "expected ident at meta.k line 1 column 19",
        ),
        (
            "[1, 2, [3, -]]",
            Some("[2][1]"),
            "invalid number at [2][1] line 1 column 13",
        ),
        // Between the values the error belongs to the container.
        (
            r#"{"meta": {"k": 1 "j": 2}}"#,
            Some("meta"),
            "expected `,` or `}` at meta line 1 column 18",
        ),
        ("[1, 2", None, "EOF while parsing a list at line 1 column 5"),
        ("[1 2]", None, "expected `,` or `]` at line 1 column 4"),
    ];
    for (input, path, message) in cases {
        let err = fails::<Value>(input);
        assert_eq!(err.path(), *path, "input {input}");
        assert_eq!(err.to_string(), *message, "input {input}");
    }
}

#[test]
fn errors_in_the_top_level_value_have_no_path() {
    let cases: &[(&str, &str)] = &[
        (
            "\"x\"",
            "invalid type: string \"x\", expected u8 at line 1 column 1",
        ),
        (
            " 300",
            "invalid value: integer `300`, expected u8 at line 1 column 2",
        ),
        ("tru", "EOF while parsing a value at line 1 column 3"),
        ("1 2", "trailing characters at line 1 column 3"),
    ];
    for (input, message) in cases {
        let err = fails::<u8>(input);
        assert_eq!(err.path(), None, "input {input}");
        assert_eq!(err.to_string(), *message, "input {input}");
    }
    let err = from_value::<u8>(Value::from("x")).unwrap_err();
    assert_eq!(err.path(), None);
    assert_eq!(err.to_string(), "invalid type: string \"x\", expected u8");
}

#[test]
fn the_path_shows_in_debug_and_survives_io_errors() {
    let err = fails::<Vec<u8>>("[1, true]");
    assert_eq!(
        format!("{err:?}"),
        "Error(\"invalid type: boolean `true`, expected u8\", path: \"[1]\", line: 1, column: 5)"
    );
    let io: std::io::Error = err.into();
    assert_eq!(
        io.to_string(),
        "invalid type: boolean `true`, expected u8 at [1] line 1 column 5"
    );
}

#[test]
fn data_errors_point_at_the_start_of_their_token() {
    // (input, the text the error must point at, message before the position)
    let cases: &[(&str, &str, &str)] = &[
        (
            "{\"widgets\": [{\"name\": 7,\n \"color\": {}}]}",
            "7,",
            "invalid type: integer `7`, expected a string at widgets[0].name",
        ),
        (
            "{\"meta\": {\"k\":\n  [1]}}",
            "[1]",
            "invalid type: sequence, expected u8 at meta.k",
        ),
        (
            "{\"widgets\": [{\"name\": \"a\", \"color\": {\"r\": 1, \"g\": 2, \"b\": 3,\n \"x\": 0}}]}",
            "\"x\"",
            "unknown field `x`, expected one of `r`, `g`, `b` at widgets[0].color",
        ),
        (
            "{\"widgets\": [{\"name\": \"a\", \"name\" : \"b\"}]}",
            "\"name\" :",
            "duplicate field `name` at widgets[0]",
        ),
        (
            "{\"widgets\": [\n  {\"name\": \"a\"}]}",
            "{\"name\"",
            "missing field `color` at widgets[0]",
        ),
        (
            "{\"shapes\": [{\"Line\":\n [1]}]}",
            "[1]",
            "invalid length 1, expected tuple variant Shape::Line with 2 elements \
             at shapes[0].Line",
        ),
        (
            "{\"shapes\": [\"Circle\"]}",
            "\"Circle\"",
            "invalid type: unit variant, expected newtype variant at shapes[0]",
        ),
        (
            "{\"shapes\": [{\"Oval\": 1}]}",
            "\"Oval\"",
            "unknown variant `Oval`, expected one of `Circle`, `Line`, `Rect` at shapes[0]",
        ),
        (
            "{\"meta\": {\"k\": 1e400}}",
            "1e400",
            "number out of range at meta.k",
        ),
    ];
    for (input, token, message) in cases {
        expect_at(fails::<Doc>(input), input, token, message);
    }

    // The same rule at the top level, for other value kinds, and through buffered
    // representations. An error that arises once a value was buffered (an internally
    // tagged, adjacently tagged with the content first, or untagged enum, a flattened field)
    // points where the value it is about was: the buffer keeps the start of each object
    // member's value. An error about the buffered value as a whole (an unknown field of
    // the object, or one in an array's element, which keeps no place of its own) points at
    // the first character of the nearest value that has one, the buffered object's `{`.
    type Read = fn(&str) -> wexel_json::Error;
    let cases: &[(Read, &str, &str, &str)] = &[
        // unknown field: the key's opening quote, escaped or not
        (
            fails::<Point>,
            "{\"x\": 1, \"y\": 2, \"z\": 3}",
            "\"z\"",
            "unknown field `z`, expected one of `x`, `y`, `label` at",
        ),
        (
            fails::<Point>,
            "{\"x\": 1,  \"\\u007a\": 1}",
            "\"\\u",
            "unknown field `z`, expected one of `x`, `y`, `label` at",
        ),
        // wrong value type: the value's first character
        (
            fails::<Point>,
            "{\"x\":\n   \"1\", \"y\": 0}",
            "\"1\"",
            "invalid type: string \"1\", expected i8 at x",
        ),
        (
            fails::<Point>,
            "{\"x\": null, \"y\": 0}",
            "null",
            "invalid type: unit value, expected i8 at x",
        ),
        (
            fails::<Point>,
            "{\"x\": -129, \"y\": 0}",
            "-129",
            "invalid value: integer `-129`, expected i8 at x",
        ),
        (
            fails::<Point>,
            "{\"x\": 1, \"y\": 0, \"label\": [1]}",
            "[1]",
            "invalid type: sequence, expected a string at label",
        ),
        (
            fails::<Point>,
            "  \"s\"",
            "\"s\"",
            "invalid type: string \"s\", expected struct Point at",
        ),
        (
            fails::<Point>,
            " [1]",
            "[1]",
            "invalid length 1, expected struct Point with 3 elements at",
        ),
        (
            fails::<BTreeMap<u8, u8>>,
            "{\"1\": 1, \"a\": 1}",
            "\"a\"",
            "invalid type: string \"a\", expected u8 at",
        ),
        (
            fails::<(u8, u8)>,
            "[1,\n \"a\"]",
            "\"a\"",
            "invalid type: string \"a\", expected u8 at [1]",
        ),
        (
            fails::<i8>,
            "  1.5",
            "1.5",
            "invalid type: floating point `1.5`, expected i8 at",
        ),
        // duplicate field: the second key
        (
            fails::<Point>,
            "{\"x\": 1, \"y\": 0, \"label\": \"a\", \"label\" : \"b\"}",
            "\"label\" :",
            "duplicate field `label` at",
        ),
        (
            fails::<Adjacent>,
            "{\"t\": \"P\", \"t\" : \"P\"}",
            "\"t\" :",
            "duplicate field `t` at",
        ),
        (
            fails::<Flat>,
            "{\"id\": 1, \"id\" : 2}",
            "\"id\" :",
            "duplicate field `id` at",
        ),
        // a number out of range: its first character
        (
            fails::<Point>,
            "{\"x\": 1, \"y\": -1e400}",
            "-1e400",
            "number out of range at y",
        ),
        (
            fails::<Point>,
            "{\"x\": 1e400, \"y\": 0}",
            "1e400",
            "number out of range at x",
        ),
        (fails::<Vec<f64>>, "[0, 1e400]", "1e400", "number out of range at [1]"),
        (fails::<f64>, "  1e400", "1e400", "number out of range at"),
        (
            fails::<Value>,
            "{\"a\": [1e400]}",
            "1e400",
            "number out of range at a[0]",
        ),
        // missing field: the object's `{`
        (
            fails::<Point>,
            "  {\"x\": 1}",
            "{",
            "missing field `y` at",
        ),
        (
            fails::<Vec<Point>>,
            "[{\"x\": 1, \"y\": 2}, {\"y\": 1}]",
            "{\"y\"",
            "missing field `x` at [1]",
        ),
        (
            fails::<Adjacent>,
            "{\"t\": \"P\", \"c\": {\"x\": 1}}",
            "{\"x\"",
            "missing field `y` at c",
        ),
        (fails::<Tagged>, " {\"at\": 1}", "{", "missing field `kind` at"),
        (fails::<Flat>, " {\"k\": 1}", "{", "missing field `id` at"),
        // buffered: the value's own start, at the top level and nested
        (
            fails::<Tagged>,
            " {\"kind\": \"Dot\", \"at\": {\"x\": 1}}",
            "{\"x\"",
            "missing field `y` at at",
        ),
        (
            fails::<Tagged>,
            " {\"kind\": \"Boxed\", \"x\": 1, \"y\": 2, \"z\": 3}",
            "{",
            "unknown field `z`, expected one of `x`, `y`, `label` at",
        ),
        (
            fails::<Tagged>,
            " {\"kind\": \"Boxed\", \"x\": \"a\", \"y\": 2}",
            "\"a\"",
            "invalid type: string \"a\", expected i8 at x",
        ),
        (
            fails::<Adjacent>,
            " {\"c\": {\"a\": \"x\"}, \"t\": \"Q\"}",
            "\"x\"",
            "invalid type: string \"x\", expected u8 at c.a",
        ),
        (
            fails::<Flat>,
            " {\"id\": 1, \"k\": \"x\"}",
            "\"x\"",
            "invalid type: string \"x\", expected u8 at k",
        ),
        (
            fails::<Holder>,
            "{\"tagged\":  {\"kind\": \"Boxed\", \"x\": \"a\", \"y\": 2}}",
            "\"a\"",
            "invalid type: string \"a\", expected i8 at tagged.x",
        ),
        (
            fails::<Holder>,
            "{\"list\": [{\"kind\": \"Dot\", \"at\": {\"x\": 1, \"y\": 1}},\n {\"kind\": \"Dot\"}]}",
            "{\"kind\": \"Dot\"}",
            "missing field `at` at list[1]",
        ),
        (
            fails::<Holder>,
            "{\"flat\":  {\"id\": 1, \"k\": \"x\"}}",
            "\"x\"",
            "invalid type: string \"x\", expected u8 at flat.k",
        ),
        // any whitespace between the colon and the buffered value, read at once or a byte
        // at a time
        (
            fails::<Holder>,
            "{\"tagged\":\n\t \r\n  {\"kind\": \"Boxed\", \"x\": \"a\", \"y\": 2}}",
            "\"a\"",
            "invalid type: string \"a\", expected i8 at tagged.x",
        ),
        (
            fails_trickling::<Holder>,
            "{\"tagged\":\n\t \r\n  {\"kind\": \"Boxed\", \"x\": \"a\", \"y\": 2}}",
            "\"a\"",
            "invalid type: string \"a\", expected i8 at tagged.x",
        ),
        (
            fails_trickling::<Holder>,
            "{\"flat\": {\"id\": 1, \"k\": \"x\"}}",
            "\"x\"",
            "invalid type: string \"x\", expected u8 at flat.k",
        ),
        (
            fails::<Holder>,
            "{\"flat\":{\"id\": 1, \"k\": \"x\"}}",
            "\"x\"",
            "invalid type: string \"x\", expected u8 at flat.k",
        ),
    ];
    for (read, input, token, message) in cases {
        expect_at(read(input), input, token, message);
    }

    // Each value of a stream by its own start.
    let input = "{\"kind\":\"Dot\",\"at\":{\"x\":1,\"y\":2}}\n  {\"kind\": \"Dot\"}";
    let mut stream = wexel_json::Deserializer::from_str(input).into_iter::<Tagged>();
    assert!(stream.next().unwrap().is_ok());
    let err = stream.next().unwrap().unwrap_err();
    expect_at(err, input, "{\"kind\": ", "missing field `at` at");
}

/// Reads `input` as a `T` from a reader that hands out one byte per read, which must
/// fail as reading the text does (see `like_through_a_reader`); gives the text's error.
fn fails_trickling<T: DeserializeOwned + std::fmt::Debug>(input: &str) -> wexel_json::Error {
    let err = from_reader::<_, T>(OneByte(input.as_bytes())).unwrap_err();
    let text = from_str::<T>(input).unwrap_err();
    like_through_a_reader(&err, &text, input);
    text
}

/// `err` reads `message` and then the line and column of the first `token` in `input`.
fn expect_at(err: wexel_json::Error, input: &str, token: &str, message: &str) {
    let offset = input
        .find(token)
        .unwrap_or_else(|| panic!("no {token} in {input}"));
    let line = 1 + input[..offset].matches('\n').count();
    let column = offset - input[..offset].rfind('\n').map_or(0, |n| n + 1) + 1;
    assert_eq!(
        err.to_string(),
        format!("{message} line {line} column {column}"),
        "input {input}"
    );
}
