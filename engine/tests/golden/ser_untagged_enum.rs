// No tag at all: every variant serializes as its content alone.
#[derive(Serialize)]
#[wexel(untagged)]
enum Value<T> {
    Null,
    Number(T),
    Pair(T, #[wexel(skip_serializing_if = "is_zero")] u8),
    Object {
        key: String,
        #[wexel(skip)]
        cache: u8,
    },
    #[wexel(serialize_with = "ser_text")]
    Text { text: String },
}
