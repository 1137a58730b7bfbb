// Borrowing needs lifetimes in the field's type, and only those can be borrowed.

#![allow(dead_code)]

use std::borrow::Cow;

#[derive(wexel::Deserialize)]
struct Borrow<'a> {
    #[wexel(borrow)]
    nothing: u32,
    #[wexel(borrow = "'b + 'c")]
    other: &'a str,
    #[wexel(borrow)]
    fine: Cow<'a, str>,
}

#[derive(wexel::Deserialize)]
struct Tuple(#[wexel(borrow = "'a")] u32);
