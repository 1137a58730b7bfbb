#[wexel(transparent, from = "A", try_from = "B", remote = "R<T>", tag = "x", content = "x", field_identifier)]
enum E<T> { #[wexel(other)] A(#[wexel(getter = "g", flatten)] T, u8), #[wexel(serialize_with = "f", skip_serializing)] B { #[wexel(skip_serializing_if = "p", rename = "x")] x: u8 }, C }
