// `rename_all` takes one of eight rule names, case-sensitively.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(rename_all = "Snake")]
struct Container {
    a: u8,
}

#[derive(wexel::Serialize)]
#[wexel(rename_all(serialize = "kebab_case", deserialize = "snake_case"))]
enum Variants {
    #[wexel(rename_all = "pascalcase")]
    A { b: u8 },
    #[wexel(rename_all(deserialize = "lower case"))]
    B,
}
