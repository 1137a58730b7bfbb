//! Derived `Serialize` and `Deserialize` in a crate without the standard library.
//!
//! Built as a static library with its own panic handler (and, with `alloc`, its own global
//! allocator): if any dependency linked `std`, its panic handler would collide with this one
//! and the build would fail with a duplicate `panic_impl` lang item.
//!
//! Without the `alloc` feature only what needs no buffer is derived: plain structs and
//! externally tagged enums both ways, and every representation for `Serialize` alone. With
//! it, every representation both ways, borrowing, `Cow`, `flatten`, `String`, `Vec` and
//! `BTreeMap`.
//!
//! The tests at the end run the derived code against the in-memory deserializers of
//! `wexel::de::value`, with `wexel` still built for this crate's features; only the test
//! harness itself uses `std`.

#![no_std]
#![deny(unsafe_code)]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(test)]
extern crate std;

use core::num::Wrapping;
use core::ops::Bound;

use wexel::{Deserialize, Serialize};

/// Fields of the kinds that need no allocator, borrowing among them.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(rename_all = "camelCase", deny_unknown_fields)]
pub struct Reading<'a> {
    pub sensor_id: u32,
    pub label: &'a str,
    pub raw: &'a [u8],
    pub samples: [i16; 3],
    #[wexel(default, skip_serializing_if = "Option::is_none")]
    pub limit: Option<f32>,
    #[wexel(skip)]
    pub cached: bool,
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
pub struct Marker;

#[derive(Serialize, Deserialize, Debug, PartialEq)]
pub struct Meters(pub f64);

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
pub struct Window<T> {
    pub items: [T; 2],
    pub cursor: Wrapping<u8>,
    #[wexel(default)]
    pub marker: Marker,
}

/// Every variant shape, externally tagged.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
pub enum Command<'a> {
    Stop,
    #[wexel(rename = "go", alias = "Go")]
    Go(u16),
    Turn(i8, i8),
    Say {
        text: &'a str,
        loud: bool,
    },
    Span(Bound<u8>),
}

/// The keys of a map read by hand, with a catch-all for the others.
#[derive(Deserialize, Debug, PartialEq)]
#[wexel(field_identifier, rename_all = "lowercase")]
pub enum Key {
    Alpha,
    Beta,
    #[wexel(other)]
    Unknown,
}

// Serializing needs no buffer for the other representations either (except for an inner
// enum's tuple or struct variant in an internally tagged newtype variant or a flattened
// field).

#[derive(Serialize)]
#[wexel(tag = "kind")]
pub enum Event<'a> {
    Started,
    Moved { x: i32, y: i32 },
    Measured(Reading<'a>),
}

#[derive(Serialize)]
#[wexel(tag = "t", content = "c")]
pub enum Frame {
    Empty,
    Level(u8),
    Pair(u8, u8),
}

#[derive(Serialize)]
#[wexel(untagged)]
pub enum Scalar<'a> {
    Flag(bool),
    Text(&'a str),
}

#[derive(Serialize)]
pub struct Envelope<'a> {
    pub id: u32,
    #[wexel(flatten)]
    pub reading: Reading<'a>,
}

#[cfg(feature = "alloc")]
pub use self::buffered::*;

#[cfg(feature = "buffered_without_alloc")]
pub mod buffered_without_alloc;

/// What takes an allocator: owned text and collections, `Cow`, and deserializing the
/// representations that buffer their input.
#[cfg(feature = "alloc")]
mod buffered {
    use alloc::borrow::Cow;
    use alloc::boxed::Box;
    use alloc::collections::BTreeMap;
    use alloc::string::String;
    use alloc::vec::Vec;

    use wexel::{Deserialize, Serialize};

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Record<'a> {
        pub name: String,
        pub tags: Vec<String>,
        pub scores: BTreeMap<String, u32>,
        #[wexel(borrow)]
        pub note: Cow<'a, str>,
        #[wexel(borrow)]
        pub raw: Cow<'a, [u8]>,
        pub boxed: Box<[u8]>,
        #[wexel(flatten)]
        pub extra: BTreeMap<String, String>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Side {
        pub length: u32,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[wexel(tag = "type")]
    pub enum Shape {
        Dot,
        Square(Side),
        Circle { radius: String },
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[wexel(tag = "t", content = "c")]
    pub enum Message<'a> {
        Ping,
        Text(#[wexel(borrow)] Cow<'a, str>),
        Move { x: i32, y: i32 },
        Pair(u8, String),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    #[wexel(untagged)]
    pub enum Loose {
        Number(u32),
        Text(String),
        List(Vec<Loose>),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub enum Token {
        Known(u8),
        #[wexel(untagged)]
        Raw(String),
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Located {
        pub id: String,
        #[wexel(flatten)]
        pub shape: Shape,
    }
}

#[cfg(not(test))]
#[panic_handler]
fn panic(_: &core::panic::PanicInfo) -> ! {
    loop {}
}

#[cfg(all(feature = "alloc", not(test)))]
#[global_allocator]
static ALLOCATOR: arena::Arena = arena::Arena::new();

/// A global allocator over a fixed static arena that never frees: the library is only
/// built, never linked into a program, and only needs some allocator to exist.
#[cfg(all(feature = "alloc", not(test)))]
#[allow(unsafe_code)]
mod arena {
    use core::alloc::{GlobalAlloc, Layout};
    use core::cell::UnsafeCell;
    use core::sync::atomic::{AtomicUsize, Ordering};

    const SIZE: usize = 64 * 1024;

    pub struct Arena {
        memory: UnsafeCell<[u8; SIZE]>,
        used: AtomicUsize,
    }

    // Each allocation is a disjoint range of the arena, handed out once through the
    // atomic counter.
    unsafe impl Sync for Arena {}

    impl Arena {
        pub const fn new() -> Self {
            Arena {
                memory: UnsafeCell::new([0; SIZE]),
                used: AtomicUsize::new(0),
            }
        }
    }

    unsafe impl GlobalAlloc for Arena {
        unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
            let base = self.memory.get() as *mut u8;
            let mut used = self.used.load(Ordering::Relaxed);
            loop {
                let address = base as usize + used;
                let start = used + (address.wrapping_neg() & (layout.align() - 1));
                let end = match start.checked_add(layout.size()) {
                    Some(end) if end <= SIZE => end,
                    _ => return core::ptr::null_mut(),
                };
                match self.used.compare_exchange_weak(
                    used,
                    end,
                    Ordering::Relaxed,
                    Ordering::Relaxed,
                ) {
                    Ok(_) => return base.add(start),
                    Err(now) => used = now,
                }
            }
        }

        unsafe fn dealloc(&self, _: *mut u8, _: Layout) {}
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::string::ToString;
    use wexel::de::value::{
        BorrowedStrDeserializer, Error, MapDeserializer, SeqDeserializer, StrDeserializer,
    };

    #[test]
    fn externally_tagged_unit_variants_come_from_their_names() {
        let cases: [(&str, Option<Command<'static>>); 4] = [
            ("Stop", Some(Command::Stop)),
            ("Turn", None),
            ("Jump", None),
            ("", None),
        ];
        for (name, expected) in cases {
            let result = Command::deserialize(StrDeserializer::<Error>::new(name));
            assert_eq!(result.ok(), expected, "variant {:?}", name);
        }
        let key = Key::deserialize(StrDeserializer::<Error>::new("gamma"));
        assert_eq!(key, Ok(Key::Unknown));
    }

    #[test]
    fn structs_come_from_maps_and_arrays_from_sequences() {
        #[derive(Deserialize, Debug, PartialEq)]
        struct Counts {
            a: u32,
            #[wexel(default)]
            b: u32,
        }
        let entries = [("a", 1u32), ("zzz", 9)];
        let counts = Counts::deserialize(MapDeserializer::<_, Error>::new(entries.into_iter()));
        assert_eq!(counts, Ok(Counts { a: 1, b: 0 }));
        let seq = |items: &'static [u8]| SeqDeserializer::<_, Error>::new(items.iter().copied());
        assert_eq!(<[u8; 3]>::deserialize(seq(&[4, 5, 6])), Ok([4, 5, 6]));
        assert!(<[u8; 3]>::deserialize(seq(&[4])).is_err());
        assert!(<[u8; 3]>::deserialize(seq(&[4, 5, 6, 7])).is_err());
    }

    #[test]
    fn borrowed_text_is_lent_from_the_input() {
        let text: Result<&str, Error> =
            Deserialize::deserialize(BorrowedStrDeserializer::new("lent"));
        assert_eq!(text, Ok("lent"));
    }

    // Without an allocator the error has nowhere to keep its message.
    #[cfg(not(feature = "alloc"))]
    #[test]
    fn errors_say_only_that_deserialization_failed() {
        let error = Command::deserialize(StrDeserializer::<Error>::new("Jump")).unwrap_err();
        assert_eq!(
            error.to_string(),
            "deserialization failed (the message needs the `alloc` feature)"
        );
    }

    #[cfg(feature = "alloc")]
    #[test]
    fn buffered_representations_read_back() {
        use alloc::string::String;
        use wexel::de::value::U32Deserializer;

        let error = Command::deserialize(StrDeserializer::<Error>::new("Jump")).unwrap_err();
        assert_eq!(
            error.to_string(),
            "unknown variant `Jump`, expected one of `Stop`, `go`, `Turn`, `Say`, `Span`"
        );

        let entries = [("radius", "2"), ("type", "Circle")];
        let shape = Shape::deserialize(MapDeserializer::<_, Error>::new(entries.into_iter()));
        let circle = |radius: &str| Shape::Circle {
            radius: String::from(radius),
        };
        assert_eq!(shape, Ok(circle("2")));

        let entries = [("id", "a"), ("type", "Circle"), ("radius", "1")];
        let located = Located::deserialize(MapDeserializer::<_, Error>::new(entries.into_iter()));
        let expected = Located {
            id: String::from("a"),
            shape: circle("1"),
        };
        assert_eq!(located, Ok(expected));

        assert_eq!(
            Loose::deserialize(U32Deserializer::<Error>::new(7)),
            Ok(Loose::Number(7))
        );
        assert_eq!(
            Loose::deserialize(StrDeserializer::<Error>::new("x")),
            Ok(Loose::Text(String::from("x")))
        );
        assert_eq!(
            Token::deserialize(StrDeserializer::<Error>::new("free")),
            Ok(Token::Raw(String::from("free")))
        );
    }
}
