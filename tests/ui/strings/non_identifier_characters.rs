// Strings holding code in which a character belongs to no identifier and to no token (a
// no-break space, a zero-width space, a zero-width joiner, an emoji) are malformed code: the
// attribute's ordinary parse error, at the string, and never a panic of the derive.

#![allow(dead_code)]

mod m {}

#[derive(wexel::Serialize, wexel::Deserialize)]
#[wexel(bound = "T:\u{a0}Clone")]
struct Fields<T> {
    #[wexel(with = "m\u{200b}")]
    with: T,
    #[wexel(deserialize_with = "a\u{a0}b")]
    deserialize_with: u8,
    #[wexel(serialize_with = "x\u{200d}y", default = "\u{1f600}")]
    joined: u8,
    #[wexel(skip_serializing_if = "Option::is_none\u{200b}")]
    skipped: Option<u8>,
}

#[derive(wexel::Serialize)]
#[wexel(crate = "wexel\u{a0}", into = "Vec<u8\u{200b}>")]
struct Container;

#[derive(wexel::Deserialize)]
#[wexel(try_from = "u8\u{feff}")]
struct Conversions;

#[derive(wexel::Serialize)]
#[wexel(remote = "Other\u{200b}")]
struct Remote {
    #[wexel(getter = "Self::get\u{a0}")]
    x: u8,
}
