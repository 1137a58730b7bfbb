// A container attribute that is rejected (malformed value, unknown form) has its one error:
// the checks that would report its absence, or decide a representation without it, say
// nothing more.

#![allow(dead_code)]

// Not read as internally tagged for want of `content`: no "cannot be used with tuple
// variants".
#[derive(wexel::Serialize)]
#[wexel(tag = "t", content = 1)]
enum ContentNumber {
    A(u8, u8),
}

#[derive(wexel::Serialize)]
#[wexel(tag = "t", content("c"))]
enum ContentList {
    A(u8, u8),
}

// No "untagged enum cannot have #[wexel(content = ...)]" for the rejected `tag`.
#[derive(wexel::Serialize)]
#[wexel(untagged, tag = 1, content = "c")]
enum TagNumber {
    A(u8),
}

// No "can only be used in structs that have #[wexel(remote = ...)]" for the getter.
#[derive(wexel::Serialize)]
#[wexel(remote = 1)]
struct RemoteNumber {
    #[wexel(getter = "get")]
    a: u8,
}

// Without any `remote` the getter is still reported.
#[derive(wexel::Serialize)]
#[wexel(rename = "x")]
struct NoRemote {
    #[wexel(getter = "get")]
    a: u8,
}
