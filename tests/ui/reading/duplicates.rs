// A repeated attribute is reported at its second occurrence; the first value stays.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(deny_unknown_fields, deny_unknown_fields)]
#[wexel(rename(serialize = "a", serialize = "b"))]
struct Container {
    #[wexel(default, default = "make")]
    field: u8,
}

#[derive(wexel::Serialize)]
enum Variants {
    #[wexel(skip, skip_serializing)]
    Skipped,
    #[wexel(serialize_with = "f", with = "m")]
    With(u8),
    #[wexel(rename(deserialize = "x", deserialize = "y"), rename(serialize = "s", deserialize = "d", serialize = "t"))]
    Renamed,
}

#[derive(wexel::Deserialize)]
enum Borrowed<'a> {
    #[wexel(borrow)]
    Both(#[wexel(borrow)] &'a str),
}
