//! JSON throughput. Not a test: it prints figures and asserts none.
//!
//! `cargo run --release --offline -p wexel_json --example bench_json -- [options]`
//!
//! - `--corpus DIR`: derived types for the three standard documents in `DIR`
//!   (`twitter.json`, `citm_catalog.json`, `canada.json`): `from_str` and `from_reader`
//!   (the same bytes as an `io::Read`) in MB/s of input and `to_string` in MB/s of output,
//!   each the median of timed repetitions; then `Value/from_str` and `Value/from_reader`,
//!   the same documents read into a `Value`.
//!   With `partial` (or no `--only` asking otherwise), each document is also read into types
//!   that take a small part of it and skip the rest (`partial` in MB/s of input), with a
//!   `partial_digest` line per document under `--machine`.
//! - `--synthetic`: a generated twitter-like document read and written through
//!   hand-written impls and through derived impls of the same types, to show what the
//!   derive costs.
//! - `--machine`: one `measure document MB/s` line per figure and a `digest` line per
//!   document (what `scripts/bench_json.sh` reads; the C++ harness prints the same digests).
//! - `--seconds S`: the time spent per figure (default 0.5).
//! - `--iterations N`: exactly N timed repetitions per figure instead (for
//!   counting cycles or instructions with `perf stat`).
//! - `--only NAME`: only the figures whose measure starts with NAME or whose
//!   document is NAME (repeatable: every NAME must match).
//!
//! With no option it runs both, on `../shared/json-corpus` when that exists.

use std::collections::BTreeMap;
use std::hint::black_box;
use std::time::{Duration, Instant};

use wexel::de::{self, Deserializer, MapAccess, SeqAccess, Visitor};
use wexel::ser::{SerializeStruct, Serializer};
use wexel::{Deserialize, Serialize};

// ---------------------------------------------------------------------------------------
// twitter.json

#[derive(Serialize, Deserialize)]
struct Twitter {
    statuses: Vec<Status>,
    search_metadata: SearchMetadata,
}

#[derive(Serialize, Deserialize)]
struct Status {
    metadata: Metadata,
    created_at: String,
    id: u64,
    id_str: String,
    text: String,
    source: String,
    truncated: bool,
    in_reply_to_status_id: Option<u64>,
    in_reply_to_status_id_str: Option<String>,
    in_reply_to_user_id: Option<u32>,
    in_reply_to_user_id_str: Option<String>,
    in_reply_to_screen_name: Option<String>,
    user: User,
    geo: (),
    coordinates: (),
    place: (),
    contributors: (),
    #[wexel(skip_serializing_if = "Option::is_none")]
    retweeted_status: Option<Box<Status>>,
    retweet_count: u32,
    favorite_count: u32,
    entities: StatusEntities,
    favorited: bool,
    retweeted: bool,
    #[wexel(skip_serializing_if = "Option::is_none")]
    possibly_sensitive: Option<bool>,
    lang: String,
}

#[derive(Serialize, Deserialize)]
struct Metadata {
    result_type: String,
    iso_language_code: String,
}

#[derive(Serialize, Deserialize)]
struct User {
    id: u32,
    id_str: String,
    name: String,
    screen_name: String,
    location: String,
    description: String,
    url: Option<String>,
    entities: UserEntities,
    protected: bool,
    followers_count: u32,
    friends_count: u32,
    listed_count: u32,
    created_at: String,
    favourites_count: u32,
    utc_offset: Option<i32>,
    time_zone: Option<String>,
    geo_enabled: bool,
    verified: bool,
    statuses_count: u32,
    lang: String,
    contributors_enabled: bool,
    is_translator: bool,
    is_translation_enabled: bool,
    profile_background_color: String,
    profile_background_image_url: String,
    profile_background_image_url_https: String,
    profile_background_tile: bool,
    profile_image_url: String,
    profile_image_url_https: String,
    #[wexel(skip_serializing_if = "Option::is_none")]
    profile_banner_url: Option<String>,
    profile_link_color: String,
    profile_sidebar_border_color: String,
    profile_sidebar_fill_color: String,
    profile_text_color: String,
    profile_use_background_image: bool,
    default_profile: bool,
    default_profile_image: bool,
    following: bool,
    follow_request_sent: bool,
    notifications: bool,
}

#[derive(Serialize, Deserialize)]
struct UserEntities {
    #[wexel(skip_serializing_if = "Option::is_none")]
    url: Option<UrlList>,
    description: UrlList,
}

#[derive(Serialize, Deserialize)]
struct UrlList {
    urls: Vec<Url>,
}

#[derive(Serialize, Deserialize)]
struct Url {
    url: String,
    expanded_url: String,
    display_url: String,
    indices: (u32, u32),
}

#[derive(Serialize, Deserialize)]
struct StatusEntities {
    hashtags: Vec<Hashtag>,
    symbols: Vec<Hashtag>,
    urls: Vec<Url>,
    user_mentions: Vec<UserMention>,
    #[wexel(skip_serializing_if = "Option::is_none")]
    media: Option<Vec<Media>>,
}

#[derive(Serialize, Deserialize)]
struct Hashtag {
    text: String,
    indices: (u32, u32),
}

#[derive(Serialize, Deserialize)]
struct UserMention {
    screen_name: String,
    name: String,
    id: u32,
    id_str: String,
    indices: (u32, u32),
}

#[derive(Serialize, Deserialize)]
struct Media {
    id: u64,
    id_str: String,
    indices: (u32, u32),
    media_url: String,
    media_url_https: String,
    url: String,
    display_url: String,
    expanded_url: String,
    #[wexel(rename = "type")]
    kind: String,
    sizes: Sizes,
    #[wexel(skip_serializing_if = "Option::is_none")]
    source_status_id: Option<u64>,
    #[wexel(skip_serializing_if = "Option::is_none")]
    source_status_id_str: Option<String>,
}

#[derive(Serialize, Deserialize)]
struct Sizes {
    medium: Size,
    small: Size,
    thumb: Size,
    large: Size,
}

#[derive(Serialize, Deserialize)]
struct Size {
    w: u16,
    h: u16,
    resize: String,
}

#[derive(Serialize, Deserialize)]
struct SearchMetadata {
    completed_in: f64,
    max_id: u64,
    max_id_str: String,
    next_results: String,
    query: String,
    refresh_url: String,
    count: u32,
    since_id: u64,
    since_id_str: String,
}

fn status_digest(status: &Status) -> u64 {
    let own = status
        .id
        .wrapping_add(u64::from(status.user.id))
        .wrapping_add(status.text.len() as u64)
        .wrapping_add(u64::from(status.user.followers_count))
        .wrapping_add(status.entities.user_mentions.len() as u64);
    match &status.retweeted_status {
        Some(inner) => own.wrapping_add(status_digest(inner)),
        None => own,
    }
}

fn twitter_digest(doc: &Twitter) -> u64 {
    doc.statuses
        .iter()
        .fold(u64::from(doc.search_metadata.count), |sum, status| {
            sum.wrapping_add(status_digest(status))
        })
}

// ---------------------------------------------------------------------------------------
// citm_catalog.json

#[derive(Serialize, Deserialize)]
#[wexel(rename_all = "camelCase")]
struct CitmCatalog {
    area_names: BTreeMap<u64, String>,
    audience_sub_category_names: BTreeMap<u64, String>,
    block_names: BTreeMap<u64, String>,
    events: BTreeMap<u64, Event>,
    performances: Vec<Performance>,
    seat_category_names: BTreeMap<u64, String>,
    sub_topic_names: BTreeMap<u64, String>,
    subject_names: BTreeMap<u64, String>,
    topic_names: BTreeMap<u64, String>,
    topic_sub_topics: BTreeMap<u64, Vec<u64>>,
    venue_names: BTreeMap<String, String>,
}

#[derive(Serialize, Deserialize)]
#[wexel(rename_all = "camelCase")]
struct Event {
    description: (),
    id: u64,
    logo: Option<String>,
    name: String,
    sub_topic_ids: Vec<u64>,
    subject_code: (),
    subtitle: (),
    topic_ids: Vec<u64>,
}

#[derive(Serialize, Deserialize)]
#[wexel(rename_all = "camelCase")]
struct Performance {
    event_id: u64,
    id: u64,
    logo: Option<String>,
    name: (),
    prices: Vec<Price>,
    seat_categories: Vec<SeatCategory>,
    seat_map_image: (),
    start: u64,
    venue_code: String,
}

#[derive(Serialize, Deserialize)]
#[wexel(rename_all = "camelCase")]
struct Price {
    amount: u64,
    audience_sub_category_id: u64,
    seat_category_id: u64,
}

#[derive(Serialize, Deserialize)]
#[wexel(rename_all = "camelCase")]
struct SeatCategory {
    areas: Vec<Area>,
    seat_category_id: u64,
}

#[derive(Serialize, Deserialize)]
#[wexel(rename_all = "camelCase")]
struct Area {
    area_id: u64,
    block_ids: Vec<u64>,
}

fn citm_digest(doc: &CitmCatalog) -> u64 {
    let mut sum = (doc.events.len() + doc.area_names.len()) as u64;
    for ids in doc.topic_sub_topics.values() {
        sum = sum.wrapping_add(ids.len() as u64);
    }
    for performance in &doc.performances {
        sum = sum.wrapping_add(performance.id);
        for price in &performance.prices {
            sum = sum.wrapping_add(price.amount);
        }
        for category in &performance.seat_categories {
            sum = sum.wrapping_add(category.areas.len() as u64);
            for area in &category.areas {
                sum = sum.wrapping_add(area.area_id);
            }
        }
    }
    sum
}

// ---------------------------------------------------------------------------------------
// canada.json

#[derive(Serialize, Deserialize)]
struct FeatureCollection {
    #[wexel(rename = "type")]
    kind: String,
    features: Vec<Feature>,
}

#[derive(Serialize, Deserialize)]
struct Feature {
    #[wexel(rename = "type")]
    kind: String,
    properties: Properties,
    geometry: Geometry,
}

#[derive(Serialize, Deserialize)]
struct Properties {
    name: String,
}

#[derive(Serialize, Deserialize)]
struct Geometry {
    #[wexel(rename = "type")]
    kind: String,
    coordinates: Vec<Vec<(f64, f64)>>,
}

fn canada_digest(doc: &FeatureCollection) -> u64 {
    let mut sum = 0u64;
    for feature in &doc.features {
        for ring in &feature.geometry.coordinates {
            sum = sum.wrapping_add(ring.len() as u64);
            for (x, y) in ring {
                sum = sum.wrapping_add(x.to_bits()).wrapping_add(y.to_bits());
            }
        }
    }
    sum
}

// ---------------------------------------------------------------------------------------
// Partial reads: a few fields of each document, everything else skipped unread.

mod partial {
    use super::*;

    /// Each status's id and text and its user's screen name; the rest of each status
    /// (a retweeted status among it) and the search metadata are skipped.
    #[derive(Deserialize)]
    pub struct Twitter {
        statuses: Vec<Status>,
    }

    #[derive(Deserialize)]
    struct Status {
        id: u64,
        text: String,
        user: User,
    }

    #[derive(Deserialize)]
    struct User {
        screen_name: String,
    }

    pub fn twitter_digest(doc: &Twitter) -> u64 {
        doc.statuses.iter().fold(0u64, |sum, status| {
            sum.wrapping_add(status.id)
                .wrapping_add(status.text.len() as u64)
                .wrapping_add(status.user.screen_name.len() as u64)
        })
    }

    /// The id and start time of each performance; the name tables, the events and the
    /// rest of each performance (prices, seat categories) are skipped.
    #[derive(Deserialize)]
    pub struct CitmCatalog {
        performances: Vec<Performance>,
    }

    #[derive(Deserialize)]
    struct Performance {
        id: u64,
        start: u64,
    }

    pub fn citm_digest(doc: &CitmCatalog) -> u64 {
        doc.performances.iter().fold(0u64, |sum, performance| {
            sum.wrapping_add(performance.id)
                .wrapping_add(performance.start)
        })
    }

    /// The `type` of the collection, of each feature and of its geometry; the properties
    /// and the coordinates are skipped.
    #[derive(Deserialize)]
    pub struct FeatureCollection {
        #[wexel(rename = "type")]
        kind: String,
        features: Vec<Feature>,
    }

    #[derive(Deserialize)]
    struct Feature {
        #[wexel(rename = "type")]
        kind: String,
        geometry: Geometry,
    }

    #[derive(Deserialize)]
    struct Geometry {
        #[wexel(rename = "type")]
        kind: String,
    }

    pub fn canada_digest(doc: &FeatureCollection) -> u64 {
        doc.features.iter().fold(
            (doc.kind.len() + doc.features.len()) as u64,
            |sum, feature| {
                sum.wrapping_add(feature.kind.len() as u64)
                    .wrapping_add(feature.geometry.kind.len() as u64)
            },
        )
    }
}

// ---------------------------------------------------------------------------------------
// A generated twitter-like document, hand-written impls against derived ones.

mod hand {
    use super::*;

    #[derive(Debug, PartialEq)]
    pub struct User {
        pub id: u64,
        pub screen_name: String,
        pub name: String,
        pub followers_count: u32,
        pub verified: bool,
    }

    #[derive(Debug, PartialEq)]
    pub struct Status {
        pub id: u64,
        pub text: String,
        pub user: User,
        pub retweet_count: u32,
        pub favorited: bool,
        pub lang: String,
        pub hashtags: Vec<String>,
        pub in_reply_to: Option<u64>,
        pub score: f64,
    }

    #[derive(Debug, PartialEq)]
    pub struct Timeline {
        pub statuses: Vec<Status>,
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
}

mod derived {
    use super::*;

    #[derive(Debug, PartialEq, Serialize, Deserialize)]
    pub struct User {
        pub id: u64,
        pub screen_name: String,
        pub name: String,
        pub followers_count: u32,
        pub verified: bool,
    }

    #[derive(Debug, PartialEq, Serialize, Deserialize)]
    pub struct Status {
        pub id: u64,
        pub text: String,
        pub user: User,
        pub retweet_count: u32,
        pub favorited: bool,
        pub lang: String,
        pub hashtags: Vec<String>,
        pub in_reply_to: Option<u64>,
        pub score: f64,
    }

    #[derive(Debug, PartialEq, Serialize, Deserialize)]
    pub struct Timeline {
        pub statuses: Vec<Status>,
    }
}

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

fn timeline(count: usize) -> hand::Timeline {
    let mut rng = Rng(0x1234_5678_9abc_def1);
    let statuses = (0..count)
        .map(|i| hand::Status {
            id: rng.next(),
            text: words(&mut rng, 12),
            user: hand::User {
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
    hand::Timeline { statuses }
}

// ---------------------------------------------------------------------------------------
// Measuring

struct Options {
    seconds: f64,
    iterations: Option<usize>,
    machine: bool,
    only: Vec<String>,
}

impl Options {
    fn wants(&self, measure: &str, document: &str) -> bool {
        self.only
            .iter()
            .all(|name| measure.starts_with(name.as_str()) || document == name)
    }
}

/// Runs `f` repeatedly for about `options.seconds` and gives the MB/s of the median run.
fn throughput(options: &Options, bytes: usize, mut f: impl FnMut()) -> f64 {
    f();
    let budget = Duration::from_secs_f64(options.seconds);
    let started = Instant::now();
    let mut runs = Vec::new();
    while match options.iterations {
        Some(n) => runs.len() < n,
        None => runs.len() < 5 || started.elapsed() < budget,
    } {
        let start = Instant::now();
        f();
        runs.push(start.elapsed().as_secs_f64());
    }
    runs.sort_by(f64::total_cmp);
    bytes as f64 / runs[runs.len() / 2] / 1e6
}

fn report(options: &Options, measure: &str, document: &str, mbps: f64) {
    if options.machine {
        println!("{} {} {:.1}", measure, document, mbps);
    } else {
        println!("{:<20} {:<14} {:>9.1} MB/s", measure, document, mbps);
    }
}

fn corpus_document<T>(
    options: &Options,
    dir: &str,
    name: &str,
    digest: fn(&T) -> u64,
) -> Result<(), String>
where
    T: Serialize + for<'de> Deserialize<'de>,
{
    if ![
        "from_str",
        "from_reader",
        "to_string",
        "Value/from_str",
        "Value/from_reader",
    ]
    .iter()
    .any(|measure| options.wants(measure, name))
    {
        return Ok(());
    }
    let path = format!("{}/{}.json", dir, name);
    let text = std::fs::read_to_string(&path).map_err(|e| format!("{}: {}", path, e))?;
    let doc: T = wexel_json::from_str(&text).map_err(|e| format!("{}: {}", path, e))?;
    if options.machine {
        println!("digest {} {}", name, digest(&doc));
    }
    let written = wexel_json::to_string(&doc).map_err(|e| e.to_string())?;
    let again: T = wexel_json::from_str(&written).map_err(|e| e.to_string())?;
    if digest(&again) != digest(&doc) {
        return Err(format!(
            "{}: the written document reads back differently",
            name
        ));
    }
    if options.wants("from_str", name) {
        let parse = throughput(options, text.len(), || {
            let doc: T = wexel_json::from_str(black_box(&text)).unwrap();
            black_box(doc);
        });
        report(options, "from_str", name, parse);
    }
    if options.wants("from_reader", name) {
        let parse = throughput(options, text.len(), || {
            let doc: T = wexel_json::from_reader(black_box(text.as_bytes())).unwrap();
            black_box(doc);
        });
        report(options, "from_reader", name, parse);
    }
    if options.wants("to_string", name) {
        let write = throughput(options, written.len(), || {
            black_box(wexel_json::to_string(black_box(&doc)).unwrap());
        });
        report(options, "to_string", name, write);
    }
    if options.wants("Value/from_str", name) {
        let parse = throughput(options, text.len(), || {
            let value: wexel_json::Value = wexel_json::from_str(black_box(&text)).unwrap();
            black_box(value);
        });
        report(options, "Value/from_str", name, parse);
    }
    if options.wants("Value/from_reader", name) {
        let parse = throughput(options, text.len(), || {
            let value: wexel_json::Value =
                wexel_json::from_reader(black_box(text.as_bytes())).unwrap();
            black_box(value);
        });
        report(options, "Value/from_reader", name, parse);
    }
    Ok(())
}

/// Reads the document `name` into `P`, types that take a small part of it.
fn partial_document<P>(
    options: &Options,
    dir: &str,
    name: &str,
    digest: fn(&P) -> u64,
) -> Result<(), String>
where
    P: for<'de> Deserialize<'de>,
{
    if !options.wants("partial", name) {
        return Ok(());
    }
    let path = format!("{}/{}.json", dir, name);
    let text = std::fs::read_to_string(&path).map_err(|e| format!("{}: {}", path, e))?;
    let doc: P = wexel_json::from_str(&text).map_err(|e| format!("{}: {}", path, e))?;
    if options.machine {
        println!("partial_digest {} {}", name, digest(&doc));
    }
    let parse = throughput(options, text.len(), || {
        let doc: P = wexel_json::from_str(black_box(&text)).unwrap();
        black_box(doc);
    });
    report(options, "partial", name, parse);
    Ok(())
}

fn corpus(options: &Options, dir: &str) -> Result<(), String> {
    corpus_document::<Twitter>(options, dir, "twitter", twitter_digest)?;
    corpus_document::<CitmCatalog>(options, dir, "citm_catalog", citm_digest)?;
    corpus_document::<FeatureCollection>(options, dir, "canada", canada_digest)?;
    partial_document(options, dir, "twitter", partial::twitter_digest)?;
    partial_document(options, dir, "citm_catalog", partial::citm_digest)?;
    partial_document(options, dir, "canada", partial::canada_digest)
}

fn synthetic(options: &Options) {
    let doc = timeline(2000);
    let text = wexel_json::to_string(&doc).unwrap();
    let back: hand::Timeline = wexel_json::from_str(&text).unwrap();
    assert_eq!(back, doc);
    let derived_doc: derived::Timeline = wexel_json::from_str(&text).unwrap();
    assert_eq!(wexel_json::to_string(&derived_doc).unwrap(), text);
    if !options.machine {
        println!(
            "synthetic: {} statuses, {} bytes",
            doc.statuses.len(),
            text.len()
        );
    }
    let name = "synthetic";
    let measures: [(&str, usize, &dyn Fn()); 6] = [
        ("to_vec/hand", text.len(), &|| {
            black_box(wexel_json::to_vec(black_box(&doc)).unwrap());
        }),
        ("to_vec/derived", text.len(), &|| {
            black_box(wexel_json::to_vec(black_box(&derived_doc)).unwrap());
        }),
        ("from_str/hand", text.len(), &|| {
            let value: hand::Timeline = wexel_json::from_str(black_box(&text)).unwrap();
            black_box(value);
        }),
        ("from_str/derived", text.len(), &|| {
            let value: derived::Timeline = wexel_json::from_str(black_box(&text)).unwrap();
            black_box(value);
        }),
        ("from_str/Value", text.len(), &|| {
            let value: wexel_json::Value = wexel_json::from_str(black_box(&text)).unwrap();
            black_box(value);
        }),
        ("from_str/IgnoredAny", text.len(), &|| {
            let value: de::IgnoredAny = wexel_json::from_str(black_box(&text)).unwrap();
            black_box(value);
        }),
    ];
    for (measure, bytes, run) in measures {
        if options.wants(measure, name) {
            let rate = throughput(options, bytes, run);
            report(options, measure, name, rate);
        }
    }
}

fn main() {
    let mut options = Options {
        seconds: 0.5,
        iterations: None,
        machine: false,
        only: Vec::new(),
    };
    let mut corpus_dir = None;
    let mut run_synthetic = false;
    let mut args = std::env::args().skip(1);
    while let Some(arg) = args.next() {
        match arg.as_str() {
            "--corpus" => corpus_dir = args.next(),
            "--synthetic" => run_synthetic = true,
            "--machine" => options.machine = true,
            "--only" => options.only.extend(args.next()),
            "--iterations" => options.iterations = args.next().and_then(|s| s.parse().ok()),
            "--seconds" => {
                options.seconds = args.next().and_then(|s| s.parse().ok()).unwrap_or_else(|| {
                    eprintln!("--seconds takes a number");
                    std::process::exit(2)
                })
            }
            _ => {
                eprintln!(
                    "usage: bench_json [--corpus DIR] [--synthetic] [--machine] [--seconds S] \
                     [--iterations N] [--only NAME]"
                );
                std::process::exit(2);
            }
        }
    }
    if corpus_dir.is_none() && !run_synthetic {
        run_synthetic = true;
        let default = concat!(env!("CARGO_MANIFEST_DIR"), "/../../shared/json-corpus");
        if std::path::Path::new(default).is_dir() {
            corpus_dir = Some(default.to_owned());
        }
    }
    if let Some(dir) = &corpus_dir {
        if let Err(message) = corpus(&options, dir) {
            eprintln!("bench_json: {}", message);
            std::process::exit(1);
        }
    }
    if run_synthetic {
        synthetic(&options);
    }
}
