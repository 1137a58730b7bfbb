// `#[wexel(default)]` on a field whose type does not implement `Default` is reported at its
// word `default` (a skipped field, whose default is implied, at the field), and on a container
// that does not implement it at the container's attribute; not at the derive.

#![allow(dead_code)]

#[derive(wexel::Deserialize)]
struct NoDefault(u8);

#[derive(wexel::Deserialize)]
struct Field {
    ok: u8,
    #[wexel(default)]
    bad: NoDefault,
}

#[derive(wexel::Deserialize)]
struct Tuple(u8, #[wexel(default)] NoDefault);

#[derive(wexel::Deserialize)]
struct Skipped {
    #[wexel(skip)]
    bad: NoDefault,
}

#[derive(wexel::Deserialize)]
#[wexel(default)]
struct Container {
    a: u8,
}

#[derive(wexel::Deserialize)]
#[wexel(transparent)]
struct Transparent {
    value: u8,
    #[wexel(default)]
    bad: NoDefault,
}

#[derive(wexel::Deserialize)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    Skipped(#[wexel(skip)] NoDefault),
}
