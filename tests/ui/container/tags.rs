// How `untagged`, `tag` and `content` combine.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel(tag = "t")]
enum TupleVariants {
    A(u8),
    B(u8, u8),
    C(),
    D { x: u8 },
}

#[derive(wexel::Serialize)]
#[wexel(content = "c")]
enum ContentAlone {
    A,
}

#[derive(wexel::Serialize)]
#[wexel(untagged, tag = "t")]
enum UntaggedInternal {
    A,
}

#[derive(wexel::Serialize)]
#[wexel(untagged)]
#[wexel(content = "c")]
enum UntaggedContent {
    A,
}

#[derive(wexel::Serialize)]
#[wexel(tag = "t", untagged, content = "c")]
enum UntaggedAdjacent {
    A,
}
