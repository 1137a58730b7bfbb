/// Doc comment
#[wexel(tag = "type", content = "data")]
enum Message<T> {
    #[wexel(alias = "q")] Quit,
    Move { x: i32, y: i32 },
    Write(String),
    Color(u8, u8, T::Assoc),
    #[wexel(other)] Unknown = 7,
}
