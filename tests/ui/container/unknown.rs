// Unknown container attributes, and known ones written in a form they do not take.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(bogus, wexel::foo, transparent = "yes", untagged(x), rename_all, tag)]
#[wexel("literal")]
enum Unknown {
    A,
}
