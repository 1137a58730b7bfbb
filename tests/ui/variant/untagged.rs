// `#[wexel(untagged)]` on variants: untagged variants come after every tagged one, carry no
// name and cannot stand for unknown tags, and identifier enums have none.

#![allow(dead_code)]

#[derive(wexel::Serialize, wexel::Deserialize)]
enum Order {
    A,
    #[wexel(untagged)]
    B(u8),
    C,
    #[wexel(untagged)]
    D(String),
    E { x: u8 },
}

#[derive(wexel::Deserialize)]
#[wexel(tag = "type")]
enum SameVariant {
    A,
    #[wexel(untagged, other)]
    B,
    #[wexel(untagged, rename = "c")]
    C(u8),
    #[wexel(alias = "d")]
    #[wexel(untagged)]
    D(String),
}

#[derive(wexel::Deserialize)]
#[wexel(field_identifier)]
enum Identifier {
    A,
    #[wexel(untagged)]
    B,
}
