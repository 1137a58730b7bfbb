// edition:2015
// `async`, `await`, `dyn` and `try` are identifiers in edition 2015: fields, variants and
// types of that name derive both traits. This case must compile without any message. (A type
// named like a variant's field would clash with that field's binding in any match, so the
// type has a name no pattern binds.)

#![allow(dead_code, non_camel_case_types)]

#[macro_use]
extern crate wexel;

#[derive(Serialize, Deserialize)]
struct Keywords {
    try: u8,
    async: u8,
    await: u8,
    dyn: u8,
    #[wexel(rename = "renamed")]
    r#try2: u8,
}

#[derive(Serialize, Deserialize)]
struct Tuple(await, u8);

#[derive(Serialize, Deserialize)]
struct await(u8);

#[derive(Serialize, Deserialize)]
enum Variants {
    try,
    async(u8),
    await { dyn: u8 },
}

#[derive(Serialize, Deserialize)]
#[wexel(tag = "t")]
enum Internal {
    try { async: u8 },
}

#[derive(Serialize, Deserialize)]
#[wexel(untagged)]
enum Untagged {
    dyn { try: u8 },
}
