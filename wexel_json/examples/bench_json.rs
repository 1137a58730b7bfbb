//! JSON throughput of a twitter-like document with hand-written impls.
//!
//! Run with `cargo run --release --offline -p wexel_json --example bench_json`.

use std::time::Instant;

use wexel::de::{self, Deserializer, MapAccess, SeqAccess, Visitor};
use wexel::ser::{SerializeStruct, Serializer};
use wexel::{Deserialize, Serialize};

#[derive(Debug, PartialEq)]
struct User {
    id: u64,
    screen_name: String,
    name: String,
    followers_count: u32,
    verified: bool,
}

#[derive(Debug, PartialEq)]
struct Status {
    id: u64,
    text: String,
    user: User,
    retweet_count: u32,
    favorited: bool,
    lang: String,
    hashtags: Vec<String>,
    in_reply_to: Option<u64>,
    score: f64,
}

#[derive(Debug, PartialEq)]
struct Timeline {
    statuses: Vec<Status>,
}

impl Serialize for User {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut s = serializer.serialize_struct("User", 5)?;
        s.serialize_field("id", &self.id)?;
        s.serialize_field("screen_name", &self.screen_name)?;
        s.serialize_field("name", &self.name)?;
        s.serialize_field("followers_count", &self.followers_count)?;
        s.serialize_field("verified", &self.verified)?;
        s.end()
    }
}

impl Serialize for Status {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut s = serializer.serialize_struct("Status", 9)?;
        s.serialize_field("id", &self.id)?;
        s.serialize_field("text", &self.text)?;
        s.serialize_field("user", &self.user)?;
        s.serialize_field("retweet_count", &self.retweet_count)?;
        s.serialize_field("favorited", &self.favorited)?;
        s.serialize_field("lang", &self.lang)?;
        s.serialize_field("hashtags", &self.hashtags)?;
        s.serialize_field("in_reply_to", &self.in_reply_to)?;
        s.serialize_field("score", &self.score)?;
        s.end()
    }
}

impl Serialize for Timeline {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut s = serializer.serialize_struct("Timeline", 1)?;
        s.serialize_field("statuses", &self.statuses)?;
        s.end()
    }
}

// Field names are matched as borrowed text, the way a generated field
// visitor does, without allocating.
struct FieldIndex(&'static [&'static str]);

impl<'de> Visitor<'de> for FieldIndex {
    type Value = usize;
    fn expecting(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("field identifier")
    }
    fn visit_str<E: de::Error>(self, v: &str) -> Result<usize, E> {
        Ok(self.0.iter().position(|f| *f == v).unwrap_or(usize::MAX))
    }
}

impl<'de> de::DeserializeSeed<'de> for FieldIndex {
    type Value = usize;
    fn deserialize<D: Deserializer<'de>>(self, d: D) -> Result<usize, D::Error> {
        d.deserialize_identifier(self)
    }
}

macro_rules! struct_impl {
    ($ty:ident { $($index:tt $field:ident: $fty:ty,)* }) => {
        impl<'de> Deserialize<'de> for $ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                const FIELDS: &[&str] = &[$(stringify!($field)),*];
                struct V;
                impl<'de> Visitor<'de> for V {
                    type Value = $ty;
                    fn expecting(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
                        f.write_str(concat!("struct ", stringify!($ty)))
                    }
                    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<$ty, A::Error> {
                        Ok($ty { $($field: seq.next_element()?.ok_or_else(|| de::Error::invalid_length($index, &self))?,)* })
                    }
                    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<$ty, A::Error> {
                        $(let mut $field: Option<$fty> = None;)*
                        while let Some(index) = map.next_key_seed(FieldIndex(FIELDS))? {
                            match index {
                                $($index => {
                                    if $field.is_some() {
                                        return Err(de::Error::duplicate_field(FIELDS[$index]));
                                    }
                                    $field = Some(map.next_value()?);
                                })*
                                _ => {
                                    map.next_value::<de::IgnoredAny>()?;
                                }
                            }
                        }
                        Ok($ty {
                            $($field: match $field {
                                Some(v) => v,
                                None => wexel::__private::de::missing_field(FIELDS[$index])?,
                            },)*
                        })
                    }
                }
                deserializer.deserialize_struct(stringify!($ty), FIELDS, V)
            }
        }
    };
}

struct_impl!(User {
    0 id: u64,
    1 screen_name: String,
    2 name: String,
    3 followers_count: u32,
    4 verified: bool,
});

struct_impl!(Status {
    0 id: u64,
    1 text: String,
    2 user: User,
    3 retweet_count: u32,
    4 favorited: bool,
    5 lang: String,
    6 hashtags: Vec<String>,
    7 in_reply_to: Option<u64>,
    8 score: f64,
});

struct_impl!(Timeline {
    0 statuses: Vec<Status>,
});

struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 << 13;
        self.0 ^= self.0 >> 7;
        self.0 ^= self.0 << 17;
        self.0
    }
}

fn words(rng: &mut Rng, n: usize) -> String {
    const WORDS: &[&str] = &[
        "wexel",
        "serialize",
        "fast",
        "json",
        "\"quoted\"",
        "ünïcode",
        "tab\there",
        "rust",
        "data",
        "model",
        "😀",
        "line\nbreak",
        "path/to",
        "value",
    ];
    let mut text = String::new();
    for i in 0..n {
        if i > 0 {
            text.push(' ');
        }
        text.push_str(WORDS[(rng.next() % WORDS.len() as u64) as usize]);
    }
    text
}

fn timeline(count: usize) -> Timeline {
    let mut rng = Rng(0x1234_5678_9abc_def1);
    let statuses = (0..count)
        .map(|i| Status {
            id: rng.next(),
            text: words(&mut rng, 12),
            user: User {
                id: rng.next() >> 20,
                screen_name: format!("user_{}", i),
                name: words(&mut rng, 2),
                followers_count: (rng.next() % 100_000) as u32,
                verified: rng.next() % 7 == 0,
            },
            retweet_count: (rng.next() % 1000) as u32,
            favorited: rng.next() % 2 == 0,
            lang: "en".to_owned(),
            hashtags: (0..rng.next() % 4).map(|_| words(&mut rng, 1)).collect(),
            in_reply_to: if rng.next() % 3 == 0 {
                Some(rng.next())
            } else {
                None
            },
            score: (rng.next() % 1_000_000) as f64 / 997.0,
        })
        .collect();
    Timeline { statuses }
}

fn measure(label: &str, bytes: usize, iterations: u32, mut f: impl FnMut()) {
    f();
    let start = Instant::now();
    for _ in 0..iterations {
        f();
    }
    let seconds = start.elapsed().as_secs_f64();
    let megabytes = bytes as f64 * f64::from(iterations) / 1e6;
    println!("{:<28} {:>9.1} MB/s", label, megabytes / seconds);
}

fn main() {
    let doc = timeline(2000);
    let text = wexel_json::to_string(&doc).unwrap();
    let back: Timeline = wexel_json::from_str(&text).unwrap();
    assert_eq!(back, doc);
    println!(
        "document: {} statuses, {} bytes",
        doc.statuses.len(),
        text.len()
    );
    let iterations = 50;
    measure("serialize (to_vec)", text.len(), iterations, || {
        let out = wexel_json::to_vec(&doc).unwrap();
        std::hint::black_box(out);
    });
    measure("deserialize (from_str)", text.len(), iterations, || {
        let value: Timeline = wexel_json::from_str(&text).unwrap();
        std::hint::black_box(value);
    });
    measure("deserialize to Value", text.len(), iterations, || {
        let value: wexel_json::Value = wexel_json::from_str(&text).unwrap();
        std::hint::black_box(value);
    });
    measure("skip (IgnoredAny)", text.len(), iterations, || {
        let value: de::IgnoredAny = wexel_json::from_str(&text).unwrap();
        std::hint::black_box(value);
    });
}
