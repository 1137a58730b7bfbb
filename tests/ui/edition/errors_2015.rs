// edition:2015
// A derive error reaches a crate of edition 2015 as its own message, where `::core` would
// name the crate root's (absent) `core`.

#![allow(dead_code)]

#[macro_use]
extern crate wexel;

#[derive(Serialize)]
#[wexel(bogus)]
struct Unknown {
    a: u8,
}

#[derive(Deserialize)]
#[wexel(transparent)]
struct NoField;

#[derive(Serialize)]
union Union {
    a: u8,
}
