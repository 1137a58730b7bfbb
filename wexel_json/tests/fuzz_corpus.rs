//! Replays the fuzz target's committed corpus (`fuzz/corpus/`) through the same check the
//! fuzzer runs, so that every seed and every reproducer of a past finding stays covered by the
//! ordinary test run. `WEXEL_JSON_CORPUS=dir` replays another directory instead, such as a
//! corpus a fuzzing run grew (`build-fuzz/work/json/corpus`).

#[path = "../fuzz/src/check.rs"]
mod check;

use std::collections::BTreeSet;
use std::fs;
use std::panic;
use std::path::{Path, PathBuf};

fn corpus() -> Vec<PathBuf> {
    let dir = match std::env::var_os("WEXEL_JSON_CORPUS") {
        Some(dir) => PathBuf::from(dir),
        None => Path::new(env!("CARGO_MANIFEST_DIR")).join("fuzz/corpus"),
    };
    let mut files: Vec<PathBuf> = fs::read_dir(&dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {}", dir.display(), e))
        .map(|entry| entry.expect("a directory entry").path())
        .filter(|path| path.is_file())
        .collect();
    files.sort();
    files
}

#[test]
fn every_corpus_input_passes_the_fuzz_check() {
    let files = corpus();
    assert!(files.len() >= 20, "only {} corpus files", files.len());
    let mut failures = Vec::new();
    let mut reached = BTreeSet::new();
    // The failures are reported together below, not each as it happens.
    let hook = panic::take_hook();
    panic::set_hook(Box::new(|_| {}));
    for file in &files {
        let data = fs::read(file).unwrap();
        match panic::catch_unwind(|| check::check(&data)) {
            Ok(parsed) => reached.extend(parsed),
            Err(payload) => {
                let message = payload
                    .downcast_ref::<String>()
                    .map(String::as_str)
                    .or_else(|| payload.downcast_ref::<&str>().copied())
                    .unwrap_or("(no message)");
                failures.push(format!("{}: {}", file.display(), message));
            }
        }
    }
    panic::set_hook(hook);
    assert!(failures.is_empty(), "{}", failures.join("\n"));
    // The seeds reach every derived type, so the fuzzer starts from each one's shapes.
    let all: BTreeSet<_> = [
        "Record", "Query", "Search", "Misc", "Std", "Message", "Shape", "Event", "Loose", "Point",
    ]
    .into_iter()
    .collect();
    let missing: Vec<_> = all.difference(&reached).collect();
    assert!(
        missing.is_empty(),
        "no corpus input parses as {:?}",
        missing
    );
}
