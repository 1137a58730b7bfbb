//! A value that the target type does not read (an unknown field, an
//! `IgnoredAny`) is skipped without being decoded, in place over slices and
//! text and step by step over a reader. Whichever way, the same values pass
//! and a malformed one fails with the same error at the same byte, read alone,
//! as an unknown field or as an element. The expected results were taken from
//! the reading that decoded every skipped value.

use wexel::de::IgnoredAny;
use wexel::Deserialize;

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Keep {
    a: u8,
    b: u8,
}

/// (the skipped value; the result of reading it alone as an `IgnoredAny`, as the unknown
/// field `skip` of `{"a": 1, "skip": VALUE, "b": 2}` read as a `Keep`, and as the first
/// element of `[VALUE, 5]` read as an `(IgnoredAny, u8)`), `ok` for success.
#[rustfmt::skip]
const CASES: &[(&[u8], &str, &str, &str)] = &[
    (b"null", "ok", "ok", "ok"),
    (b"nul", "EOF while parsing a value at line 1 column 3", "expected ident at skip line 1 column 21", "expected ident at [0] line 1 column 5"),
    (b"nulx", "expected ident at line 1 column 4", "expected ident at skip line 1 column 21", "expected ident at [0] line 1 column 5"),
    (b"n", "EOF while parsing a value at line 1 column 1", "expected ident at skip line 1 column 19", "expected ident at [0] line 1 column 3"),
    (b"true", "ok", "ok", "ok"),
    (b"tru", "EOF while parsing a value at line 1 column 3", "expected ident at skip line 1 column 21", "expected ident at [0] line 1 column 5"),
    (b"trUe", "expected ident at line 1 column 3", "expected ident at skip line 1 column 20", "expected ident at [0] line 1 column 4"),
    (b"false", "ok", "ok", "ok"),
    (b"fals", "EOF while parsing a value at line 1 column 4", "expected ident at skip line 1 column 22", "expected ident at [0] line 1 column 6"),
    (b"falsey", "trailing characters at line 1 column 6", "expected `,` or `}` at line 1 column 23", "expected `,` or `]` at line 1 column 7"),
    (b"nullnull", "trailing characters at line 1 column 5", "expected `,` or `}` at line 1 column 22", "expected `,` or `]` at line 1 column 6"),
    (b"0", "ok", "ok", "ok"),
    (b"-0", "ok", "ok", "ok"),
    (b"7", "ok", "ok", "ok"),
    (b"-", "EOF while parsing a value at line 1 column 1", "invalid number at skip line 1 column 19", "invalid number at [0] line 1 column 3"),
    (b"-x", "invalid number at line 1 column 2", "invalid number at skip line 1 column 19", "invalid number at [0] line 1 column 3"),
    (b"--1", "invalid number at line 1 column 2", "invalid number at skip line 1 column 19", "invalid number at [0] line 1 column 3"),
    (b"01", "invalid number at line 1 column 2", "invalid number at skip line 1 column 19", "invalid number at [0] line 1 column 3"),
    (b"-01", "invalid number at line 1 column 3", "invalid number at skip line 1 column 20", "invalid number at [0] line 1 column 4"),
    (b"00", "invalid number at line 1 column 2", "invalid number at skip line 1 column 19", "invalid number at [0] line 1 column 3"),
    (b"1.", "EOF while parsing a value at line 1 column 2", "invalid number at skip line 1 column 20", "invalid number at [0] line 1 column 4"),
    (b"1.x", "invalid number at line 1 column 3", "invalid number at skip line 1 column 20", "invalid number at [0] line 1 column 4"),
    (b"1.5", "ok", "ok", "ok"),
    (b"1.5e", "EOF while parsing a value at line 1 column 4", "invalid number at skip line 1 column 22", "invalid number at [0] line 1 column 6"),
    (b"1.5e+", "EOF while parsing a value at line 1 column 5", "invalid number at skip line 1 column 23", "invalid number at [0] line 1 column 7"),
    (b"1.5e-x", "invalid number at line 1 column 6", "invalid number at skip line 1 column 23", "invalid number at [0] line 1 column 7"),
    (b"1e", "EOF while parsing a value at line 1 column 2", "invalid number at skip line 1 column 20", "invalid number at [0] line 1 column 4"),
    (b"1E+9", "ok", "ok", "ok"),
    (b"-1.5E+10", "ok", "ok", "ok"),
    (b"1e-7", "ok", "ok", "ok"),
    (b".5", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b"+1", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b"1e400", "ok", "ok", "ok"),
    (b"-1e400", "ok", "ok", "ok"),
    (b"123456789012345678901234567890", "ok", "ok", "ok"),
    (b"1.2345678901234567890123456789e-5", "ok", "ok", "ok"),
    (b"1e99999999999999999999", "ok", "ok", "ok"),
    (b"0.0000000000000000000000001", "ok", "ok", "ok"),
    (b"1x", "trailing characters at line 1 column 2", "expected `,` or `}` at line 1 column 19", "expected `,` or `]` at line 1 column 3"),
    (b"1.5.5", "trailing characters at line 1 column 4", "expected `,` or `}` at line 1 column 21", "expected `,` or `]` at line 1 column 5"),
    (b"1e5e5", "trailing characters at line 1 column 4", "expected `,` or `}` at line 1 column 21", "expected `,` or `]` at line 1 column 5"),
    (b"0x10", "trailing characters at line 1 column 2", "expected `,` or `}` at line 1 column 19", "expected `,` or `]` at line 1 column 3"),
    (b"12345678", "ok", "ok", "ok"),
    (b"1234567890123456", "ok", "ok", "ok"),
    (b"-12345678.12345678e+12345678", "ok", "ok", "ok"),
    (b"\"\"", "ok", "ok", "ok"),
    (b"\"abc\"", "ok", "ok", "ok"),
    (b"\"a\\\"b\"", "ok", "ok", "ok"),
    (b"\"\\\\\"", "ok", "ok", "ok"),
    (b"\"\\/\\b\\f\\n\\r\\t\"", "ok", "ok", "ok"),
    (b"\"\\u00e9\"", "ok", "ok", "ok"),
    (b"\"\\u00E9x\"", "ok", "ok", "ok"),
    (b"\"\\ud83d\\ude00\"", "ok", "ok", "ok"),
    (b"\"\\ud83d\"", "lone leading surrogate in hex escape at line 1 column 8", "lone leading surrogate in hex escape at skip line 1 column 25", "lone leading surrogate in hex escape at [0] line 1 column 9"),
    (b"\"\\ud83dx\"", "lone leading surrogate in hex escape at line 1 column 8", "lone leading surrogate in hex escape at skip line 1 column 25", "lone leading surrogate in hex escape at [0] line 1 column 9"),
    (b"\"\\ud83d\\u0041\"", "lone leading surrogate in hex escape at line 1 column 14", "lone leading surrogate in hex escape at skip line 1 column 31", "lone leading surrogate in hex escape at [0] line 1 column 15"),
    (b"\"\\ud83d\\\"", "lone leading surrogate in hex escape at line 1 column 8", "lone leading surrogate in hex escape at skip line 1 column 25", "lone leading surrogate in hex escape at [0] line 1 column 9"),
    (b"\"\\ude00\"", "lone trailing surrogate in hex escape at line 1 column 8", "lone trailing surrogate in hex escape at skip line 1 column 25", "lone trailing surrogate in hex escape at [0] line 1 column 9"),
    (b"\"\\x\"", "invalid escape at line 1 column 3", "invalid escape at skip line 1 column 20", "invalid escape at [0] line 1 column 4"),
    (b"\"\\u12G4\"", "invalid escape at line 1 column 6", "invalid escape at skip line 1 column 23", "invalid escape at [0] line 1 column 7"),
    (b"\"\\u12\"", "invalid escape at line 1 column 6", "invalid escape at skip line 1 column 23", "invalid escape at [0] line 1 column 7"),
    (b"\"\\u\"", "invalid escape at line 1 column 4", "invalid escape at skip line 1 column 21", "invalid escape at [0] line 1 column 5"),
    (b"\"abc", "EOF while parsing a string at line 1 column 4", "expected `,` or `}` at line 1 column 25", "EOF while parsing a string at [0] line 1 column 9"),
    (b"\"a\\", "EOF while parsing a string at line 1 column 3", "invalid escape at skip line 1 column 21", "invalid escape at [0] line 1 column 5"),
    (b"\"", "EOF while parsing a string at line 1 column 1", "expected `,` or `}` at line 1 column 22", "EOF while parsing a string at [0] line 1 column 6"),
    (b"\"tab\there\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 5", "control character (\\u0000-\\u001F) found while parsing a string at skip line 1 column 22", "control character (\\u0000-\\u001F) found while parsing a string at [0] line 1 column 6"),
    (b"\"nl\nx\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4", "control character (\\u0000-\\u001F) found while parsing a string at skip line 1 column 21", "control character (\\u0000-\\u001F) found while parsing a string at [0] line 1 column 5"),
    (b"\"nul\x00\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 5", "control character (\\u0000-\\u001F) found while parsing a string at skip line 1 column 22", "control character (\\u0000-\\u001F) found while parsing a string at [0] line 1 column 6"),
    (b"\"\x1f\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2", "control character (\\u0000-\\u001F) found while parsing a string at skip line 1 column 19", "control character (\\u0000-\\u001F) found while parsing a string at [0] line 1 column 3"),
    (b"\"\x7f\"", "ok", "ok", "ok"),
    (b"\"\xc3\xa9 \xc3\xbcn\xc3\xaf \xf0\x9f\x98\x80\"", "ok", "ok", "ok"),
    (b"\"aaaaaaa\\nbbbbbbbbb\"", "ok", "ok", "ok"),
    (b"\"aaaaaaaaaaaaaaa\"", "ok", "ok", "ok"),
    (b"\"aaaaaaaaaaaaaaaa\t\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 18", "control character (\\u0000-\\u001F) found while parsing a string at skip line 1 column 35", "control character (\\u0000-\\u001F) found while parsing a string at [0] line 1 column 19"),
    (b"\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\q\"", "invalid escape at line 1 column 36", "invalid escape at skip line 1 column 53", "invalid escape at [0] line 1 column 37"),
    (b"\"\xff\"", "invalid unicode code point at line 1 column 2", "invalid unicode code point at skip line 1 column 19", "invalid unicode code point at [0] line 1 column 3"),
    (b"\"ok\xc3\"", "invalid unicode code point at line 1 column 4", "invalid unicode code point at skip line 1 column 21", "invalid unicode code point at [0] line 1 column 5"),
    (b"\"\xc3\xa9\xe2\x82\"", "invalid unicode code point at line 1 column 4", "invalid unicode code point at skip line 1 column 21", "invalid unicode code point at [0] line 1 column 5"),
    (b"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2", "invalid unicode code point at skip line 1 column 19", "invalid unicode code point at [0] line 1 column 3"),
    (b"\"a\\n\xff\"", "invalid unicode code point at line 1 column 5", "invalid unicode code point at skip line 1 column 22", "invalid unicode code point at [0] line 1 column 6"),
    (b"\"\xff\\q\"", "invalid escape at line 1 column 4", "invalid escape at skip line 1 column 21", "invalid escape at [0] line 1 column 5"),
    (b"\"\\u00e9\xff\"", "invalid unicode code point at line 1 column 8", "invalid unicode code point at skip line 1 column 25", "invalid unicode code point at [0] line 1 column 9"),
    (b"[]", "ok", "ok", "ok"),
    (b"[ ]", "ok", "ok", "ok"),
    (b"[\n]", "ok", "ok", "ok"),
    (b"[1,2]", "ok", "ok", "ok"),
    (b"[1 , 2 ]", "ok", "ok", "ok"),
    (b"[1,]", "trailing comma at line 1 column 4", "trailing comma at skip line 1 column 21", "trailing comma at [0] line 1 column 5"),
    (b"[1 ,\n ]", "trailing comma at line 2 column 2", "trailing comma at skip line 2 column 2", "trailing comma at [0] line 2 column 2"),
    (b"[1 2]", "expected `,` or `]` at line 1 column 4", "expected `,` or `]` at skip line 1 column 21", "expected `,` or `]` at [0] line 1 column 5"),
    (b"[", "EOF while parsing a list at line 1 column 1", "expected value at skip line 1 column 19", "expected value at [0] line 1 column 3"),
    (b"[1", "EOF while parsing a list at line 1 column 2", "expected `,` or `]` at skip line 1 column 25", "EOF while parsing a list at line 1 column 7"),
    (b"[1,", "EOF while parsing a value at line 1 column 3", "expected value at skip line 1 column 21", "expected value at [0] line 1 column 5"),
    (b"[ ", "EOF while parsing a list at line 1 column 2", "expected value at skip line 1 column 20", "expected value at [0] line 1 column 4"),
    (b"[,1]", "expected value at line 1 column 2", "expected value at skip line 1 column 19", "expected value at [0] line 1 column 3"),
    (b"[1,,2]", "expected value at line 1 column 4", "expected value at skip line 1 column 21", "expected value at [0] line 1 column 5"),
    (b"[[[]]]", "ok", "ok", "ok"),
    (b"[{}]", "ok", "ok", "ok"),
    (b"]", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "invalid length 0, expected a tuple of size 2 at line 1 column 1"),
    (b"[1}", "expected `,` or `]` at line 1 column 3", "expected `,` or `]` at skip line 1 column 20", "expected `,` or `]` at [0] line 1 column 4"),
    (b"[1:2]", "expected `,` or `]` at line 1 column 3", "expected `,` or `]` at skip line 1 column 20", "expected `,` or `]` at [0] line 1 column 4"),
    (b"[[1],[2,[3,\"x\"]]]", "ok", "ok", "ok"),
    (b"[[1],[2,[3,\"x\"]]", "EOF while parsing a list at line 1 column 16", "expected `,` or `]` at skip line 1 column 39", "EOF while parsing a list at line 1 column 21"),
    (b"[\"a\",\"\\q\"]", "invalid escape at line 1 column 8", "invalid escape at skip line 1 column 25", "invalid escape at [0] line 1 column 9"),
    (b"[tru]", "expected ident at line 1 column 5", "expected ident at skip line 1 column 22", "expected ident at [0] line 1 column 6"),
    (b"[-]", "invalid number at line 1 column 3", "invalid number at skip line 1 column 20", "invalid number at [0] line 1 column 4"),
    (b"[1.]", "invalid number at line 1 column 4", "invalid number at skip line 1 column 21", "invalid number at [0] line 1 column 5"),
    (b"[\n 1,\n  x]", "expected value at line 3 column 3", "expected value at skip line 3 column 3", "expected value at [0] line 3 column 3"),
    (b"{}", "ok", "ok", "ok"),
    (b"{ }", "ok", "ok", "ok"),
    (b"{\"a\":1}", "ok", "ok", "ok"),
    (b"{\"a\" : 1 , \"b\" : [ ] }", "ok", "ok", "ok"),
    (b"{\"a\":1,}", "trailing comma at line 1 column 8", "trailing comma at skip line 1 column 25", "trailing comma at [0] line 1 column 9"),
    (b"{\"a\":1 ,\n}", "trailing comma at line 2 column 1", "trailing comma at skip line 2 column 1", "trailing comma at [0] line 2 column 1"),
    (b"{\"a\" 1}", "expected `:` at line 1 column 6", "expected `:` at skip line 1 column 23", "expected `:` at [0] line 1 column 7"),
    (b"{1:2}", "key must be a string at line 1 column 2", "key must be a string at skip line 1 column 19", "key must be a string at [0] line 1 column 3"),
    (b"{\"a\":}", "expected value at line 1 column 6", "expected value at skip line 1 column 23", "expected value at [0] line 1 column 7"),
    (b"{\"a\"", "EOF while parsing an object at line 1 column 4", "expected `:` at skip line 1 column 22", "expected `:` at [0] line 1 column 6"),
    (b"{\"a\":1", "EOF while parsing an object at line 1 column 6", "EOF while parsing an object at line 1 column 32", "key must be a string at [0] line 1 column 10"),
    (b"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8", "expected `,` or `}` at skip line 1 column 25", "expected `,` or `}` at [0] line 1 column 9"),
    (b"{", "EOF while parsing an object at line 1 column 1", "key must be a string at skip line 1 column 19", "key must be a string at [0] line 1 column 3"),
    (b"{ ", "EOF while parsing an object at line 1 column 2", "key must be a string at skip line 1 column 20", "key must be a string at [0] line 1 column 4"),
    (b"{\"a\":1,", "EOF while parsing an object at line 1 column 7", "key must be a string at skip line 1 column 25", "key must be a string at [0] line 1 column 9"),
    (b"{\"a\":1]", "expected `,` or `}` at line 1 column 7", "expected `,` or `}` at skip line 1 column 24", "expected `,` or `}` at [0] line 1 column 8"),
    (b"{,}", "key must be a string at line 1 column 2", "key must be a string at skip line 1 column 19", "key must be a string at [0] line 1 column 3"),
    (b"{\"a\":[1,{\"b\":\"\\q\"}]}", "invalid escape at line 1 column 16", "invalid escape at skip line 1 column 33", "invalid escape at [0] line 1 column 17"),
    (b"{\"a\":{\"b\":{\"c\":null}}}", "ok", "ok", "ok"),
    (b"{\"\\q\":1}", "invalid escape at line 1 column 4", "invalid escape at skip line 1 column 21", "invalid escape at [0] line 1 column 5"),
    (b"{\"a\x01\":1}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4", "control character (\\u0000-\\u001F) found while parsing a string at skip line 1 column 21", "control character (\\u0000-\\u001F) found while parsing a string at [0] line 1 column 5"),
    (b"{\"\xff\":1}", "invalid unicode code point at line 1 column 3", "invalid unicode code point at skip line 1 column 20", "invalid unicode code point at [0] line 1 column 4"),
    (b"{\"a\"::1}", "expected value at line 1 column 6", "expected value at skip line 1 column 23", "expected value at [0] line 1 column 7"),
    (b"{\"a\":1,\"a\":2}", "ok", "ok", "ok"),
    (b"{\"a\":1}}", "trailing characters at line 1 column 8", "missing field `b` at line 1 column 1", "expected `,` or `]` at line 1 column 9"),
    (b"{\"a\":[}", "expected value at line 1 column 7", "expected value at skip line 1 column 24", "expected value at [0] line 1 column 8"),
    (b"{\"a\"\n:\n1\n,\n\"b\"\n:2}", "ok", "ok", "ok"),
    (b"x", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b"}", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b" ", "EOF while parsing a value at line 1 column 1", "expected value at skip line 1 column 19", "expected value at [0] line 1 column 3"),
    (b"\n\n  ", "EOF while parsing a value at line 3 column 2", "expected value at skip line 3 column 3", "expected value at [0] line 3 column 3"),
    (b":", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b",", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b"\x00", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b"\xef\xbb\xbfnull", "expected value at line 1 column 1", "expected value at skip line 1 column 18", "expected value at [0] line 1 column 2"),
    (b"  \t\r\n null", "ok", "ok", "ok"),
    (b"[1e400, \"\\ud83d\\ude00\", {\"k\": [true, false, null, -0.5e-3]}]", "ok", "ok", "ok"),
];

/// Where the reader's errors differ from the slice's: it decodes the strings it skips,
/// checking the decoded text, and reads a leading surrogate's backslash before looking
/// for the `u`.
#[rustfmt::skip]
const READER_CASES: &[(&[u8], [&str; 3])] = &[
    (b"\"\\ud83d\\\"", [
        "lone leading surrogate in hex escape at line 1 column 10",
        "lone leading surrogate in hex escape at skip line 1 column 27",
        "lone leading surrogate in hex escape at [0] line 1 column 11",
    ]),
    (b"\"a\\n\xff\"", [
        "invalid unicode code point at line 1 column 7",
        "invalid unicode code point at skip line 1 column 24",
        "invalid unicode code point at [0] line 1 column 8",
    ]),
    (b"\"\\u00e9\xff\"", [
        "invalid unicode code point at line 1 column 10",
        "invalid unicode code point at skip line 1 column 27",
        "invalid unicode code point at [0] line 1 column 11",
    ]),
];

fn show<T>(result: Result<T, wexel_json::Error>) -> String {
    match result {
        Ok(_) => "ok".to_owned(),
        Err(err) => err.to_string(),
    }
}

fn in_struct(value: &[u8]) -> Vec<u8> {
    [&b"{\"a\": 1, \"skip\": "[..], value, b", \"b\": 2}"].concat()
}

fn in_seq(value: &[u8]) -> Vec<u8> {
    [&b"["[..], value, b", 5]"].concat()
}

/// The three results through each reader: from bytes, from text (when the value is
/// UTF-8) and from an `io::Read`.
fn results(value: &[u8]) -> Vec<(&'static str, [String; 3])> {
    let (s, q) = (in_struct(value), in_seq(value));
    let mut all = vec![
        (
            "from_slice",
            [
                show(wexel_json::from_slice::<IgnoredAny>(value)),
                show(wexel_json::from_slice::<Keep>(&s)),
                show(wexel_json::from_slice::<(IgnoredAny, u8)>(&q)),
            ],
        ),
        (
            "from_reader",
            [
                show(wexel_json::from_reader::<_, IgnoredAny>(value)),
                show(wexel_json::from_reader::<_, Keep>(&s[..])),
                show(wexel_json::from_reader::<_, (IgnoredAny, u8)>(&q[..])),
            ],
        ),
    ];
    if let Ok(text) = std::str::from_utf8(value) {
        let (s, q) = (
            std::str::from_utf8(&s).unwrap(),
            std::str::from_utf8(&q).unwrap(),
        );
        all.push((
            "from_str",
            [
                show(wexel_json::from_str::<IgnoredAny>(text)),
                show(wexel_json::from_str::<Keep>(s)),
                show(wexel_json::from_str::<(IgnoredAny, u8)>(q)),
            ],
        ));
    }
    all
}

fn check(value: &[u8], expected: [&str; 3]) {
    for (reader, got) in results(value) {
        let expected = READER_CASES
            .iter()
            .find(|(v, _)| reader == "from_reader" && *v == value)
            .map_or(expected, |(_, own)| *own);
        assert_eq!(
            got,
            expected,
            "{reader} {:?}",
            String::from_utf8_lossy(value)
        );
    }
}

#[test]
fn skipped_values_are_accepted_and_rejected_as_before() {
    for &(value, alone, field, element) in CASES {
        check(value, [alone, field, element]);
    }
    // No value at all.
    check(
        b"",
        [
            "EOF while parsing a value at line 1 column 0",
            "expected value at skip line 1 column 18",
            "expected value at [0] line 1 column 2",
        ],
    );
}

#[test]
fn skipped_values_keep_the_nesting_limit() {
    // (levels, the three results) for nested arrays, objects and both alternating;
    // the struct and the tuple around the value take a level of their own.
    type Results = [&'static str; 3];
    #[rustfmt::skip]
    let cases: &[(usize, Results, Results, Results)] = &[
        (126, ["ok"; 3], ["ok"; 3], ["ok"; 3]),
        (127,
            ["ok", "recursion limit exceeded at skip line 1 column 144",
                "recursion limit exceeded at [0] line 1 column 128"],
            ["ok", "recursion limit exceeded at skip line 1 column 648",
                "recursion limit exceeded at [0] line 1 column 632"],
            ["ok", "recursion limit exceeded at skip line 1 column 396",
                "recursion limit exceeded at [0] line 1 column 380"]),
        (128,
            ["recursion limit exceeded at line 1 column 128",
                "recursion limit exceeded at skip line 1 column 144",
                "recursion limit exceeded at [0] line 1 column 128"],
            ["recursion limit exceeded at line 1 column 636",
                "recursion limit exceeded at skip line 1 column 648",
                "recursion limit exceeded at [0] line 1 column 632"],
            ["recursion limit exceeded at line 1 column 380",
                "recursion limit exceeded at skip line 1 column 396",
                "recursion limit exceeded at [0] line 1 column 380"]),
    ];
    for &(levels, arrays, objects, both) in cases {
        check(
            format!("{}{}", "[".repeat(levels), "]".repeat(levels)).as_bytes(),
            arrays,
        );
        check(
            format!("{}1{}", "{\"a\":".repeat(levels), "}".repeat(levels)).as_bytes(),
            objects,
        );
        let (pairs, odd) = (levels / 2, levels % 2 == 1);
        let inner = if odd { "[0]" } else { "0" };
        check(
            format!("{}{inner}{}", "[{\"a\":".repeat(pairs), "}]".repeat(pairs)).as_bytes(),
            both,
        );
    }
}

/// Without the nesting limit, deep values skip alike from text and from a reader,
/// beyond the levels that the scan keeps track of in bits.
#[cfg(feature = "unbounded_depth")]
#[test]
fn skipped_values_nest_without_limit() {
    for levels in [127, 128, 129, 1000] {
        for inner in ["1", "[1,]", "{\"k\" 1}", "\"\\q\"", "]"] {
            let doc = format!(
                "{}{inner}{}",
                "[{\"a\":".repeat(levels),
                "}]".repeat(levels)
            );
            let mut from_text = wexel_json::Deserializer::from_str(&doc);
            from_text.disable_recursion_limit();
            let mut from_reader = wexel_json::Deserializer::from_reader(doc.as_bytes());
            from_reader.disable_recursion_limit();
            let text = show(IgnoredAny::deserialize(&mut from_text).and_then(|_| from_text.end()));
            let reader =
                show(IgnoredAny::deserialize(&mut from_reader).and_then(|_| from_reader.end()));
            assert_eq!(text, reader, "{levels} {inner}");
        }
    }
}
