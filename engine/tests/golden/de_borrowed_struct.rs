// Zero-copy fields: `&str`, `&[u8]`, an optional `&str` and a borrowed `Cow`, under two
// lifetimes that `'de` must outlive.
#[derive(Deserialize)]
struct Record<'a, 'b> {
    name: &'a str,
    data: &'b [u8],
    #[wexel(borrow)]
    note: Option<&'a str>,
    #[wexel(borrow)]
    text: std::borrow::Cow<'a, str>,
}
