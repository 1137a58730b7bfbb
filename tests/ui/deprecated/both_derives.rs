// Deprecated fields, variants and types under both derives: the generated impls use them
// without a warning, while the crate's own uses still warn.

#![allow(dead_code)]

#[derive(wexel::Serialize, wexel::Deserialize)]
struct Fields {
    #[deprecated]
    old: u8,
    #[deprecated]
    #[wexel(default, skip_serializing_if = "is_zero")]
    older: u8,
    new: u8,
}

fn is_zero(v: &u8) -> bool {
    *v == 0
}

#[derive(wexel::Serialize, wexel::Deserialize)]
struct Tuple(#[deprecated] u8, u8);

#[derive(wexel::Serialize, wexel::Deserialize)]
#[wexel(tag = "type")]
enum Variants {
    #[deprecated]
    Old,
    New(u8),
    #[deprecated]
    Gone {
        a: u8,
    },
}

#[deprecated]
#[derive(wexel::Serialize, wexel::Deserialize)]
struct Type {
    a: u8,
}

#[deprecated]
#[derive(wexel::Serialize, wexel::Deserialize)]
enum EnumType {
    A,
    B(u8),
}

mod remote {
    pub struct Remote {
        #[deprecated]
        pub a: u8,
    }
}

#[derive(wexel::Serialize, wexel::Deserialize)]
#[wexel(remote = "remote::Remote")]
struct Local {
    a: u8,
}

// The crate's own uses warn as before.
fn users_own(fields: &Fields) -> u8 {
    fields.old
}

fn users_variant() -> Variants {
    Variants::Old
}
