// The Deserialize derive's own preconditions: a struct that ends in a slice cannot be built
// from input, and a lifetime parameter called 'de would clash with the impl's own 'de. A
// struct that borrows 'static introduces no 'de, so its 'de parameter is fine.

#![allow(dead_code)]

use std::marker::PhantomData;

#[derive(wexel::Deserialize)]
struct Unsized {
    len: usize,
    data: [u8],
}

#[derive(wexel::Deserialize)]
struct Borrowing<'a, 'de> {
    text: &'a str,
    more: &'de str,
}

#[derive(wexel::Deserialize)]
struct StaticBorrow<'de> {
    text: &'static str,
    marker: PhantomData<&'de ()>,
}
