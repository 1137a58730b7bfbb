// An internally tagged enum with a generic parameter: a unit variant, a newtype variant, a
// struct variant with renamed fields, a newtype variant whose field is skipped, a variant read
// by a custom function, a skipped variant and a catch-all.
#[derive(Deserialize)]
#[wexel(tag = "type", rename_all = "snake_case")]
pub enum Request<T> {
    Ping,
    Payload(T),
    #[wexel(alias = "move", rename_all = "camelCase")]
    MoveTo { target_x: i32, target_y: i32 },
    Reset(#[wexel(skip_deserializing)] u8),
    #[wexel(deserialize_with = "read_raw")]
    Raw { text: String },
    #[wexel(skip_deserializing)]
    Internal,
    #[wexel(other)]
    Unknown,
}
