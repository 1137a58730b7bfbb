// A variant written by its own functions cannot skip itself or some of its fields.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
enum Serialize {
    #[wexel(serialize_with = "f", skip_serializing)]
    Skipped,
    #[wexel(serialize_with = "f")]
    Fields(#[wexel(skip_serializing, skip_serializing_if = "p")] u8, u8),
    #[wexel(serialize_with = "f")]
    Named {
        #[wexel(skip_serializing_if = "p")]
        x: u8,
    },
}

#[derive(wexel::Deserialize)]
enum Deserialize {
    #[wexel(with = "m", skip_deserializing)]
    Skipped,
    #[wexel(deserialize_with = "f")]
    Fields(u8, #[wexel(skip_deserializing)] u8),
}
