// A tag must not collide with the names around it.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(tag = "type")]
enum Internal {
    A { r#type: u8 },
    B { r#type: u8 },
}

#[derive(wexel::Serialize)]
#[wexel(tag = "kind")]
enum InternalAlias {
    A {
        #[wexel(alias = "kind")]
        x: u8,
    },
}

#[derive(wexel::Serialize)]
#[wexel(tag = "t", content = "t")]
enum Adjacent {
    A,
}
