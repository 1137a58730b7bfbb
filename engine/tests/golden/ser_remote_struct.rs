// A local copy of a generic type of another crate: an inherent `serialize` function with the
// copy's visibility, the pretence that uses every field, and a field read through a getter.
#[derive(Serialize)]
#[wexel(remote = "ext::Pair")]
pub struct PairDef<T> {
    left: T,
    #[wexel(getter = "ext::Pair::right")]
    right: u8,
}
