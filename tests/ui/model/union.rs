// A union has no model; its container attributes are read, and reported, first.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
union Plain {
    a: u8,
    b: u16,
}

#[derive(wexel::Deserialize)]
#[wexel(untagged, bogus)]
union WithAttributes {
    a: u8,
}
