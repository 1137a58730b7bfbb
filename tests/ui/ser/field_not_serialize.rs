// A field whose type does not implement `Serialize` is reported at that field's type, once, in
// structs, tuple structs and every variant body, not at the derive.

#![allow(dead_code)]

struct NotSerialize;

#[derive(wexel::Serialize)]
struct Named {
    ok: u8,
    bad: NotSerialize,
}

#[derive(wexel::Serialize)]
struct Tuple(u8, NotSerialize);

#[derive(wexel::Serialize)]
struct Newtype(NotSerialize);

#[derive(wexel::Serialize)]
enum External {
    Newtype(NotSerialize),
    Struct { ok: u8, bad: NotSerialize },
}

#[derive(wexel::Serialize)]
#[wexel(tag = "type")]
enum Internal {
    Newtype(NotSerialize),
}

#[derive(wexel::Serialize)]
#[wexel(untagged)]
enum Untagged {
    Tuple(u8, NotSerialize),
}

#[derive(wexel::Serialize)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    Struct {
        /// A documented field is reported at its type too.
        bad: NotSerialize,
    },
}

#[derive(wexel::Serialize)]
#[wexel(transparent)]
struct Transparent {
    bad: NotSerialize,
}

#[derive(wexel::Serialize)]
struct Flattened {
    #[wexel(flatten)]
    bad: NotSerialize,
}
