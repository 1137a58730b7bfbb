// A variant attribute that is rejected (unknown form, malformed value) has its one error:
// the checks that look at the variant's attributes afterwards do not see it.

#![allow(dead_code)]

#[derive(wexel::Deserialize)]
enum Variants {
    A,
    // The list form of `alias` is unknown: no "has no effect" besides.
    #[wexel(untagged, alias(x))]
    ListAlias(u8),
    // A `rename` that is no string: the same.
    #[wexel(untagged, rename = 1)]
    NumberRename(u8),
    // The first `rename` or `alias` read is the one reported, after a rejected one.
    #[wexel(untagged, alias = 2, rename = "r")]
    AfterRejected(u8),
    // A malformed `untagged` may have meant the variant to be untagged: it is not reported
    // as a tagged variant after untagged ones.
    #[wexel(untagged = "yes")]
    MalformedUntagged(u8),
    // The same, in the list form.
    #[wexel(untagged(x))]
    ListUntagged(u8),
    // Still reported: a variant that is tagged and says nothing else.
    Tagged(u8),
}

#[derive(wexel::Deserialize)]
enum Other {
    A,
    // `other` rejected: no "cannot be used on an untagged variant".
    #[wexel(untagged, other = "x")]
    B(u8),
}
