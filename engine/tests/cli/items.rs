// Items the command-line expander must find: at top level, inside an inline module, after
// other items; and one it must report with its location.
use std::fmt;

fn helper() -> u8 { 1 }

mod inner {
    #[derive(Debug, wexel::Serialize)]
    pub struct Nested { pub a: u8 }
}

#[derive(Serialize)]
union Bad { a: u8 }
