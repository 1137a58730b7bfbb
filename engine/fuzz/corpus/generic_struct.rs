#[derive(Serialize)]
#[wexel(rename_all = "camelCase", bound = "T: Clone")]
pub struct Wrapper<'a, T: Clone + 'a, const N: usize = 3> where T: Default {
    #[wexel(rename = "x", skip_serializing_if = "Option::is_none")]
    pub first: Option<&'a T>,
    #[wexel(flatten)]
    rest: std::collections::BTreeMap<String, [u8; N]>,
    f: fn(T) -> Box<dyn Fn(&'a str) -> T + Send>,
}
