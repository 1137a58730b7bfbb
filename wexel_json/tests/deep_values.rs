//! Values nested far deeper than any stack could recurse through clone,
//! compare, hash, print, show and `drop_deep` on a thread with a small
//! stack; payloads moving out of values by pattern.

use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};

use wexel_json::value::drop_deep;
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

fn hash_of(value: &Value) -> u64 {
    let mut hasher = DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

#[test]
fn deep_values_clone_compare_hash_print_and_drop_deep_on_a_small_stack() {
    on_a_small_stack(|| {
        let value = deep(DEPTH, json!("bottom"));
        let copy = value.clone();
        assert!(copy == value);
        assert_eq!(hash_of(&copy), hash_of(&value));
        let other = deep(DEPTH, json!("other"));
        assert!(other != value);
        drop_deep(other);

        let text = value.to_string();
        assert_eq!(text, deep_text(DEPTH, "\"bottom\""));
        assert_eq!(format!("{}", copy), text);
        let shown = format!("{:?}", value);
        assert!(shown.starts_with("Object {\"k\": Array [Number(99998), Object {\"k\""));
        assert!(shown.ends_with(", \"n\": Null}], \"n\": Null}"));
        assert_eq!(shown.matches("String(\"bottom\")").count(), 1);
        drop_deep(value);
        drop_deep(copy);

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
        let shown = format!("{:#?}", value);
        assert!(shown.starts_with("Object {\n    \"k\": Array [\n        Number(1998),\n"));
        assert!(shown.ends_with("\n    ],\n    \"n\": Null,\n}"));
        drop_deep(value);
    });
}

/// Shapes `drop_deep` takes apart: chains of either kind, containers whose
/// children are all leaves, wide levels of deep children, and leaves.
#[test]
fn drop_deep_takes_any_shape_apart_on_a_small_stack() {
    on_a_small_stack(|| {
        let mut chain_of_arrays = Value::Null;
        let mut chain_of_objects = json!({});
        for _ in 0..DEPTH {
            chain_of_arrays = Value::Array(vec![chain_of_arrays]);
            let mut map = Map::new();
            map.insert("k".to_owned(), chain_of_objects);
            chain_of_objects = Value::Object(map);
        }
        let wide: Value = (0..10).map(|_| deep(DEPTH / 10, json!([1, "x"]))).collect();
        let shapes = [
            chain_of_arrays,
            chain_of_objects,
            deep(DEPTH, json!(null)),
            wide,
            json!([1, "two", null, [], {}]),
            json!({"a": "b", "c": [3]}),
            json!("leaf"),
            json!([]),
            Value::Null,
        ];
        for value in shapes {
            drop_deep(value);
        }
    });
}

/// `Value` has no `Drop` of its own, so its payloads move out by pattern,
/// from a value, from a borrowed map's entries and from nested patterns.
#[test]
fn payloads_move_out_of_values_by_pattern() {
    let Value::Object(mut map) = json!({"list": [1, "x"], "text": "t", "inner": {"b": true}})
    else {
        panic!("not an object")
    };
    let list = match map.remove("list") {
        Some(Value::Array(list)) => list,
        other => panic!("{:?}", other),
    };
    assert_eq!(list, [json!(1), json!("x")]);
    let Some(Value::String(text)) = map.remove("text") else {
        panic!("no text")
    };
    assert_eq!(text, "t");
    let inner = match map.remove("inner") {
        Some(Value::Object(inner)) => inner,
        other => panic!("{:?}", other),
    };
    assert_eq!(inner["b"], true);

    let cases: [(Value, &str); 4] = [
        (json!(["a", ["b"]]), "a b"),
        (json!([{"k": "v"}]), "k=v"),
        (json!("s"), "s"),
        (json!([[]]), ""),
    ];
    for (value, expected) in cases {
        let got = match value {
            Value::String(s) => s,
            Value::Array(items) => {
                let mut words = Vec::new();
                for item in items {
                    match item {
                        Value::String(s) => words.push(s),
                        Value::Array(inner) => {
                            words.extend(inner.into_iter().filter_map(|v| match v {
                                Value::String(s) => Some(s),
                                _ => None,
                            }))
                        }
                        Value::Object(map) => words.extend(map.into_iter().map(|(k, v)| match v {
                            Value::String(v) => format!("{}={}", k, v),
                            _ => k,
                        })),
                        _ => {}
                    }
                }
                words.join(" ")
            }
            other => panic!("{:?}", other),
        };
        assert_eq!(got, expected);
    }
}

/// `{:?}` and `{:#?}` show what the standard library's list and map helpers
/// show around the same elements and entries.
#[test]
fn showing_iteratively_matches_the_standard_helpers() {
    let cases = [
        json!([]),
        json!({}),
        json!([null, true, -1, 1.5, "q\"\n"]),
        json!([[], {}, [[]], {"a": {}}]),
        json!({"a": [1, {"b": [true, false, null]}], "c": {"d": "e"}, "f": []}),
        json!([[[1, [2]], {"x": [{"y": {}}]}]]),
    ];
    for value in &cases {
        let (compact, pretty) = match value {
            Value::Array(items) => (format!("Array {:?}", items), format!("Array {:#?}", items)),
            Value::Object(map) => (format!("Object {:?}", map), format!("Object {:#?}", map)),
            _ => unreachable!(),
        };
        assert_eq!(format!("{:?}", value), compact);
        assert_eq!(format!("{:#?}", value), pretty);
    }
    assert_eq!(
        format!("{:#?}", json!({"a": [1, {}], "b": null})),
        "Object {\n    \"a\": Array [\n        Number(1),\n        Object {},\n    ],\n    \"b\": Null,\n}"
    );
    let leaves = [
        (json!(null), "Null"),
        (json!(false), "Bool(false)"),
        (json!(-7), "Number(-7)"),
        (json!(2.5), "Number(2.5)"),
        (json!("a\"b"), "String(\"a\\\"b\")"),
    ];
    for (value, shown) in leaves {
        assert_eq!(format!("{:?}", value), shown);
        assert_eq!(format!("{:#?}", value), shown);
    }
}

/// Hashes agree with equality at any depth, and tell apart values that
/// differ within the levels hashed.
#[test]
fn hashes_agree_with_equality_at_any_depth() {
    on_a_small_stack(|| {
        let reordered_deep_down = |entries: [(&str, Value); 2]| {
            let mut map = Map::new();
            for (key, value) in entries {
                map.insert(key.to_owned(), value);
            }
            let value = deep(DEPTH, Value::Object(map));
            let same = deep(DEPTH, json!({"a": 1, "b": [2]}));
            assert!(value == same);
            assert_eq!(hash_of(&value), hash_of(&same));
            drop_deep(same);
            value
        };
        drop_deep(reordered_deep_down([("a", json!(1)), ("b", json!([2]))]));
        drop_deep(reordered_deep_down([("b", json!([2])), ("a", json!(1))]));

        let differing = [
            (deep(10, json!(1)), deep(10, json!(2))),
            (deep(100, json!("x")), deep(100, json!("y"))),
            (deep(100, json!([])), deep(100, json!({}))),
            (json!({"a": [1, 2]}), json!({"a": [2, 1]})),
            (json!({"a": 1}), json!({"b": 1})),
            (json!([[1], []]), json!([[], [1]])),
        ];
        for (a, b) in differing {
            assert!(a != b);
            assert_ne!(hash_of(&a), hash_of(&b), "{} and {}", a, b);
        }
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
        let built = deep(DEPTH, json!(1));
        assert!(value == built);
        let copy = value.clone();
        assert_eq!(copy.to_string(), text);
        for value in [value, built, copy] {
            drop_deep(value);
        }
    });
}
