//! What reading through a buffer costs: a generated document of internally tagged
//! events, records with a flattened part and untagged values, read into derived types.
//! Not a test: it prints figures and asserts none.
//!
//! `cargo run --release --offline -p wexel_json --example bench_buffered -- [options]`
//!
//! - `--items N`: items of each kind in the document (default 20,000).
//! - `--iterations N`: exactly N timed reads (default 20), for counting instructions with
//!   `valgrind --tool=cachegrind` (run it with 1 and with N + 1 and take the difference, so
//!   that generating the document does not count).
//! - `--reader`: read through `from_reader` instead of `from_str`.

use std::hint::black_box;
use std::time::Instant;

use wexel::Deserialize;

#[derive(Deserialize)]
#[wexel(tag = "type")]
#[allow(dead_code)]
enum Event {
    Click { x: i32, y: i32, target: String },
    Key { code: u32, mods: Vec<String> },
    Scroll { dx: f64, dy: f64 },
}

#[derive(Deserialize)]
#[allow(dead_code)]
struct Record {
    id: u64,
    #[wexel(flatten)]
    meta: Meta,
}

#[derive(Deserialize)]
#[allow(dead_code)]
struct Meta {
    name: String,
    tags: Vec<String>,
    score: f64,
}

#[derive(Deserialize)]
#[wexel(untagged)]
#[allow(dead_code)]
enum Loose {
    Pair { a: u8, b: u8 },
    Int(i64),
    Text(String),
}

#[derive(Deserialize)]
#[allow(dead_code)]
struct Document {
    events: Vec<Event>,
    records: Vec<Record>,
    loose: Vec<Loose>,
}

fn document(items: usize) -> String {
    let mut out = String::from("{\"events\": [");
    for i in 0..items {
        if i > 0 {
            out.push_str(",\n  ");
        }
        out.push_str(&match i % 3 {
            0 => format!(
                "{{\"type\": \"Click\", \"x\": {}, \"y\": {}, \"target\": \"button-{}\"}}",
                i % 1000,
                i % 700,
                i % 13
            ),
            1 => format!(
                "{{\"code\": {}, \"type\": \"Key\", \"mods\": [\"shift\", \"ctrl\"]}}",
                i % 256
            ),
            _ => format!(
                "{{\"type\": \"Scroll\", \"dx\": {}.5, \"dy\": -{}.25}}",
                i % 40,
                i % 30
            ),
        });
    }
    out.push_str("],\n\"records\": [");
    for i in 0..items {
        if i > 0 {
            out.push_str(",\n  ");
        }
        out.push_str(&format!(
            "{{\"id\": {}, \"name\": \"record {}\", \"tags\": [\"a\", \"b{}\"], \"score\": {}.75}}",
            i,
            i,
            i % 9,
            i % 100
        ));
    }
    out.push_str("],\n\"loose\": [");
    for i in 0..items {
        if i > 0 {
            out.push_str(", ");
        }
        out.push_str(&match i % 3 {
            0 => format!("{{\"a\": {}, \"b\": {}}}", i % 200, i % 100),
            1 => format!("{}", i),
            _ => format!("\"text {}\"", i),
        });
    }
    out.push_str("]}");
    out
}

fn main() {
    let mut items = 20_000;
    let mut iterations = 20;
    let mut reader = false;
    let mut args = std::env::args().skip(1);
    while let Some(arg) = args.next() {
        match arg.as_str() {
            "--items" => items = args.next().and_then(|n| n.parse().ok()).unwrap_or(items),
            "--iterations" => {
                iterations = args
                    .next()
                    .and_then(|n| n.parse().ok())
                    .unwrap_or(iterations)
            }
            "--reader" => reader = true,
            _ => {
                eprintln!("usage: bench_buffered [--items N] [--iterations N] [--reader]");
                std::process::exit(2);
            }
        }
    }
    let text = document(items);
    let start = Instant::now();
    for _ in 0..iterations {
        let doc: Document = if reader {
            wexel_json::from_reader(black_box(text.as_bytes())).unwrap()
        } else {
            wexel_json::from_str(black_box(&text)).unwrap()
        };
        black_box(doc);
    }
    let seconds = start.elapsed().as_secs_f64();
    let mbps = (text.len() * iterations) as f64 / seconds / 1e6;
    println!(
        "{} bytes, {} reads: {:.1} MB/s",
        text.len(),
        iterations,
        mbps
    );
}
