//! Benchmark, not a test: `cargo run --release --offline -p wexel_tests --example bench_enum`.
//! Reads the same JSON array of enum values under each representation and
//! reports the throughput, so that the cost of buffering shows.

use std::hint::black_box;
use std::time::Instant;

use wexel::{Deserialize, Serialize};

#[derive(Serialize, Deserialize, Clone, Debug, PartialEq)]
struct Point {
    x: i64,
    y: i64,
    label: String,
}

macro_rules! shapes {
    ($name:ident $(, $attr:meta)?) => {
        #[derive(Serialize, Deserialize, Clone, Debug, PartialEq)]
        $(#[$attr])?
        enum $name {
            Empty,
            At(Point),
            Rect { w: u32, h: u32, filled: bool, name: String },
        }
        impl $name {
            fn nth(i: u64) -> Self {
                match i % 3 {
                    0 => $name::Empty,
                    1 => $name::At(Point { x: i as i64, y: -(i as i64), label: format!("p{i}") }),
                    _ => $name::Rect { w: i as u32, h: 7, filled: i % 2 == 0, name: format!("r{i}") },
                }
            }
        }
    };
}

shapes!(External);
shapes!(Internal, wexel(tag = "type"));
shapes!(Adjacent, wexel(tag = "t", content = "c"));
shapes!(Untagged, wexel(untagged));

fn measure<T>(label: &str, count: u64, make: fn(u64) -> T)
where
    T: Serialize + for<'de> Deserialize<'de> + PartialEq + std::fmt::Debug,
{
    let values: Vec<T> = (0..count).map(make).collect();
    let text = wexel_json::to_string(&values).unwrap();
    let back: Vec<T> = wexel_json::from_str(&text).unwrap();
    assert_eq!(back, values);
    let rounds = 10;
    let mut best = f64::MAX;
    for _ in 0..rounds {
        let start = Instant::now();
        let parsed: Vec<T> = wexel_json::from_str(black_box(&text)).unwrap();
        black_box(&parsed);
        best = best.min(start.elapsed().as_secs_f64());
    }
    println!(
        "{label:<10} {:>8.1} MB/s {:>6.1} ns/value  ({} bytes, best of {rounds})",
        text.len() as f64 / best / 1e6,
        best * 1e9 / count as f64,
        text.len()
    );
}

fn main() {
    let count = 200_000;
    measure("external", count, External::nth);
    measure("internal", count, Internal::nth);
    measure("adjacent", count, Adjacent::nth);
    measure("untagged", count, Untagged::nth);
}
