// Expanded second, from a subdirectory.
#[derive(Deserialize)]
enum Second {
    A,
    B(u8),
}
