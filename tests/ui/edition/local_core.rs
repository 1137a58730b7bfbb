// A derive error in a `#![no_std]` crate of edition 2021 with local items named `core` and
// `std`.

#![no_std]
#![allow(dead_code)]

mod core {}
mod std {}

#[derive(wexel::Deserialize)]
#[wexel(deny_unknown_fields = "yes")]
struct S {
    a: u8,
}
