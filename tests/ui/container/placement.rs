// Container attributes that only fit some kinds of items.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(default)]
struct DefaultTuple(u8);

#[derive(wexel::Serialize)]
#[wexel(default = "make")]
enum DefaultEnum {
    A,
}

#[derive(wexel::Serialize)]
#[wexel(default = "make")]
struct DefaultUnit;

#[derive(wexel::Serialize)]
#[wexel(tag = "t")]
struct TagTuple(u8, u8);

#[derive(wexel::Serialize)]
#[wexel(content = "c", untagged)]
struct ContentStruct {
    a: u8,
}

#[derive(wexel::Serialize)]
#[wexel(default, tag = "t", content = "c", untagged)]
union Union {
    a: u8,
}
