//! The in-memory value API: comparisons with Rust values, indexing, JSON
//! Pointer lookups, `Eq`/`Hash` consistency, the `json!` macro, map order in
//! both builds, number edge values and printing.

use std::collections::hash_map::RandomState;
use std::collections::{BTreeMap, HashSet};
use std::fmt::Debug;
use std::hash::BuildHasher;
use std::panic::{catch_unwind, AssertUnwindSafe};

use wexel_json::{from_str, json, to_string, to_string_pretty, to_value, Map, Number, Value};

fn parse(text: &str) -> Value {
    from_str(text).unwrap_or_else(|e| panic!("{:?}: {}", text, e))
}

/// Compares in both directions, insists they agree, and returns the answer.
fn eq_both_ways<T>(value: &Value, other: T) -> bool
where
    Value: PartialEq<T>,
    T: PartialEq<Value> + Debug,
{
    let forward = *value == other;
    let backward = other == *value;
    assert_eq!(forward, backward, "{:?} against {:?}", value, other);
    forward
}

#[test]
fn compares_with_rust_values_in_both_directions() {
    let one = json!(1);
    let minus_one = json!(-1);
    let max = json!(u64::MAX);
    let min = json!(i64::MIN);
    let half = json!(1.5);
    let one_float = json!(1.0);
    let tenth = json!(0.1);
    let text = json!("a");
    let digit = json!("1");
    let yes = json!(true);
    let null = json!(null);
    let cases: Vec<(&str, bool, bool)> = vec![
        ("1 == 1u8", eq_both_ways(&one, 1u8), true),
        ("1 == 1i64", eq_both_ways(&one, 1i64), true),
        ("1 == 1usize", eq_both_ways(&one, 1usize), true),
        ("1 == 1isize", eq_both_ways(&one, 1isize), true),
        ("1 != 2i32", eq_both_ways(&one, 2i32), false),
        (
            "1 == 1.0 (as a float reading)",
            eq_both_ways(&one, 1.0f64),
            true,
        ),
        ("1 != \"1\"", eq_both_ways(&one, "1"), false),
        ("1 != true", eq_both_ways(&one, true), false),
        ("-1 == -1i8", eq_both_ways(&minus_one, -1i8), true),
        ("-1 != 1u64", eq_both_ways(&minus_one, 1u64), false),
        ("-1 != u64::MAX", eq_both_ways(&minus_one, u64::MAX), false),
        ("u64::MAX == u64::MAX", eq_both_ways(&max, u64::MAX), true),
        ("u64::MAX != -1i64", eq_both_ways(&max, -1i64), false),
        ("u64::MAX != u32::MAX", eq_both_ways(&max, u32::MAX), false),
        ("i64::MIN == i64::MIN", eq_both_ways(&min, i64::MIN), true),
        ("1.5 == 1.5f64", eq_both_ways(&half, 1.5f64), true),
        ("1.5 == 1.5f32", eq_both_ways(&half, 1.5f32), true),
        ("1.5 != 1i32", eq_both_ways(&half, 1i32), false),
        (
            "1.0 != 1i32 (a float is no integer)",
            eq_both_ways(&one_float, 1i32),
            false,
        ),
        ("1.0 != 1u64", eq_both_ways(&one_float, 1u64), false),
        (
            "u64::MAX != u64::MAX - 1",
            eq_both_ways(&max, u64::MAX - 1),
            false,
        ),
        ("0.1 == 0.1f32", eq_both_ways(&tenth, 0.1f32), true),
        ("0.1 == 0.1f64", eq_both_ways(&tenth, 0.1f64), true),
        ("\"a\" == \"a\"", eq_both_ways(&text, "a"), true),
        (
            "\"a\" == String",
            eq_both_ways(&text, String::from("a")),
            true,
        ),
        ("\"a\" != \"b\"", eq_both_ways(&text, "b"), false),
        ("\"1\" != 1", eq_both_ways(&digit, 1i32), false),
        ("true == true", eq_both_ways(&yes, true), true),
        ("true != false", eq_both_ways(&yes, false), false),
        ("true != \"true\"", eq_both_ways(&yes, "true"), false),
        ("null != false", eq_both_ways(&null, false), false),
        ("null != 0", eq_both_ways(&null, 0i32), false),
        ("null != \"\"", eq_both_ways(&null, ""), false),
        ("value == str", text == *"a", true),
        ("str == value", *"a" == text, true),
        ("&value == 1", &one == 1 && &mut one.clone() == 1u8, true),
        ("&value != 2", &one == 2, false),
    ];
    for (name, got, expected) in cases {
        assert_eq!(got, expected, "{}", name);
    }
}

#[test]
fn reading_by_index_gives_null_where_there_is_nothing() {
    let doc = json!({"a": {"b": [10, {"c": null}]}, "s": "text", "n": 1});
    let key = String::from("a");
    let cases: Vec<(&str, &Value, Value)> = vec![
        ("nested", &doc["a"]["b"][0], json!(10)),
        ("explicit null", &doc["a"]["b"][1]["c"], Value::Null),
        ("&String key", &doc[&key]["b"][0], json!(10)),
        ("String key", &doc[key.clone()]["b"][0], json!(10)),
        ("missing key", &doc["missing"], Value::Null),
        ("past the end", &doc["a"]["b"][9], Value::Null),
        ("position in a string", &doc["s"][0], Value::Null),
        ("key in a string", &doc["s"]["x"], Value::Null),
        ("position in an object", &doc[0], Value::Null),
        ("chain through missing", &doc["n"]["x"]["y"][3], Value::Null),
    ];
    for (name, got, expected) in cases {
        assert_eq!(*got, expected, "{}", name);
    }

    let gets: Vec<(&str, Option<&Value>, Option<Value>)> = vec![
        ("get key", doc.get("n"), Some(json!(1))),
        ("get missing key", doc.get("x"), None),
        ("get position of object", doc.get(0), None),
        (
            "get position",
            doc["a"]["b"].get(1),
            Some(json!({"c": null})),
        ),
        ("get key of array", doc["a"]["b"].get("c"), None),
        (
            "map index",
            doc.as_object().map(|m| &m["n"]),
            Some(json!(1)),
        ),
        (
            "map index missing",
            doc.as_object().map(|m| &m["x"]),
            Some(Value::Null),
        ),
    ];
    for (name, got, expected) in gets {
        assert_eq!(got.cloned(), expected, "{}", name);
    }
}

#[test]
fn writing_by_index_inserts_or_panics() {
    type Write = fn(&mut Value);
    let cases: Vec<(&str, Value, Write, Value)> = vec![
        (
            "null becomes an object, nested",
            Value::Null,
            |v| v["a"]["b"] = json!(1),
            json!({"a": {"b": 1}}),
        ),
        (
            "missing key is inserted",
            json!({"x": 0}),
            |v| v["y"] = json!(2),
            json!({"x": 0, "y": 2}),
        ),
        (
            "missing key reads as null once inserted",
            json!({}),
            |v| {
                let slot = &mut v["k"];
                assert!(slot.is_null());
            },
            json!({"k": null}),
        ),
        (
            "existing key is replaced in place",
            json!({"x": 0}),
            |v| v["x"] = json!([1]),
            json!({"x": [1]}),
        ),
        (
            "array element",
            json!([0, 0]),
            |v| v[1] = json!("b"),
            json!([0, "b"]),
        ),
        (
            "String key",
            json!({}),
            |v| v[String::from("s")] = json!(true),
            json!({"s": true}),
        ),
        (
            "map index inserts",
            json!({}),
            |v| v.as_object_mut().unwrap()["m"] = json!(3),
            json!({"m": 3}),
        ),
        (
            "get_mut inserts nothing",
            json!({}),
            |v| assert!(v.get_mut("a").is_none()),
            json!({}),
        ),
    ];
    for (name, mut value, write, expected) in cases {
        write(&mut value);
        assert_eq!(value, expected, "{}", name);
    }

    let panics: Vec<(Value, Write, &str)> = vec![
        (
            json!(1),
            |v| v["a"] = json!(0),
            "cannot index into a JSON number with the key \"a\"",
        ),
        (
            json!([1]),
            |v| v["a"] = json!(0),
            "cannot index into a JSON array with the key \"a\"",
        ),
        (
            json!([1, 2]),
            |v| v[5] = json!(0),
            "index 5 out of bounds for a JSON array of length 2",
        ),
        (
            json!({}),
            |v| v[0] = json!(0),
            "cannot index into a JSON object with the number 0",
        ),
        (
            Value::Null,
            |v| v[0] = json!(0),
            "cannot index into a JSON null with the number 0",
        ),
    ];
    for (mut value, write, message) in panics {
        let payload = catch_unwind(AssertUnwindSafe(|| write(&mut value))).expect_err(message);
        let text = payload
            .downcast_ref::<String>()
            .map(String::as_str)
            .or_else(|| payload.downcast_ref::<&str>().copied())
            .unwrap_or("");
        assert_eq!(text, message);
    }
}

#[test]
fn pointers_follow_rfc_6901() {
    let doc = json!({
        "a/b": 1,
        "m~n": 2,
        "": 3,
        "~1": 4,
        "arr": [5, 6],
        " ": 7,
        "x": {"y": {"z": 8}},
        "01": 9,
    });
    let cases: &[(&str, Option<Value>)] = &[
        ("", Some(doc.clone())),
        ("/a~1b", Some(json!(1))),
        ("/m~0n", Some(json!(2))),
        ("/", Some(json!(3))),
        // `~01` is `~` then `1`, not `/`: `~1` is decoded before `~0` would be.
        ("/~01", Some(json!(4))),
        ("/arr/1", Some(json!(6))),
        ("/arr/0", Some(json!(5))),
        ("/ ", Some(json!(7))),
        ("/x/y/z", Some(json!(8))),
        ("/01", Some(json!(9))),
        ("/arr/01", None),
        ("/arr/-", None),
        ("/arr/+1", None),
        ("/arr/2", None),
        ("/arr/1/", None),
        ("/x/y/z/0", None),
        ("/nope", None),
        ("a~1b", None),
        ("/a~2b", None),
        ("/a~", None),
    ];
    for (pointer, expected) in cases {
        assert_eq!(doc.pointer(pointer).cloned(), *expected, "{:?}", pointer);
        let mut copy = doc.clone();
        assert_eq!(
            copy.pointer_mut(pointer).cloned(),
            *expected,
            "{:?} (mut)",
            pointer
        );
    }

    let mut doc = doc;
    *doc.pointer_mut("/x/y/z").unwrap() = json!("set");
    *doc.pointer_mut("/arr/0").unwrap() = json!(null);
    assert_eq!(doc["x"]["y"]["z"], "set");
    assert_eq!(doc["arr"], json!([null, 6]));
}

#[test]
fn equal_values_hash_alike_and_unequal_ones_differ() {
    let mut forward = Map::new();
    let mut backward = Map::new();
    for i in 0..20 {
        forward.insert(format!("k{}", i), json!(i));
        backward.insert(format!("k{}", 19 - i), json!(19 - i));
    }
    // Each group holds values that must be equal among themselves and
    // unequal to every other group.
    let groups: Vec<Vec<Value>> = vec![
        vec![json!(0.0), json!(-0.0), parse("-0.0")],
        vec![json!(1), Value::from(1u8), Value::from(1i64), parse("1")],
        vec![json!(1.0), parse("1.0"), parse("1e0")],
        vec![json!(-1), parse("-1")],
        vec![json!(u64::MAX), parse("18446744073709551615")],
        vec![json!("1")],
        vec![json!(null), Value::default(), Value::from(())],
        vec![json!(false)],
        vec![json!([1, 2])],
        vec![json!([2, 1])],
        vec![json!([])],
        vec![json!({})],
        vec![
            json!({"a": 1, "b": [true]}),
            json!({"b": [true], "a": 1}),
            parse(r#"{"b":[true],"a":1}"#),
        ],
        vec![json!({"a": 1, "b": [true], "c": null})],
        vec![Value::Object(forward), Value::Object(backward)],
    ];
    let state = RandomState::new();
    for (i, group) in groups.iter().enumerate() {
        for a in group {
            for b in group {
                assert_eq!(a, b);
                assert_eq!(state.hash_one(a), state.hash_one(b), "{:?} and {:?}", a, b);
            }
        }
        for (j, other) in groups.iter().enumerate() {
            if i != j {
                assert_ne!(group[0], other[0]);
            }
        }
    }
    let set: HashSet<Value> = groups.iter().flatten().cloned().collect();
    assert_eq!(set.len(), groups.len());
}

#[derive(Debug)]
struct Point {
    x: i32,
    y: i32,
}

impl Point {
    fn norm1(&self) -> i32 {
        self.x.abs() + self.y.abs()
    }
}

#[test]
fn json_macro_builds_values() {
    let n = 7u8;
    let name = String::from("wexel");
    let list = vec![1, 2];
    let key = String::from("dyn");
    // Keys convert with `Into<String>`, so an owned `String` key is moved.
    let owned_key = String::from("owned");
    let point = Point { x: -3, y: 4 };
    let nested = json!({"inner": [1]});
    let map = BTreeMap::from([("k", 1)]);
    let cases: Vec<(&str, Value, &str)> = vec![
        ("null", json!(null), "null"),
        ("true", json!(true), "true"),
        ("false", json!(false), "false"),
        ("negative integer", json!(-12), "-12"),
        ("negative float", json!(-1.5), "-1.5"),
        ("string", json!("s"), r#""s""#),
        ("empty array", json!([]), "[]"),
        ("empty object", json!({}), "{}"),
        (
            "literals in an array",
            json!([null, true, false, -1, 2.5, "x", [], {}]),
            r#"[null,true,false,-1,2.5,"x",[],{}]"#,
        ),
        ("trailing comma in array", json!([1, 2,]), "[1,2]"),
        (
            "trailing comma in object",
            json!({"a": 1, "b": [2,],}),
            r#"{"a":1,"b":[2]}"#,
        ),
        (
            "trailing comma after a literal",
            json!({"a": null, "b": true,}),
            r#"{"a":null,"b":true}"#,
        ),
        (
            "nesting",
            json!({"a": {"b": {"c": [[1], [{"d": null}]]}}}),
            r#"{"a":{"b":{"c":[[1],[{"d":null}]]}}}"#,
        ),
        (
            "expressions as values",
            json!({"n": n, "name": name, "list": list, "sum": n + 1, "len": list.len()}),
            r#"{"len":2,"list":[1,2],"n":7,"name":"wexel","sum":8}"#,
        ),
        (
            "method calls and field access",
            json!([point.x, point.norm1(), name.as_str(), -point.y]),
            r#"[-3,7,"wexel",-4]"#,
        ),
        (
            "options, maps, nested values",
            json!([Some(1), None::<u8>, map, nested]),
            r#"[1,null,{"k":1},{"inner":[1]}]"#,
        ),
        (
            "expressions as keys",
            json!({
                &key: 1,
                format!("k{}", n): 2,
                name.as_str(): 3,
                (key.clone() + "2"): 4,
                owned_key: 5,
                'c': 6,
            }),
            r#"{"dyn":1,"k7":2,"wexel":3,"dyn2":4,"owned":5,"c":6}"#,
        ),
        (
            "duplicate keys keep the last",
            json!({"a": 1, "a": 2}),
            r#"{"a":2}"#,
        ),
        (
            "values with operators",
            json!({"t": n > 3 && !list.is_empty(), "f": 1.5 / 3.0, "neg": -(n as i32)}),
            r#"{"t":true,"f":0.5,"neg":-7}"#,
        ),
    ];
    for (case, got, expected) in cases {
        assert_eq!(got, parse(expected), "{}", case);
    }
    // Interpolated variables are borrowed, not moved.
    assert_eq!((name.len(), list.len(), key.len()), (5, 2, 3));
}

#[test]
fn json_macro_takes_long_literals() {
    // Far more elements than the compiler's default recursion limit (128)
    // would allow one level each; the leading `-1` takes the general path.
    let long = json!([
        -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    ]);
    let expected: Value = std::iter::once(-1)
        .chain((0..200).map(|i| i % 10))
        .collect();
    assert_eq!(long, expected);
}

#[derive(Debug, Clone)]
enum Op {
    Insert(&'static str, i64),
    Remove(&'static str),
    SwapRemove(&'static str),
    EntryOrInsert(&'static str, i64),
    Retain(i64),
}

/// What the map should hold after `ops`, in insertion order: replacing a
/// value keeps its key's place, `remove` keeps the order of the rest and
/// `swap_remove` moves the last entry into the gap.
fn model(ops: &[Op]) -> Vec<(String, i64)> {
    let mut entries: Vec<(String, i64)> = Vec::new();
    for op in ops {
        match op.clone() {
            Op::Insert(key, value) => match entries.iter_mut().find(|(k, _)| k == key) {
                Some(entry) => entry.1 = value,
                None => entries.push((key.to_owned(), value)),
            },
            Op::EntryOrInsert(key, value) => {
                if !entries.iter().any(|(k, _)| k == key) {
                    entries.push((key.to_owned(), value));
                }
            }
            Op::Remove(key) => entries.retain(|(k, _)| k != key),
            Op::SwapRemove(key) => {
                if let Some(i) = entries.iter().position(|(k, _)| k == key) {
                    entries.swap_remove(i);
                }
            }
            Op::Retain(modulus) => entries.retain(|(_, v)| v % modulus != 0),
        }
    }
    entries
}

#[test]
fn maps_iterate_sorted_or_in_insertion_order() {
    use Op::*;
    let many: Vec<Op> = (0..40)
        .rev()
        .map(|i| Insert(Box::leak(format!("n{:02}", i).into_boxed_str()), i))
        .collect();
    let mut sequences: Vec<(&str, Vec<Op>)> = vec![
        (
            "plain inserts",
            vec![Insert("b", 1), Insert("a", 2), Insert("c", 3)],
        ),
        (
            "replace keeps the place",
            vec![Insert("b", 1), Insert("a", 2), Insert("b", 3)],
        ),
        (
            "remove keeps the order of the rest",
            vec![
                Insert("c", 1),
                Insert("a", 2),
                Insert("b", 3),
                Remove("c"),
                Remove("x"),
            ],
        ),
        (
            "swap_remove moves the last entry",
            vec![
                Insert("c", 1),
                Insert("a", 2),
                Insert("b", 3),
                Insert("d", 4),
                SwapRemove("c"),
            ],
        ),
        (
            "entry inserts only when vacant",
            vec![Insert("z", 1), EntryOrInsert("y", 2), EntryOrInsert("z", 3)],
        ),
        (
            "retain",
            vec![Insert("q", 1), Insert("p", 2), Insert("o", 3), Retain(2)],
        ),
    ];
    let mut large = many.clone();
    large.extend([
        Remove("n39"),
        SwapRemove("n00"),
        Remove("n20"),
        Insert("n05", -5),
    ]);
    large.extend([Retain(3), Insert("a", 1), SwapRemove("n38")]);
    sequences.push(("many keys", large));

    for (name, ops) in sequences {
        let mut map = Map::new();
        for op in &ops {
            match op.clone() {
                Insert(key, value) => {
                    map.insert(key.to_owned(), json!(value));
                }
                Remove(key) => {
                    map.remove(key);
                }
                SwapRemove(key) => {
                    map.swap_remove(key);
                }
                EntryOrInsert(key, value) => {
                    map.entry(key).or_insert(json!(value));
                }
                Retain(modulus) => map.retain(|_, v| v.as_i64().unwrap() % modulus != 0),
            }
        }
        let mut expected = model(&ops);
        if !cfg!(feature = "preserve_order") {
            expected.sort();
        }
        let got: Vec<(String, i64)> = map
            .iter()
            .map(|(k, v)| (k.clone(), v.as_i64().unwrap()))
            .collect();
        assert_eq!(got, expected, "{}", name);
        for (key, value) in &expected {
            assert_eq!(map[key.as_str()], *value, "{}: {}", name, key);
        }
        assert_eq!(map.len(), expected.len(), "{}", name);

        // Text, serialization and the owned iterator follow the same order.
        let text = to_string(&map).unwrap();
        let expected_text = format!(
            "{{{}}}",
            expected
                .iter()
                .map(|(k, v)| format!("{:?}:{}", k, v))
                .collect::<Vec<_>>()
                .join(",")
        );
        assert_eq!(text, expected_text, "{}", name);
        let read: Map = from_str(&text).unwrap();
        assert_eq!(
            read.keys().collect::<Vec<_>>(),
            map.keys().collect::<Vec<_>>()
        );
        let owned: Vec<String> = map.into_iter().map(|(k, _)| k).collect();
        let expected_keys: Vec<String> = expected.into_iter().map(|(k, _)| k).collect();
        assert_eq!(owned, expected_keys, "{}", name);
    }

    let read = parse(r#"{"z": 1, "a": 2, "m": 3}"#);
    let expected = if cfg!(feature = "preserve_order") {
        r#"{"z":1,"a":2,"m":3}"#
    } else {
        r#"{"a":2,"m":3,"z":1}"#
    };
    assert_eq!(read.to_string(), expected);
    assert_eq!(to_value(&read).unwrap().to_string(), expected);
}

#[test]
fn numbers_keep_their_edge_values() {
    struct Case {
        number: Number,
        i64: Option<i64>,
        u64: Option<u64>,
        f64: Option<f64>,
        is_f64: bool,
        text: &'static str,
    }
    let float = |v: f64| Number::from_f64(v).unwrap();
    let cases = [
        Case {
            number: Number::from(u64::MAX),
            i64: None,
            u64: Some(u64::MAX),
            f64: Some(u64::MAX as f64),
            is_f64: false,
            text: "18446744073709551615",
        },
        Case {
            number: Number::from(i64::MIN),
            i64: Some(i64::MIN),
            u64: None,
            f64: Some(i64::MIN as f64),
            is_f64: false,
            text: "-9223372036854775808",
        },
        Case {
            number: Number::from(i64::MAX),
            i64: Some(i64::MAX),
            u64: Some(i64::MAX as u64),
            f64: Some(i64::MAX as f64),
            is_f64: false,
            text: "9223372036854775807",
        },
        Case {
            number: Number::from(i64::MAX as u64 + 1),
            i64: None,
            u64: Some(1 << 63),
            f64: Some(9223372036854775808.0),
            is_f64: false,
            text: "9223372036854775808",
        },
        Case {
            number: Number::from(0i8),
            i64: Some(0),
            u64: Some(0),
            f64: Some(0.0),
            is_f64: false,
            text: "0",
        },
        Case {
            number: Number::from(-1isize),
            i64: Some(-1),
            u64: None,
            f64: Some(-1.0),
            is_f64: false,
            text: "-1",
        },
        Case {
            number: float(-0.0),
            i64: None,
            u64: None,
            f64: Some(-0.0),
            is_f64: true,
            text: "-0.0",
        },
        Case {
            number: float(1e300),
            i64: None,
            u64: None,
            f64: Some(1e300),
            is_f64: true,
            text: "1e300",
        },
        Case {
            number: float(f64::MIN_POSITIVE),
            i64: None,
            u64: None,
            f64: Some(f64::MIN_POSITIVE),
            is_f64: true,
            text: "2.2250738585072014e-308",
        },
        Case {
            number: float(3.0),
            i64: None,
            u64: None,
            f64: Some(3.0),
            is_f64: true,
            text: "3.0",
        },
    ];
    for case in cases {
        let n = case.number;
        assert_eq!(n.as_i64(), case.i64, "{}", case.text);
        assert_eq!(n.as_u64(), case.u64, "{}", case.text);
        assert_eq!(n.as_f64(), case.f64, "{}", case.text);
        assert_eq!(n.is_i64(), case.i64.is_some(), "{}", case.text);
        assert_eq!(n.is_u64(), case.u64.is_some(), "{}", case.text);
        assert_eq!(n.is_f64(), case.is_f64, "{}", case.text);
        assert_eq!(n.to_string(), case.text);
        assert_eq!(case.text.parse::<Number>().unwrap(), n, "{}", case.text);
        let value = Value::Number(n);
        assert_eq!(value.to_string(), case.text);
        assert_eq!(parse(case.text), value, "{}", case.text);
        assert_eq!(to_value(n).unwrap(), value, "{}", case.text);
    }
    for bad in [f64::NAN, f64::INFINITY, f64::NEG_INFINITY] {
        assert_eq!(Number::from_f64(bad), None);
        assert_eq!(Value::from(bad), Value::Null);
        assert_eq!(json!(bad), Value::Null);
    }
    for bad in ["", "1 ", "+1", "01", "1.", "\"1\"", "null", "1e400"] {
        assert!(bad.parse::<Number>().is_err(), "{:?}", bad);
    }
}

#[test]
fn display_is_the_text_writer() {
    let values = [
        json!(null),
        json!(-0.0),
        json!(u64::MAX),
        json!("quote \" backslash \\ newline \n tab \t é \u{1}"),
        json!([]),
        json!({}),
        json!([1, [2, [3, {}]], {"a": [], "b": {"c": null}}]),
        json!({"z": 1, "a": {"y": [true, false]}}),
    ];
    for value in values {
        let compact = to_string(&value).unwrap();
        let pretty = to_string_pretty(&value).unwrap();
        assert_eq!(format!("{}", value), compact);
        assert_eq!(value.to_string(), compact);
        assert_eq!(format!("{:#}", value), pretty);
        assert_eq!(compact.parse::<Value>().unwrap(), value);
        assert_eq!(pretty.parse::<Value>().unwrap(), value);
    }
}

#[test]
fn conversions_into_values() {
    let items = [1u8, 2];
    let names = vec![String::from("n")];
    let cases: Vec<(&str, Value, &str)> = vec![
        ("i8", Value::from(-8i8), "-8"),
        ("u16", Value::from(16u16), "16"),
        ("i32", Value::from(i32::MIN), "-2147483648"),
        ("usize", Value::from(7usize), "7"),
        ("u64", Value::from(u64::MAX), "18446744073709551615"),
        ("f32", Value::from(0.5f32), "0.5"),
        ("bool", Value::from(false), "false"),
        ("&str", Value::from("s"), r#""s""#),
        ("String", Value::from(String::from("s")), r#""s""#),
        (
            "Cow",
            Value::from(std::borrow::Cow::Borrowed("c")),
            r#""c""#,
        ),
        ("()", Value::from(()), "null"),
        ("Some", Value::from(Some("x")), r#""x""#),
        ("None", Value::from(None::<bool>), "null"),
        ("Vec", Value::from(vec![Some(1), None]), "[1,null]"),
        ("slice", Value::from(&items[..]), "[1,2]"),
        ("array", Value::from(["a", "b"]), r#"["a","b"]"#),
        ("Number", Value::from(Number::from(3u8)), "3"),
        ("collect values", (1..=3).collect(), "[1,2,3]"),
        (
            "collect pairs",
            [("b", 1), ("a", 2)].into_iter().collect(),
            r#"{"a":2,"b":1}"#,
        ),
        (
            "Map",
            Value::from([("k".to_owned(), json!(1))].into_iter().collect::<Map>()),
            r#"{"k":1}"#,
        ),
        (
            "to_value by value",
            to_value(vec![(1, "a")]).unwrap(),
            r#"[[1,"a"]]"#,
        ),
        (
            "to_value by reference",
            to_value(&names).unwrap(),
            r#"["n"]"#,
        ),
        ("to_value of &str", to_value("s").unwrap(), r#""s""#),
    ];
    for (name, got, expected) in cases {
        assert_eq!(got, parse(expected), "{}", name);
    }
    // Still usable after `to_value(&names)`.
    assert_eq!(names.len(), 1);

    let back: Vec<(u8, String)> = wexel_json::from_value(json!([[1, "a"], [2, "b"]])).unwrap();
    assert_eq!(back, [(1, "a".to_owned()), (2, "b".to_owned())]);
    let map: Map = wexel_json::from_value(json!({"k": [1]})).unwrap();
    assert_eq!(map["k"][0], 1);
    assert!(wexel_json::from_value::<Map>(json!([1])).is_err());
}
