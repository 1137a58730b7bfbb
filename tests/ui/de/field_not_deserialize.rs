// A field whose type does not implement `Deserialize` is reported at that field, in structs
// and in every variant body, not at the derive: also the call that reads a missing field.

#![allow(dead_code)]

struct NotDeserialize;

#[derive(wexel::Deserialize)]
struct Named {
    ok: u8,
    bad: NotDeserialize,
}

#[derive(wexel::Deserialize)]
#[wexel(tag = "t", content = "c")]
enum Adjacent {
    Newtype(NotDeserialize),
}
