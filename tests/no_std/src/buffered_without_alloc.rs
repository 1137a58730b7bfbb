//! Deserializing the representations that buffer their input, without `alloc`: each
//! `Deserialize` below is one error at its derive, saying that it needs the feature, and
//! nothing else (`tests/tests/no_std.rs` builds this module and reads the errors). Their
//! `Serialize` needs no buffer and builds.

use wexel::{Deserialize, Serialize};

#[derive(Serialize, Deserialize)]
pub struct Inner {
    pub a: u8,
}

#[derive(Serialize, Deserialize)]
#[wexel(tag = "type")]
pub enum Internal {
    A,
    B { x: u8 },
}

#[derive(Serialize, Deserialize)]
#[wexel(tag = "t", content = "c")]
pub enum Adjacent {
    A(u8),
}

#[derive(Serialize, Deserialize)]
#[wexel(untagged)]
pub enum Untagged {
    A(u8),
    B(bool),
}

#[derive(Serialize, Deserialize)]
pub enum UntaggedVariant {
    A(u8),
    #[wexel(untagged)]
    B(bool),
}

#[derive(Serialize, Deserialize)]
pub struct Flattened {
    pub id: u8,
    #[wexel(flatten)]
    pub inner: Inner,
}

#[derive(Serialize, Deserialize)]
pub enum FlattenedInVariant {
    A {
        #[wexel(flatten)]
        inner: Inner,
    },
}

// The same representations read through another type or as identifiers need no buffer.
#[derive(Deserialize)]
#[wexel(tag = "type", from = "Inner")]
pub enum Converted {
    A(u8),
}

impl From<Inner> for Converted {
    fn from(inner: Inner) -> Self {
        Converted::A(inner.a)
    }
}

#[derive(Deserialize)]
#[wexel(transparent)]
pub struct Forwarded {
    #[wexel(flatten)]
    pub inner: Inner,
}
