// A struct with a flattened struct and a flattened map under deny_unknown_fields: map-only
// reading, unknown keys buffered as content, and the leftover-key check.
#[derive(Deserialize)]
#[wexel(deny_unknown_fields)]
struct Request {
    id: u32,
    #[wexel(flatten)]
    paging: Paging,
    #[wexel(flatten)]
    extra: std::collections::BTreeMap<String, String>,
}
