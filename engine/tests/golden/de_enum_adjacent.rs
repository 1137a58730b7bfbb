// An adjacently tagged enum borrowing from the input: unit, newtype, tuple and struct
// variants, a newtype variant read by a custom function, and unknown keys skipped.
#[derive(Deserialize)]
#[wexel(tag = "t", content = "c")]
pub enum Frame<'a> {
    Empty,
    Text(&'a str),
    Span(u32, u32),
    Named { name: &'a str, size: u64 },
    Hex(#[wexel(deserialize_with = "read_hex")] u32),
}
