// Strings holding code are parsed as that code; the errors point at the string.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(remote = "a b", crate = "")]
#[wexel(from = "Vec<", into = "\"q\"")]
#[wexel(bound = "T Clone")]
struct Paths<T> {
    #[wexel(serialize_with = "1 + 2", skip_serializing_if = "")]
    field: T,
}

#[derive(wexel::Deserialize)]
struct Lifetimes<'a, 'b> {
    #[wexel(borrow = "")]
    empty: &'a str,
    #[wexel(borrow = "'a + 'a")]
    twice: &'a str,
    #[wexel(borrow = "'a 'b")]
    no_plus: &'a &'b str,
    #[wexel(borrow = "'a +")]
    trailing: &'a str,
}
