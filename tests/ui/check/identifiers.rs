// Where `other` may stand, and what identifier enums may hold.

#![allow(dead_code)]

#[derive(wexel::Deserialize)]
enum Other {
    #[wexel(other)]
    NotLast,
    #[wexel(other)]
    NotUnit(u8),
    Last,
}

#[derive(wexel::Serialize)]
#[wexel(untagged)]
enum Untagged {
    A,
    #[wexel(other)]
    B,
}

#[derive(wexel::Deserialize)]
#[wexel(field_identifier)]
enum FieldIdentifier {
    #[wexel(other)]
    OtherFirst,
    Newtype(u8),
    Struct { x: u8 },
    Tuple(u8, u8),
    Last(String),
}

#[derive(wexel::Deserialize)]
#[wexel(variant_identifier)]
enum VariantIdentifier {
    A,
    #[wexel(other)]
    B,
    C(u8),
}
