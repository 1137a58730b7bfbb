// The default representation: the variant name wraps the content. A skipped variant fails at
// run time, a newtype variant whose field is skipped serializes as a unit variant, a variant
// with its own function is its newtype content, and a flattened struct variant goes through
// the local `__EnumFlatten` map.
#[derive(Serialize)]
#[wexel(rename_all = "snake_case")]
pub enum Message<'a, T> {
    Ping,
    Text(#[wexel(serialize_with = "as_upper")] &'a str),
    Empty(#[wexel(skip_serializing)] T),
    Move(i32, #[wexel(skip_serializing)] u8, i32),
    Point {
        x: T,
        #[wexel(skip_serializing_if = "Option::is_none")]
        label: Option<&'a str>,
    },
    #[wexel(skip_serializing)]
    Internal(u64),
    #[wexel(serialize_with = "ser_pair")]
    Pair(T, T),
    Tagged {
        id: u32,
        #[wexel(flatten)]
        extra: Extra,
    },
}
