// All errors of one derive come out together, in the order they were recorded: container
// attributes, then fields, then the semantic checks.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(rename = "a")]
#[wexel(rename(serialize = "b"))]
struct Tuple(#[wexel(bogus)] u8, #[wexel(flatten)] u8);
