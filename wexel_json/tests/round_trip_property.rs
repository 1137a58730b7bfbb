//! Round-trip property: for generated values `v`, `from_str(&to_string(&v)) == v` and the
//! same through `to_string_pretty`, for nested `Value`s and for typed structs, with floats
//! compared bit for bit. The generator is a small deterministic PRNG, so a failing case
//! reproduces from its number; it favours the values where writing and reading numbers and
//! strings is hardest.

mod common;

use std::collections::BTreeMap;
use std::fmt::Debug;
use std::fmt::Write as _;

use common::Rng;
use wexel::{Deserialize, Serialize};
use wexel_json::{from_str, to_string, to_string_pretty, Map, Number, Value};

const EDGE_F64: &[f64] = &[
    0.0,
    -0.0,
    0.1,
    -0.1,
    0.2,
    0.3,
    0.30000000000000004,
    1.0,
    -1.0,
    1.5,
    2.5,
    1e300,
    -1e300,
    5e-324,
    -5e-324,
    1e-323,
    // The largest subnormal and the smallest normal.
    2.225073858507201e-308,
    f64::MIN_POSITIVE,
    f64::MAX,
    f64::MIN,
    f64::EPSILON,
    1e15,
    1e16,
    1e17,
    1e21,
    1e22,
    1e23,
    1e-5,
    1e-6,
    1e-7,
    123456789.0,
    9007199254740992.0,
    9007199254740994.0,
    18446744073709551616.0,
    -9223372036854775808.0,
    4.35679556e-7,
    // f32 values widened, which have long shortest forms as f64.
    0.10000000149011612,
    3.4028234663852886e38,
    1.401298464324817e-45,
];

const EDGE_F32: &[f32] = &[
    0.0,
    -0.0,
    0.1,
    -0.1,
    0.3,
    1.0,
    1.5,
    f32::MAX,
    f32::MIN,
    f32::MIN_POSITIVE,
    f32::EPSILON,
    // The smallest and the largest subnormal.
    1e-45,
    1.1754942e-38,
    16777216.0,
    16777218.0,
    3.4028235e38,
    7e-45,
    1e10,
    1e-10,
    123456.79,
];

const EDGE_U64: &[u64] = &[
    0,
    1,
    9,
    10,
    u64::MAX,
    u64::MAX - 1,
    i64::MAX as u64,
    i64::MAX as u64 + 1,
    1 << 53,
    (1 << 53) + 1,
    u32::MAX as u64,
];

const EDGE_I64: &[i64] = &[
    0,
    -1,
    i64::MIN,
    i64::MIN + 1,
    i64::MAX,
    -(1 << 53) - 1,
    i32::MIN as i64,
];

/// Pieces strings are built from: characters that must be escaped, every control character
/// class, non-ASCII in each UTF-8 length, characters outside the BMP (surrogate pairs when
/// escaped), and the line and paragraph separators.
const STRING_PIECES: &[&str] = &[
    "a",
    "Z",
    "0",
    " ",
    "\"",
    "\\",
    "/",
    "\u{0}",
    "\u{1}",
    "\u{8}",
    "\u{9}",
    "\u{a}",
    "\u{c}",
    "\u{d}",
    "\u{1f}",
    "\u{7f}",
    "\u{80}",
    "é",
    "ß",
    "€",
    "中",
    "\u{2028}",
    "\u{2029}",
    "\u{feff}",
    "\u{fffd}",
    "\u{ffff}",
    "😀",
    "𝄞",
    "\u{10000}",
    "\u{10ffff}",
    "\\u0041",
    "\\\"",
    "ab",
    "text with spaces",
];

fn gen_string(rng: &mut Rng) -> String {
    (0..rng.index(8)).map(|_| rng.pick(STRING_PIECES)).collect()
}

fn gen_f64(rng: &mut Rng) -> f64 {
    match rng.index(5) {
        0 | 1 => rng.pick(EDGE_F64),
        // Any finite bit pattern: every exponent, subnormals included.
        2 => loop {
            let f = f64::from_bits(rng.next());
            if f.is_finite() {
                break f;
            }
        },
        // Short decimals, the common case in real documents.
        3 => (rng.next() % 100_000) as f64 / 10f64.powi(rng.index(8) as i32),
        _ => f64::from(gen_f32(rng)),
    }
}

fn gen_f32(rng: &mut Rng) -> f32 {
    match rng.index(3) {
        0 => rng.pick(EDGE_F32),
        1 => loop {
            let f = f32::from_bits(rng.next() as u32);
            if f.is_finite() {
                break f;
            }
        },
        _ => (rng.next() % 10_000) as f32 / 10f32.powi(rng.index(6) as i32),
    }
}

fn gen_u64(rng: &mut Rng) -> u64 {
    match rng.index(3) {
        0 => rng.pick(EDGE_U64),
        1 => rng.next(),
        _ => rng.next() % 1000,
    }
}

fn gen_i64(rng: &mut Rng) -> i64 {
    match rng.index(3) {
        0 => rng.pick(EDGE_I64),
        1 => rng.next() as i64,
        _ => -((rng.next() % 1000) as i64),
    }
}

fn gen_value(rng: &mut Rng, depth: u32) -> Value {
    let kinds = if depth >= 4 { 6 } else { 8 };
    match rng.index(kinds) {
        0 => Value::Null,
        1 => Value::Bool(rng.index(2) == 1),
        2 => Value::from(gen_u64(rng)),
        3 => Value::from(gen_i64(rng)),
        4 => Value::Number(Number::from_f64(gen_f64(rng)).expect("generated floats are finite")),
        5 => Value::String(gen_string(rng)),
        6 => (0..rng.index(5))
            .map(|_| gen_value(rng, depth + 1))
            .collect(),
        _ => {
            let map: Map<String, Value> = (0..rng.index(5))
                .map(|_| (gen_string(rng), gen_value(rng, depth + 1)))
                .collect();
            Value::Object(map)
        }
    }
}

/// A description of `value` that two values share exactly when they are the same: numbers
/// keep their kind and floats their bits (so `0.0` and `-0.0` differ), object keys are sorted
/// (objects compare in any order).
fn exact(value: &Value) -> String {
    let mut out = String::new();
    describe(value, &mut out);
    out
}

fn describe(value: &Value, out: &mut String) {
    match value {
        Value::Null => out.push_str("null"),
        Value::Bool(b) => write!(out, "{}", b).unwrap(),
        Value::Number(n) => {
            if n.is_f64() {
                let f = n.as_f64().unwrap();
                write!(out, "f{:016x}({:?})", f.to_bits(), f).unwrap();
            } else if let Some(u) = n.as_u64() {
                write!(out, "u{}", u).unwrap();
            } else {
                write!(out, "i{}", n.as_i64().unwrap()).unwrap();
            }
        }
        Value::String(s) => write!(out, "{:?}", s).unwrap(),
        Value::Array(items) => {
            out.push('[');
            for item in items {
                describe(item, out);
                out.push(',');
            }
            out.push(']');
        }
        Value::Object(map) => {
            let mut entries: Vec<_> = map.iter().collect();
            entries.sort_by(|a, b| a.0.cmp(b.0));
            out.push('{');
            for (key, item) in entries {
                write!(out, "{:?}:", key).unwrap();
                describe(item, out);
                out.push(',');
            }
            out.push('}');
        }
    }
}

#[test]
fn generated_values_round_trip_bit_for_bit() {
    let mut rng = Rng(0x0123_4567_89ab_cdef);
    for case in 0..4000 {
        let value = gen_value(&mut rng, 0);
        let expected = exact(&value);
        for (how, text) in [
            ("compact", to_string(&value).unwrap()),
            ("pretty", to_string_pretty(&value).unwrap()),
        ] {
            let back: Value = from_str(&text).unwrap_or_else(|e| {
                panic!("case {} ({}): {:?} does not parse: {}", case, how, text, e)
            });
            assert_eq!(
                exact(&back),
                expected,
                "case {} ({}) through {}",
                case,
                how,
                text
            );
        }
    }
}

#[derive(Serialize, Deserialize, Debug)]
struct Sample {
    double: f64,
    single: f32,
    unsigned: u64,
    signed: i64,
    text: String,
    letter: char,
    doubles: Vec<f64>,
    singles: [f32; 2],
    pair: (i64, u64),
    by_name: BTreeMap<String, f64>,
    by_number: BTreeMap<i64, f32>,
    inner: Option<Inner>,
}

#[derive(Serialize, Deserialize, Debug)]
struct Inner {
    #[wexel(rename = "the \"inner\" key\n")]
    value: f64,
    values: Vec<(f32, u64)>,
    escaped: String,
}

fn gen_char(rng: &mut Rng) -> char {
    loop {
        let piece = rng.pick(STRING_PIECES);
        if let Some(c) = piece.chars().next() {
            break c;
        }
    }
}

fn gen_sample(rng: &mut Rng, nested: bool) -> Sample {
    Sample {
        double: gen_f64(rng),
        single: gen_f32(rng),
        unsigned: gen_u64(rng),
        signed: gen_i64(rng),
        text: gen_string(rng),
        letter: gen_char(rng),
        doubles: (0..rng.index(4)).map(|_| gen_f64(rng)).collect(),
        singles: [gen_f32(rng), gen_f32(rng)],
        pair: (gen_i64(rng), gen_u64(rng)),
        by_name: (0..rng.index(3))
            .map(|_| (gen_string(rng), gen_f64(rng)))
            .collect(),
        by_number: (0..rng.index(3))
            .map(|_| (gen_i64(rng), gen_f32(rng)))
            .collect(),
        inner: (nested && rng.index(2) == 0).then(|| Inner {
            value: gen_f64(rng),
            values: (0..rng.index(3))
                .map(|_| (gen_f32(rng), gen_u64(rng)))
                .collect(),
            escaped: gen_string(rng),
        }),
    }
}

/// Writes `value`, reads it back, and checks it is the same: through `Debug`, which prints
/// every float in its shortest exact form (so distinct bit patterns, `-0.0` included, print
/// differently).
#[track_caller]
fn assert_round_trips<T>(value: &T, case: &str)
where
    T: Serialize + for<'de> Deserialize<'de> + Debug,
{
    let expected = format!("{:?}", value);
    for (how, text) in [
        ("compact", to_string(value).unwrap()),
        ("pretty", to_string_pretty(value).unwrap()),
    ] {
        let back: T = from_str(&text)
            .unwrap_or_else(|e| panic!("{} ({}): {:?} does not parse: {}", case, how, text, e));
        assert_eq!(
            format!("{:?}", back),
            expected,
            "{} ({}) through {}",
            case,
            how,
            text
        );
    }
}

#[test]
fn generated_typed_values_round_trip_bit_for_bit() {
    let mut rng = Rng(0xfeed_5eed_0bad_cafe);
    for case in 0..3000 {
        let sample = gen_sample(&mut rng, true);
        assert_round_trips(&sample, &format!("case {}", case));
    }
}

#[test]
fn edge_numbers_round_trip_alone_and_in_fields() {
    for &f in EDGE_F64 {
        assert_round_trips(&f, &format!("f64 {:?}", f));
        assert_round_trips(&vec![f, -f], &format!("f64 {:?}", f));
        let value = Value::Number(Number::from_f64(f).unwrap());
        let back: Value = from_str(&to_string(&value).unwrap()).unwrap();
        assert_eq!(exact(&back), exact(&value), "f64 {:?} as a value", f);
    }
    for &f in EDGE_F32 {
        assert_round_trips(&f, &format!("f32 {:?}", f));
        assert_round_trips(&(f, -f), &format!("f32 {:?}", f));
    }
    for &u in EDGE_U64 {
        assert_round_trips(&u, &format!("u64 {}", u));
        let value = Value::from(u);
        let back: Value = from_str(&to_string(&value).unwrap()).unwrap();
        assert_eq!(exact(&back), exact(&value), "u64 {} as a value", u);
    }
    for &i in EDGE_I64 {
        assert_round_trips(&i, &format!("i64 {}", i));
        let value = Value::from(i);
        let back: Value = from_str(&to_string(&value).unwrap()).unwrap();
        assert_eq!(exact(&back), exact(&value), "i64 {} as a value", i);
    }
    // Every edge value in every field at once.
    let mut rng = Rng(1);
    for (index, &double) in EDGE_F64.iter().enumerate() {
        let single = EDGE_F32[index % EDGE_F32.len()];
        let mut sample = gen_sample(&mut rng, false);
        sample.double = double;
        sample.single = single;
        sample.unsigned = EDGE_U64[index % EDGE_U64.len()];
        sample.signed = EDGE_I64[index % EDGE_I64.len()];
        sample.doubles = vec![double, -double];
        sample.singles = [single, -single];
        sample.by_number.insert(sample.signed, single);
        assert_round_trips(&sample, &format!("edge {}", index));
    }
}

/// Writes `text` as a JSON string with every character escaped as `\uXXXX`, characters
/// outside the BMP as surrogate pairs.
fn escape_everything(text: &str) -> String {
    let mut out = String::from("\"");
    for c in text.chars() {
        let mut units = [0u16; 2];
        for unit in c.encode_utf16(&mut units) {
            write!(out, "\\u{:04X}", unit).unwrap();
        }
    }
    out.push('"');
    out
}

#[test]
fn strings_read_back_however_they_are_escaped() {
    let mut rng = Rng(0x5157_0000_0000_0001);
    for case in 0..2000 {
        let text = gen_string(&mut rng);
        let escaped = escape_everything(&text);
        let back: String = from_str(&escaped)
            .unwrap_or_else(|e| panic!("case {}: {} does not parse: {}", case, escaped, e));
        assert_eq!(back, text, "case {}: through {}", case, escaped);
        // The same as an object key.
        let object = format!("{{{}:1}}", escaped);
        let back: BTreeMap<String, u8> = from_str(&object).unwrap();
        assert_eq!(
            back.keys().next(),
            Some(&text),
            "case {}: through {}",
            case,
            object
        );
        assert_round_trips(&text, &format!("case {}", case));
    }
}

/// A decimal number's text: an integer part, maybe a fraction and an exponent, with digit
/// counts from short to longer than any float's exact decimal needs.
fn gen_decimal(rng: &mut Rng) -> String {
    fn digits(rng: &mut Rng, out: &mut String, max: usize) {
        let count = 1 + match rng.index(4) {
            0 => rng.index(3),
            1 => rng.index(20),
            2 => rng.index(40),
            _ => rng.index(max),
        };
        for _ in 0..count {
            // Runs of nines and zeros, where rounding carries or stops.
            let digit = match rng.index(4) {
                0 => 9,
                1 => 0,
                _ => rng.index(10),
            };
            out.push(char::from(b'0' + digit as u8));
        }
    }
    let mut text = String::new();
    if rng.index(2) == 0 {
        text.push('-');
    }
    if rng.index(3) == 0 {
        text.push('0');
    } else {
        text.push(char::from(b'1' + rng.index(9) as u8));
        if rng.index(2) == 0 {
            digits(rng, &mut text, 30);
        }
    }
    if rng.index(2) == 0 {
        text.push('.');
        digits(rng, &mut text, 800);
    }
    if rng.index(2) == 0 {
        text.push(rng.pick(&['e', 'E']));
        text.push_str(rng.pick(&["", "+", "-"]));
        let exponent = match rng.index(3) {
            0 => rng.index(30),
            1 => 280 + rng.index(60),
            _ => rng.index(1200),
        };
        text.push_str(&exponent.to_string());
    }
    text
}

const HARD_DECIMALS: &[&str] = &[
    "2.2250738585072011e-308",
    "2.2250738585072012e-308",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "4.9406564584124654e-324",
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "9007199254740993",
    "9007199254740993.0",
    "18446744073709551616",
    "-9223372036854775809",
    "1e23",
    "8.98846567431158e307",
    "0.1e-400",
    "123456789012345678901234567890e-30",
    "0.000000000000000000000000000000000000000000001",
    "7.038531e-26",
    "9.007199254740993e15",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203124",
    "1.00000000000000011102230246251565404236316680908203126",
];

/// Reading decimal text as an `f64` gives the nearest float, the one the standard library's
/// parser gives; text beyond `f64`'s range is an error.
#[track_caller]
fn assert_reads_as_nearest(text: &str, case: &str) {
    let nearest: f64 = text.parse().unwrap();
    let read = from_str::<f64>(text);
    if nearest.is_finite() {
        let read = read.unwrap_or_else(|e| panic!("{}: {} does not read: {}", case, text, e));
        assert_eq!(
            read.to_bits(),
            nearest.to_bits(),
            "{}: {} read as {:?}, the nearest float is {:?}",
            case,
            text,
            read,
            nearest
        );
    } else {
        assert!(
            read.is_err(),
            "{}: {} is out of range but read as {:?}",
            case,
            text,
            read
        );
    }
}

#[test]
fn decimal_text_reads_as_the_nearest_float() {
    for text in HARD_DECIMALS {
        assert_reads_as_nearest(text, "hard case");
    }
    let mut rng = Rng(0xdec1_0a15_0000_0001);
    for case in 0..4000 {
        let text = gen_decimal(&mut rng);
        assert_reads_as_nearest(&text, &format!("case {}", case));
    }
}
