// An untagged enum: every variant style, tried in declaration order, with a skipped variant
// and a field read by a custom function.
#[derive(Deserialize)]
#[wexel(untagged)]
pub enum Value {
    Null,
    Number(f64),
    Pair(String, #[wexel(deserialize_with = "read_flag")] bool),
    Object { key: String, value: Box<Value> },
    #[wexel(skip_deserializing)]
    Cached(u64),
}
