// A named-field struct with the common field attributes: rename and alias, a field default,
// a custom function, a skipped field and a generic parameter with an inferred bound.
#[derive(Deserialize)]
#[wexel(rename_all = "camelCase")]
pub struct Settings<T> {
    #[wexel(rename = "ID", alias = "id")]
    pub user_id: u64,
    #[wexel(default)]
    pub max_items: Option<u32>,
    #[wexel(deserialize_with = "parse_level")]
    pub level: u8,
    #[wexel(skip)]
    pub cache: Vec<T>,
    pub payload: T,
}
