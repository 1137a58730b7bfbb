// `field_identifier` and `variant_identifier` are for enums, and exclude each other.

#![allow(dead_code)]

#[derive(wexel::Deserialize)]
#[wexel(field_identifier, variant_identifier)]
enum Both {
    A,
}

#[derive(wexel::Deserialize)]
#[wexel(field_identifier)]
struct FieldStruct;

#[derive(wexel::Deserialize)]
#[wexel(variant_identifier)]
struct VariantStruct {
    a: u8,
}

#[derive(wexel::Deserialize)]
#[wexel(variant_identifier)]
union VariantUnion {
    a: u8,
}
