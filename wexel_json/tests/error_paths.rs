//! Errors name the path to the value where they occurred, through derived
//! types, maps, sequences, enums and `Value`, with the reader's position:
//! the start of the token they are about.

use std::collections::BTreeMap;

use wexel::de::DeserializeOwned;
use wexel::Deserialize;
use wexel_json::{from_reader, from_slice, from_str, from_value, Value};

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

/// Reads `input` as a `T` from text, bytes and a reader, which must fail
/// alike; gives the error.
fn fails<T: DeserializeOwned + std::fmt::Debug>(input: &str) -> wexel_json::Error {
    let err = from_str::<T>(input).unwrap_err();
    let slice = from_slice::<T>(input.as_bytes()).unwrap_err();
    let reader = from_reader::<_, T>(input.as_bytes()).unwrap_err();
    for other in [&slice, &reader] {
        assert_eq!(other.to_string(), err.to_string(), "input {input}");
        assert_eq!(other.path(), err.path(), "input {input}");
    }
    err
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
        let err = fails::<Doc>(input);
        let offset = input.find(token).unwrap();
        let line = 1 + input[..offset].matches('\n').count();
        let column = offset - input[..offset].rfind('\n').map_or(0, |n| n + 1) + 1;
        assert_eq!(
            err.to_string(),
            format!("{message} line {line} column {column}"),
            "input {input}"
        );
    }
}
