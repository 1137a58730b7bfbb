// edition:2015
// A derive error in a crate of edition 2015 whose root has an item named `core`.

#![allow(dead_code)]

#[macro_use]
extern crate wexel;

mod core {}

#[derive(Serialize)]
#[wexel(rename_all = "nonsense")]
struct S {
    a: u8,
}
