// The characters written as themselves in the strings rather than as escapes.

#![allow(dead_code)]

#[derive(wexel::Deserialize)]
#[wexel(from = "u8 ")]
struct Raw {
    #[wexel(default = "a​")]
    x: u8,
}
