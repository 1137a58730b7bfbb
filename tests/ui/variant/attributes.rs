// Variant attributes: literals, unknown words and `borrow` outside newtype variants.

#![allow(dead_code)]

#[derive(wexel::Deserialize)]
enum Variants<'a> {
    #[wexel(1, skip = "x", other(x), alias(x), tag = "t")]
    Unknown,
    #[wexel(borrow)]
    Tuple(&'a str, u8),
    #[wexel(borrow = "'a")]
    Struct { x: &'a str },
    #[wexel(borrow(x))]
    Unit,
    #[wexel(borrow(x))]
    Newtype(&'a str),
}
