// A flattened field makes the number of entries unknown: the struct is written as a map, the
// tag entry first, the flattened fields through `FlatMapSerializer`, and a field with its own
// function through the local `__SerializeWith` wrapper.
#[derive(Serialize)]
#[wexel(tag = "kind")]
struct Record<T> {
    id: u32,
    #[wexel(flatten)]
    meta: Meta<T>,
    #[wexel(flatten, skip_serializing_if = "BTreeMap::is_empty")]
    extra: BTreeMap<String, T>,
    #[wexel(serialize_with = "as_hex", skip_serializing)]
    hidden: u32,
    #[wexel(serialize_with = "as_hex")]
    color: u32,
}
