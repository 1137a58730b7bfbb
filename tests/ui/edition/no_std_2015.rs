// edition:2015
// A derive error in a `#![no_std]` crate of edition 2015: neither `::std` nor `::core` is
// in its root.

#![no_std]
#![allow(dead_code)]

#[macro_use]
extern crate wexel;

#[derive(Serialize, Deserialize)]
struct S {
    #[wexel(rename_all = "camelCase")]
    a: u8,
}
