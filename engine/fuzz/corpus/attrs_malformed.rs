#[wexel(rename = "a" "b", rename(serialize), bound = "where T: X", remote = "\"", from = "[u8; ]")]
#[wexel] #[wexel = 1] #[wexel(a = b, c::d(e), "f", tag = 1.5, rename_all = "Snake")]
enum E<'a, T> { #[wexel(with = "a::", borrow = "'", other(x), skip, skip)] A(#[wexel(borrow = "'a + 'a")] &'a T), B { #[wexel(flatten, getter = "")] b: Cow<'a, str> } }
