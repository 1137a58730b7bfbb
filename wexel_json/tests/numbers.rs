//! Numbers through the public API, against the standard library: reading
//! is correctly rounded for every shape of input, writing is the shortest
//! round-trip text laid out as `{:?}` lays it out, for generated numbers and
//! for every number of the benchmark documents.

mod common;

use common::Rng;
use wexel_json::{from_slice, from_str, to_string};

/// A random JSON number: every part of the grammar, short and long digit
/// runs, leading zeros in the fraction, exponents of any sign and size.
fn gen_number(rng: &mut Rng) -> String {
    let mut text = String::new();
    if rng.below(2) == 0 {
        text.push('-');
    }
    match rng.below(4) {
        0 => text.push('0'),
        _ => {
            text.push(char::from(b'1' + rng.below(9) as u8));
            let length = [rng.below(4), rng.below(20), rng.below(40)][rng.below(3) as usize];
            text.push_str(&rng.digits(length));
        }
    }
    if rng.below(3) != 0 {
        text.push('.');
        let zeros = [0, rng.below(5), rng.below(30)][rng.below(3) as usize];
        text.push_str(&"0".repeat(zeros as usize));
        let length =
            [1 + rng.below(3), 1 + rng.below(20), 1 + rng.below(60)][rng.below(3) as usize];
        text.push_str(&rng.digits(length));
    }
    if rng.below(3) == 0 {
        text.push(['e', 'E'][rng.below(2) as usize]);
        match rng.below(3) {
            0 => text.push('+'),
            1 => text.push('-'),
            _ => {}
        }
        let exponent = [rng.below(10), rng.below(400), rng.below(100_000)][rng.below(3) as usize];
        if rng.below(4) == 0 {
            text.push('0');
        }
        text.push_str(&exponent.to_string());
    }
    text
}

fn check_read(text: &str) {
    match text.parse::<f64>() {
        Ok(expected) if expected.is_finite() => {
            let value: f64 = from_str(text).unwrap_or_else(|e| panic!("{text}: {e}"));
            assert_eq!(value.to_bits(), expected.to_bits(), "f64 {text}");
            // Inside an array the number is followed by other bytes.
            let list: Vec<f64> = from_slice(format!("[{text},{text}]").as_bytes()).unwrap();
            assert_eq!(list[1].to_bits(), expected.to_bits(), "in a list: {text}");
        }
        _ => {
            let err = from_str::<f64>(text).unwrap_err();
            assert!(
                err.to_string().starts_with("number out of range"),
                "{text}: {err}"
            );
        }
    }
    match text.parse::<f32>() {
        Ok(expected) if expected.is_finite() => {
            let value: f32 = from_str(text).unwrap_or_else(|e| panic!("{text}: {e}"));
            assert_eq!(value.to_bits(), expected.to_bits(), "f32 {text}");
        }
        _ => assert!(from_str::<f32>(text).is_err(), "{text}"),
    }
}

#[test]
fn generated_numbers_read_as_the_standard_library_rounds_them() {
    let mut rng = Rng(0x0dd_ba11_cafe_f00d);
    for _ in 0..60_000 {
        check_read(&gen_number(&mut rng));
    }
}

#[test]
fn edge_numbers_read_as_the_standard_library_rounds_them() {
    let cases = [
        "0",
        "-0",
        "0.0",
        "-0.0",
        "0e0",
        "0e-99999999999999999999",
        "0.000000000000000000000000000000000000000000000000000000000000001e99999",
        "1e-99999999999999999999",
        "5e-324",
        "2e-324",
        "3e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "4.9406564584124654e-324",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791.9999999",
        "9007199254740993",
        "9007199254740992.9999999999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "0.1",
        "0.30000000000000004",
        "1.00000017881393432617187499",
        "3.4028235677973366e38",
        "3.4028236e38",
        "1e23",
        "8.5e-322",
        "1.0e+0",
        "1E-0",
        "100000000000000000000000000000000000000000e-40",
    ];
    for text in cases {
        check_read(text);
    }
}

#[test]
fn random_floats_are_written_as_debug_writes_them() {
    let mut rng = Rng(0xfeed_beef_0123_4567);
    for _ in 0..200_000 {
        let bits = rng.next();
        let value = f64::from_bits(bits);
        if value.is_finite() {
            let text = to_string(&value).unwrap();
            assert_eq!(text, format!("{:?}", value));
            let back: f64 = from_str(&text).unwrap();
            assert_eq!(back.to_bits(), bits, "{text}");
        }
        let value = f32::from_bits(bits as u32);
        if value.is_finite() {
            let text = to_string(&value).unwrap();
            assert_eq!(text, format!("{:?}", value));
            let back: f32 = from_str(&text).unwrap();
            assert_eq!(back.to_bits(), bits as u32, "{text}");
        }
    }
}

/// The numbers of a JSON text, outside its strings.
fn numbers_of(text: &str) -> Vec<&str> {
    let bytes = text.as_bytes();
    let mut numbers = Vec::new();
    let mut index = 0;
    while index < bytes.len() {
        match bytes[index] {
            b'"' => {
                index += 1;
                while bytes[index] != b'"' {
                    index += if bytes[index] == b'\\' { 2 } else { 1 };
                }
                index += 1;
            }
            b'-' | b'0'..=b'9' => {
                let start = index;
                while index < bytes.len()
                    && matches!(bytes[index], b'-' | b'+' | b'.' | b'e' | b'E' | b'0'..=b'9')
                {
                    index += 1;
                }
                numbers.push(&text[start..index]);
            }
            _ => index += 1,
        }
    }
    numbers
}

#[test]
fn every_number_of_the_benchmark_documents() {
    let dir = concat!(env!("CARGO_MANIFEST_DIR"), "/../../shared/json-corpus");
    let mut seen = 0;
    for name in ["twitter", "citm_catalog", "canada"] {
        let path = format!("{}/{}.json", dir, name);
        let Ok(text) = std::fs::read_to_string(&path) else {
            eprintln!("{path} is not there; its numbers are not checked");
            continue;
        };
        for number in numbers_of(&text) {
            let expected: f64 = number.parse().unwrap();
            let value: f64 = from_str(number).unwrap();
            assert_eq!(value.to_bits(), expected.to_bits(), "{name}: {number}");
            assert_eq!(to_string(&value).unwrap(), format!("{:?}", expected));
            seen += 1;
        }
    }
    if seen > 0 {
        assert!(seen > 100_000, "only {seen} numbers found");
    }
}
