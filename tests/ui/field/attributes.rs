// Field attributes: literals and unknown words, known ones included in unlisted forms.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
struct Fields {
    #[wexel('c', bogus, flatten = "x", skip(x), default(x), rename_all = "camelCase", borrow(x))]
    a: u8,
}
