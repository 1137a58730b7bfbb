// Tag and content side by side: tuple and struct contents, and a variant with its own
// function, are serialized through the local `__AdjacentlyTagged` wrapper of references to
// the fields, with the `'__a` lifetime that every parameter outlives.
#[derive(Serialize)]
#[wexel(tag = "t", content = "c")]
enum Frame<'a, T: Clone> {
    Close,
    Data(&'a [u8]),
    Pair(T, #[wexel(skip_serializing)] u8),
    Header {
        name: &'a str,
        #[wexel(serialize_with = "as_hex")]
        value: u32,
    },
    #[wexel(serialize_with = "ser_raw")]
    Raw(T, u8),
}
