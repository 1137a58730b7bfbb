// `remote` paths, getters and flatten.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(remote = "other::Thing<T>")]
struct GenericRemote<T> {
    a: T,
}

#[derive(wexel::Serialize)]
struct GetterWithoutRemote {
    #[wexel(getter = "get")]
    a: u8,
}

#[derive(wexel::Serialize)]
#[wexel(remote = "Self")]
enum GetterInEnum {
    A(#[wexel(getter = "get")] u8),
}

#[derive(wexel::Serialize)]
enum Flatten {
    Tuple(#[wexel(flatten)] u8, #[wexel(flatten)] u8),
    Newtype(#[wexel(flatten)] u8),
    Struct {
        #[wexel(flatten)]
        fine: u8,
    },
}

#[derive(wexel::Serialize)]
struct FlattenNewtype(#[wexel(flatten)] u8);
