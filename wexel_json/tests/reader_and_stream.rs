//! Reading from `io::Read` sources (incrementally, whatever the size of the
//! reads), streams of values, trailing data, error kinds and the nesting
//! limit.

use std::cell::Cell;
use std::io::{self, Read};
use std::rc::Rc;

use wexel::de::IgnoredAny;
use wexel::Deserialize;
use wexel_json::error::Category;
use wexel_json::{from_reader, from_slice, from_str, to_string, Deserializer, Value};

/// Hands out its input a few bytes per read (`step`), now and then failing
/// with `Interrupted` first, and counts what it handed out.
struct Trickle {
    input: Vec<u8>,
    at: usize,
    step: usize,
    calls: usize,
    handed_out: Rc<Cell<usize>>,
}

impl Trickle {
    fn new(input: &[u8], step: usize) -> Self {
        Trickle {
            input: input.to_vec(),
            at: 0,
            step,
            calls: 0,
            handed_out: Rc::new(Cell::new(0)),
        }
    }
}

impl Read for Trickle {
    fn read(&mut self, buf: &mut [u8]) -> io::Result<usize> {
        self.calls += 1;
        if self.calls % 5 == 0 {
            return Err(io::Error::new(io::ErrorKind::Interrupted, "again"));
        }
        let count = self.step.min(buf.len()).min(self.input.len() - self.at);
        buf[..count].copy_from_slice(&self.input[self.at..self.at + count]);
        self.at += count;
        self.handed_out.set(self.at);
        Ok(count)
    }
}

const DOCUMENTS: &[&str] = &[
    "null",
    "  [1, -2, 3.5e-7, 18446744073709551615, -9223372036854775808, 0.1]  ",
    r#"{"a": {"b": [true, false, null]}, "c": "d", "e": {}}"#,
    r#"["plain", "esc\"aped\\", "\u00e9\u20ac\ud83d\ude00", "é€😀", "tab\tline\nend", ""]"#,
    "[123456789012345678901234567890.123456789e-3, 2.2250738585072011e-308, -0.0]",
    "\n\n  {\"deep\": [[[[[[[[[[[]]]]]]]]]]]}\n",
];

#[test]
fn readers_read_what_slices_read_whatever_the_size_of_the_reads() {
    for document in DOCUMENTS {
        let expected: Value = from_str(document).unwrap();
        for step in [1, 2, 3, 7, 64, 1 << 20] {
            let value: Value = from_reader(Trickle::new(document.as_bytes(), step))
                .unwrap_or_else(|e| panic!("step {step}: {document}: {e}"));
            assert_eq!(value, expected, "step {step}: {document}");
        }
    }
    // Typed values too, and text split in the middle of a character.
    let text = to_string(&("é€😀".repeat(5000), vec![1.5f64; 3000])).unwrap();
    let expected: (String, Vec<f64>) = from_str(&text).unwrap();
    for step in [1, 5, 4099] {
        let value: (String, Vec<f64>) = from_reader(Trickle::new(text.as_bytes(), step)).unwrap();
        assert_eq!(value, expected);
    }
}

#[test]
fn readers_report_the_errors_slices_report() {
    let cases: &[&[u8]] = &[
        b"",
        b"   ",
        b"nul",
        b"nulx",
        b"[1,]",
        b"{\"a\":1,}",
        b"[1 2]",
        b"{\"a\" 1}",
        b"{1:2}",
        b"[1",
        b"\"abc",
        b"1 2",
        b"01",
        b"-",
        b"1.e3",
        b"1e400",
        b"\"\\x\"",
        b"\"\\u12\"",
        b"\"\\udc00\"",
        b"\"a\tb\"",
        b"\"\xff\"",
        b"\"ab\xc3\"",
        b"[\n1,\n  x]",
        b"[\n1,\n  2",
        b"{\"a\":\n[1, 2,\n\"x\" 3]}",
        b"{\"a\":\n[1, 2],\n\"\\ud800x\"}",
    ];
    for input in cases {
        let expected = from_slice::<Value>(input).unwrap_err();
        for step in [1, 3, 1 << 20] {
            let err = from_reader::<_, Value>(Trickle::new(input, step)).unwrap_err();
            assert_eq!(
                err.to_string(),
                expected.to_string(),
                "step {step}: {:?}",
                String::from_utf8_lossy(input)
            );
            assert_eq!(err.classify(), expected.classify());
        }
    }
    // Data errors carry the path to the value and the position where it starts.
    let err = from_reader::<_, (u8, u8)>(&b"[1,\n 300]"[..]).unwrap_err();
    assert_eq!(
        err.to_string(),
        "invalid value: integer `300`, expected u8 at [1] line 2 column 2"
    );
}

#[test]
fn a_stream_is_read_only_as_far_as_its_values_need() {
    // A long stream handed out one byte per read: taking the first values
    // must not have read the rest.
    let mut input = b"{\"n\": 1} {\"n\": 2}\n".to_vec();
    input.extend(std::iter::repeat(b' ').take(100_000));
    input.extend(b"{\"n\": 3}");
    let reader = Trickle::new(&input, 1);
    let handed_out = Rc::clone(&reader.handed_out);
    let mut stream = Deserializer::from_reader(reader).into_iter::<Value>();
    assert_eq!(stream.next().unwrap().unwrap()["n"].as_u64(), Some(1));
    assert_eq!(stream.next().unwrap().unwrap()["n"].as_u64(), Some(2));
    assert!(handed_out.get() < 40, "{} bytes read", handed_out.get());
    assert_eq!(stream.next().unwrap().unwrap()["n"].as_u64(), Some(3));
    assert!(stream.next().is_none());
}

#[test]
fn streams_of_values() {
    // (input, the values' compact text, the byte offset after each)
    let cases: &[(&str, &[&str], &[usize])] = &[
        ("", &[], &[]),
        ("  \n ", &[], &[]),
        ("1 2\t3\n", &["1", "2", "3"], &[1, 3, 5]),
        ("[1][2]{\"a\":3}", &["[1]", "[2]", "{\"a\":3}"], &[3, 6, 13]),
        ("\"a\"\"b\" null", &["\"a\"", "\"b\"", "null"], &[3, 6, 11]),
        ("1[2]", &["1", "[2]"], &[1, 4]),
        (" {} ", &["{}"], &[3]),
    ];
    for (input, values, offsets) in cases {
        for stream_of in [0, 1, 2] {
            let mut got = Vec::new();
            let mut got_offsets = Vec::new();
            let mut push = |value: Value, offset: usize| {
                got.push(to_string(&value).unwrap());
                got_offsets.push(offset);
            };
            match stream_of {
                0 => {
                    let mut stream = Deserializer::from_str(input).into_iter::<Value>();
                    while let Some(value) = stream.next() {
                        push(value.unwrap(), stream.byte_offset());
                    }
                }
                1 => {
                    let mut stream = Deserializer::from_slice(input.as_bytes()).into_iter();
                    while let Some(value) = stream.next() {
                        push(value.unwrap(), stream.byte_offset());
                    }
                }
                _ => {
                    let reader = Trickle::new(input.as_bytes(), 1);
                    let mut stream = Deserializer::from_reader(reader).into_iter();
                    while let Some(value) = stream.next() {
                        push(value.unwrap(), stream.byte_offset());
                    }
                }
            }
            assert_eq!(got, *values, "{input:?}");
            assert_eq!(got_offsets, *offsets, "{input:?}");
        }
    }
}

#[test]
fn a_stream_ends_at_its_first_error() {
    // (input, values before the error, the error)
    let cases: &[(&str, usize, &str)] = &[
        ("1 2x", 1, "trailing characters at line 1 column 4"),
        ("1 truex", 1, "trailing characters at line 1 column 7"),
        ("[1] [2", 1, "EOF while parsing a list at line 1 column 6"),
        ("{} ]", 1, "expected value at line 1 column 4"),
        (
            "\"a\" \"b",
            1,
            "EOF while parsing a string at line 1 column 6",
        ),
    ];
    for (input, good, message) in cases {
        let mut stream = Deserializer::from_str(input).into_iter::<Value>();
        for _ in 0..*good {
            stream.next().unwrap().unwrap();
        }
        let err = stream.next().unwrap().unwrap_err();
        assert_eq!(err.to_string(), *message, "{input:?}");
        assert!(stream.next().is_none(), "{input:?}");
    }
    // Incomplete input can be read again from the offset once it is complete.
    let first = "[1] [2, ";
    let mut stream = Deserializer::from_str(first).into_iter::<Vec<u8>>();
    assert_eq!(stream.next().unwrap().unwrap(), [1]);
    assert!(stream.next().unwrap().unwrap_err().is_eof());
    let rest = format!("{}3]", &first[stream.byte_offset()..]);
    let mut stream = Deserializer::from_str(&rest).into_iter::<Vec<u8>>();
    assert_eq!(stream.next().unwrap().unwrap(), [2, 3]);
}

#[test]
fn end_checks_for_trailing_data() {
    let cases: &[(&str, Option<&str>)] = &[
        ("[1] ", None),
        ("[1] \n\t", None),
        ("[1] x", Some("trailing characters at line 1 column 5")),
        ("[1]\n[2]", Some("trailing characters at line 2 column 1")),
    ];
    for (input, message) in cases {
        for from_reader in [false, true] {
            let result = if from_reader {
                let mut de = Deserializer::from_reader(input.as_bytes());
                Vec::<u8>::deserialize(&mut de).unwrap();
                de.end()
            } else {
                let mut de = Deserializer::from_str(input);
                Vec::<u8>::deserialize(&mut de).unwrap();
                de.end()
            };
            assert_eq!(result.err().map(|e| e.to_string()).as_deref(), *message);
        }
    }
}

struct Failing;

impl Read for Failing {
    fn read(&mut self, _buf: &mut [u8]) -> io::Result<usize> {
        Err(io::Error::new(io::ErrorKind::ConnectionReset, "gone"))
    }
}

#[test]
fn errors_are_classified() {
    let io = from_reader::<_, Value>(Failing).unwrap_err();
    let syntax = from_str::<Value>("[1,]").unwrap_err();
    let data = from_str::<u8>("-1").unwrap_err();
    let eof = from_str::<Value>("[1,").unwrap_err();
    let cases = [
        (&io, Category::Io, [true, false, false, false]),
        (&syntax, Category::Syntax, [false, true, false, false]),
        (&data, Category::Data, [false, false, true, false]),
        (&eof, Category::Eof, [false, false, false, true]),
    ];
    for (err, category, flags) in cases {
        assert_eq!(err.classify(), category, "{err}");
        assert_eq!(
            [err.is_io(), err.is_syntax(), err.is_data(), err.is_eof()],
            flags,
            "{err}"
        );
    }
    assert_eq!(io::Error::from(io).kind(), io::ErrorKind::ConnectionReset);
    assert_eq!((syntax.line(), syntax.column()), (1, 4));
}

/// A recursive type: its nesting is the input's.
struct Node(#[allow(dead_code)] Vec<Node>);

impl<'de> Deserialize<'de> for Node {
    fn deserialize<D: wexel::Deserializer<'de>>(d: D) -> Result<Self, D::Error> {
        Vec::<Node>::deserialize(d).map(Node)
    }
}

#[test]
fn deep_input_is_an_error_not_a_stack_overflow() {
    for open in ["[", "{\"a\":"] {
        let deep = open.repeat(100_000);
        let check = |err: wexel_json::Error| {
            assert!(
                err.to_string().starts_with("recursion limit exceeded"),
                "{err}"
            );
            assert!(err.is_syntax());
        };
        check(from_str::<Value>(&deep).unwrap_err());
        check(from_slice::<IgnoredAny>(deep.as_bytes()).unwrap_err());
        check(from_reader::<_, Value>(deep.as_bytes()).unwrap_err());
        if open == "[" {
            check(from_str::<Node>(&deep).err().unwrap());
        }
        let mut stream = Deserializer::from_str(&deep).into_iter::<IgnoredAny>();
        check(stream.next().unwrap().unwrap_err());
    }
    // At most 127 levels are read; the 128th is too deep.
    let nested = |depth: usize| format!("{}{}", "[".repeat(depth), "]".repeat(depth));
    assert!(from_str::<Value>(&nested(127)).is_ok());
    assert!(from_str::<Value>(&nested(128)).is_err());
}

#[test]
fn the_benchmark_documents_read_alike_from_readers() {
    let dir = concat!(env!("CARGO_MANIFEST_DIR"), "/../../shared/json-corpus");
    for name in ["twitter", "citm_catalog", "canada"] {
        let path = format!("{}/{}.json", dir, name);
        let Ok(text) = std::fs::read_to_string(&path) else {
            eprintln!("{path} is not there; it is not read");
            continue;
        };
        let expected: Value = from_str(&text).unwrap();
        for step in [1, 4093] {
            let value: Value = from_reader(Trickle::new(text.as_bytes(), step)).unwrap();
            assert!(value == expected, "{name}, reads of {step}");
        }
    }
}
