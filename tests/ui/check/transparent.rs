// A transparent container forwards to exactly one field.

#![allow(dead_code)]

use std::marker::PhantomData;

#[derive(wexel::Serialize)]
#[wexel(transparent, from = "u8", try_from = "u8", into = "u8")]
enum Enum {
    A,
}

#[derive(wexel::Serialize)]
#[wexel(transparent)]
struct Unit;

#[derive(wexel::Serialize)]
#[wexel(transparent)]
struct Two(u8, u8);

#[derive(wexel::Serialize)]
#[wexel(transparent)]
struct AllSkipped {
    #[wexel(skip)]
    a: u8,
    b: PhantomData<u8>,
}

#[derive(wexel::Deserialize)]
#[wexel(transparent)]
struct OnlyDefault {
    #[wexel(default)]
    a: u8,
    b: PhantomData<u8>,
}

#[derive(wexel::Deserialize)]
#[wexel(from = "u8", try_from = "u8")]
struct FromAndTryFrom;
