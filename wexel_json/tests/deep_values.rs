//! Values nested far deeper than any stack could recurse through clone,
//! compare, print and drop on a thread with a small stack.

use wexel_json::{json, Map, Value};

const DEPTH: usize = 100_000;
const SMALL_STACK: usize = 256 * 1024;

/// `depth` levels of arrays and objects in turn around `bottom`, built
/// without recursion.
fn deep(depth: usize, bottom: Value) -> Value {
    let mut value = bottom;
    for level in 0..depth {
        value = if level % 2 == 0 {
            Value::Array(vec![Value::from(level), value])
        } else {
            let mut map = Map::new();
            map.insert("k".to_owned(), value);
            map.insert("n".to_owned(), Value::Null);
            Value::Object(map)
        };
    }
    value
}

/// The text of `deep(bottom)`, written without recursion: each level
/// opens around the levels inside it.
fn deep_text(depth: usize, bottom: &str) -> String {
    let mut open = String::new();
    let mut close = Vec::new();
    for level in (0..depth).rev() {
        if level % 2 == 0 {
            open.push_str(&format!("[{},", level));
            close.push("]");
        } else {
            open.push_str("{\"k\":");
            close.push(",\"n\":null}");
        }
    }
    close.reverse();
    open + bottom + &close.concat()
}

fn on_a_small_stack(run: impl FnOnce() + Send + 'static) {
    std::thread::Builder::new()
        .stack_size(SMALL_STACK)
        .spawn(run)
        .unwrap()
        .join()
        .unwrap();
}

#[test]
fn deep_values_clone_compare_print_and_drop_on_a_small_stack() {
    on_a_small_stack(|| {
        let value = deep(DEPTH, json!("bottom"));
        let copy = value.clone();
        assert!(copy == value);
        let other = deep(DEPTH, json!("other"));
        assert!(other != value);
        drop(other);

        let text = value.to_string();
        assert_eq!(text, deep_text(DEPTH, "\"bottom\""));
        assert_eq!(format!("{}", copy), text);
        drop(value);
        drop(copy);

        // Indented text grows with the square of the depth: a shallower
        // value, still far too deep to recurse through here.
        let value = deep(2_000, json!(true));
        let pretty = format!("{:#}", value);
        assert!(pretty.starts_with("{\n  \"k\": [\n    1998,\n    {\n      \"k\""));
        assert!(pretty.ends_with("\n  ],\n  \"n\": null\n}"));
        assert_eq!(
            pretty.lines().map(str::trim).collect::<String>(),
            deep_text(2_000, "true").replace(':', ": ")
        );
    });
}

#[test]
fn printing_iteratively_writes_what_the_serializer_writes() {
    let cases = [
        json!(null),
        json!([]),
        json!({}),
        json!([[], {}, [[]], {"a": {}}]),
        json!({"s": "q\"\\\n\u{1}é", "n": [-1, 0, 18446744073709551615u64, 1.5e300, -0.0]}),
        json!({"a": [1, {"b": [true, false, null]}], "c": {"d": "e"}}),
    ];
    for value in cases {
        assert_eq!(value.to_string(), wexel_json::to_string(&value).unwrap());
        assert_eq!(
            format!("{:#}", value),
            wexel_json::to_string_pretty(&value).unwrap()
        );
        let copy = value.clone();
        assert_eq!(copy, value);
        assert_eq!(
            wexel_json::to_string(&copy).unwrap(),
            wexel_json::to_string(&value).unwrap()
        );
    }
}

#[test]
fn equality_looks_at_every_level() {
    let base = json!({"a": [1, {"b": [true, "x"]}], "c": {}});
    let differing = [
        json!({"a": [1, {"b": [true, "y"]}], "c": {}}),
        json!({"a": [1, {"b": [true]}], "c": {}}),
        json!({"a": [1, {"b": [true, "x"]}], "c": {"d": null}}),
        json!({"a": [1, {"b": [true, "x"]}], "e": {}}),
        json!({"a": [1.0, {"b": [true, "x"]}], "c": {}}),
        json!([1, {"b": [true, "x"]}]),
    ];
    for other in &differing {
        assert_ne!(&base, other);
        assert_ne!(other, &base);
    }
    let reordered = json!({"c": {}, "a": [1, {"b": [true, "x"]}]});
    assert_eq!(base, reordered);
}

/// A document read with the nesting limit lifted needs the big stack only
/// for the reading.
#[cfg(feature = "unbounded_depth")]
#[test]
fn a_deep_document_read_without_the_limit_is_used_on_a_small_stack() {
    use wexel::Deserialize;

    let text = deep_text(DEPTH, "1");
    let reading = text.clone();
    let value = std::thread::Builder::new()
        .stack_size(1 << 30)
        .spawn(move || {
            let mut de = wexel_json::Deserializer::from_str(&reading);
            de.disable_recursion_limit();
            let value = Value::deserialize(&mut de).unwrap();
            de.end().unwrap();
            value
        })
        .unwrap()
        .join()
        .unwrap();
    on_a_small_stack(move || {
        assert!(value == deep(DEPTH, json!(1)));
        assert_eq!(value.clone().to_string(), text);
        drop(value);
    });
}
