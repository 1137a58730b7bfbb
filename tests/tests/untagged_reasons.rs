//! Why an untagged enum, or the untagged variants of a tagged one, matched
//! nothing: the first line stays what it was, then each attempt in order with
//! its own error; a nested untagged enum's reasons are indented under its line
//! and a long reason is cut off.

#![deny(warnings)]

use wexel::Deserialize;
use wexel_tests::de::json;

#[derive(Deserialize, Debug)]
#[wexel(untagged)]
#[allow(dead_code)]
enum Shape {
    Circle { radius: f64 },
    Rect { w: f64, h: f64 },
    Named(String),
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
enum Kind {
    A(u8),
    #[wexel(untagged)]
    Other(Shape),
}

#[derive(Deserialize, Debug)]
#[wexel(untagged, expecting = "a shape or a count")]
#[allow(dead_code)]
enum Expected {
    Count(u8),
    Shape(Shape),
}

#[derive(Deserialize, Debug)]
#[wexel(untagged)]
#[allow(dead_code)]
enum Long {
    Number(u8),
}

type Read = fn(&str) -> Result<(), String>;

fn read<T: for<'de> Deserialize<'de>>(text: &str) -> Result<(), String> {
    json::<T>(text).map(|_| ())
}

#[test]
fn each_variant_says_why_it_did_not_match() {
    // The input was buffered before any variant was tried: the error points at its start.
    let cases: &[(Read, &str, &str)] = &[
        (
            read::<Shape>,
            r#"{"radius": "big"}"#,
            "data did not match any variant of untagged enum Shape\n\
             - Circle: invalid type: string \"big\", expected f64\n\
             - Rect: missing field `w`\n\
             - Named: invalid type: map, expected a string at line 1 column 1",
        ),
        // The tagged attempt's reason comes first, then the untagged variant's, whose own
        // reasons are indented under it.
        (
            read::<Kind>,
            r#"{"B": 1}"#,
            "data did not match any variant of enum Kind\n\
             - externally tagged variants: unknown variant `B`, expected `A`\n\
             - Other: data did not match any variant of untagged enum Shape\n  \
             - Circle: missing field `radius`\n  \
             - Rect: missing field `w`\n  \
             - Named: invalid type: map, expected a string at line 1 column 1",
        ),
        // A custom expecting text stays the first line.
        (
            read::<Expected>,
            "true",
            "a shape or a count\n\
             - Count: invalid type: boolean `true`, expected u8\n\
             - Shape: data did not match any variant of untagged enum Shape\n  \
             - Circle: invalid type: boolean `true`, expected struct variant Shape::Circle\n  \
             - Rect: invalid type: boolean `true`, expected struct variant Shape::Rect\n  \
             - Named: invalid type: boolean `true`, expected a string at line 1 column 1",
        ),
    ];
    for (read, text, message) in cases {
        assert_eq!(read(text).as_ref(), Err(&message.to_string()), "{text}");
    }
}

#[test]
fn a_long_reason_is_cut_off() {
    let text = format!("\"{}\"", "k".repeat(1000));
    let error = read::<Long>(&text).expect_err("a string is no number");
    let reason = error.lines().nth(1).expect("one reason");
    assert!(
        reason.starts_with("- Number: invalid type: string \"kkk"),
        "{reason}"
    );
    assert!(reason.len() < 350 && reason.contains('…'), "{reason}");
}
