// Expanded first: `a.rs` sorts before `sub/b.rs`.
#[derive(Serialize)]
struct First {
    a: u8,
}
