//! Compile-fail cases through the real compiler.
//!
//! Every `tests/ui/**/*.rs` is compiled by `rustc` as a library against the `wexel` and
//! `wexel_derive` that cargo built for this test, and the compiler's complete output is
//! compared with the `.stderr` file beside the case: messages, spans (line, column,
//! underline) and the order of errors. Only machine-specific paths are normalised: the case
//! file itself becomes `$DIR/<name>.rs` and the workspace root becomes `$WORKSPACE`; a location
//! in the runtime's own sources keeps its file and loses its line and column (`LL:CC`).
//!
//! A case is compiled in edition 2021 unless its first line names another, as in
//! `// edition:2015`. A case whose expected output is empty must compile cleanly.
//!
//! With `WEXEL_BLESS=1` the expected files are rewritten from the actual output instead.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;
use std::time::SystemTime;

/// The built crates a case is compiled against.
struct Artifacts {
    deps: PathBuf,
    wexel: PathBuf,
    wexel_derive: PathBuf,
}

/// The outcome of one case.
enum Outcome {
    Matched,
    Blessed,
    Mismatch(String),
}

fn workspace_root() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .parent()
        .expect("the test crate lives inside the workspace")
        .to_path_buf()
}

/// Files in `dir` named `<prefix><anything>.<extension>`, newest first.
fn candidates(dir: &Path, prefix: &str, extension: &str) -> Vec<PathBuf> {
    let mut found: Vec<(SystemTime, PathBuf)> = fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {}", dir.display(), e))
        .filter_map(Result::ok)
        .map(|entry| entry.path())
        .filter(|path| {
            let name = path.file_name().and_then(|n| n.to_str()).unwrap_or("");
            name.starts_with(prefix) && path.extension().and_then(|e| e.to_str()) == Some(extension)
        })
        .filter_map(|path| {
            let modified = fs::metadata(&path).and_then(|m| m.modified()).ok()?;
            Some((modified, path))
        })
        .collect();
    found.sort_by_key(|(modified, _)| std::cmp::Reverse(*modified));
    found.into_iter().map(|(_, path)| path).collect()
}

fn contains(haystack: &[u8], needle: &[u8]) -> bool {
    haystack
        .windows(needle.len())
        .any(|window| window == needle)
}

/// Finds the artifacts in the `deps` directory this test executable was built into.
fn artifacts() -> Artifacts {
    let exe = env::current_exe().expect("the test executable's path");
    let deps = exe
        .parent()
        .expect("the test executable lives in target/<profile>/deps")
        .to_path_buf();
    let extension = if cfg!(target_os = "macos") {
        "dylib"
    } else if cfg!(windows) {
        "dll"
    } else {
        "so"
    };
    // `wexel` may also have been built without the `derive` feature for another crate of the
    // workspace (by `cargo test -p wexel_json`, say) or from the packaged sources (by `cargo
    // package`), and clippy builds derive libraries of its own. The pair to use is the newest
    // `wexel` built from this workspace's sources with the feature, and the derive library it
    // was built against, which its metadata names by that library's file-name hash (the crate
    // name alone would not do: the docs of every `wexel` build mention it).
    let derives = candidates(&deps, "libwexel_derive-", extension);
    let wexels = candidates(&deps, "libwexel-", "rlib");
    let source = workspace_root().join("wexel").join("src").join("lib.rs");
    let paired = wexels.iter().find_map(|wexel| {
        let bytes = fs::read(wexel).ok()?;
        if !source
            .to_str()
            .map_or(true, |source| contains(&bytes, source.as_bytes()))
        {
            return None;
        }
        derives
            .iter()
            .find(|derive| {
                derive
                    .file_stem()
                    .and_then(|stem| stem.to_str())
                    .and_then(|stem| stem.rsplit_once('-'))
                    .is_some_and(|(_, hash)| contains(&bytes, format!("-{}", hash).as_bytes()))
            })
            .map(|derive| (wexel.clone(), derive.clone()))
    });
    let (wexel, wexel_derive) = paired.unwrap_or_else(|| {
        let wexel = wexels
            .first()
            .unwrap_or_else(|| panic!("no libwexel-*.rlib in {}", deps.display()));
        let derive = derives
            .first()
            .unwrap_or_else(|| panic!("no libwexel_derive-*.{} in {}", extension, deps.display()));
        (wexel.clone(), derive.clone())
    });
    Artifacts {
        deps,
        wexel,
        wexel_derive,
    }
}

/// Every `.rs` under `dir`, sorted.
fn cases(dir: &Path) -> Vec<PathBuf> {
    let mut out = Vec::new();
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        for entry in
            fs::read_dir(&dir).unwrap_or_else(|e| panic!("cannot read {}: {}", dir.display(), e))
        {
            let path = entry.expect("a directory entry").path();
            if path.is_dir() {
                pending.push(path);
            } else if path.extension().and_then(|e| e.to_str()) == Some("rs") {
                out.push(path);
            }
        }
    }
    out.sort();
    out
}

/// Replaces the machine-specific paths in the compiler's output.
fn normalize(output: &str, case: &Path, workspace: &Path) -> String {
    let name = case
        .file_name()
        .and_then(|n| n.to_str())
        .expect("a file name");
    let mut text = output.replace(&case.display().to_string(), &format!("$DIR/{}", name));
    text = text.replace(&workspace.display().to_string(), "$WORKSPACE");
    text.replace("\r\n", "\n")
        .lines()
        .map(runtime_location)
        .collect::<Vec<_>>()
        .join("\n")
        + "\n"
}

/// A location in the runtime's own sources (`--> wexel/src/de/mod.rs:610:4`) keeps its file but
/// not its line and column, which move with every edit of the runtime: `wexel/src/de/mod.rs:LL:CC`.
fn runtime_location(line: &str) -> String {
    let trimmed = line.trim_start();
    let Some(location) = trimmed.strip_prefix("--> ") else {
        return line.to_owned();
    };
    if location.starts_with("$DIR") {
        return line.to_owned();
    }
    let mut parts = location.rsplitn(3, ':');
    let (Some(column), Some(row), Some(file)) = (parts.next(), parts.next(), parts.next()) else {
        return line.to_owned();
    };
    if !column.chars().all(|c| c.is_ascii_digit()) || !row.chars().all(|c| c.is_ascii_digit()) {
        return line.to_owned();
    }
    format!("{}--> {}:LL:CC", &line[..line.len() - trimmed.len()], file)
}

/// The edition a case asks for on its first line (`// edition:2015`), else 2021.
fn edition(case: &Path) -> String {
    let source = fs::read_to_string(case)
        .unwrap_or_else(|e| panic!("cannot read {}: {}", case.display(), e));
    source
        .lines()
        .next()
        .and_then(|line| line.trim().strip_prefix("// edition:"))
        .map_or_else(|| "2021".to_owned(), |edition| edition.trim().to_owned())
}

fn compile(case: &Path, artifacts: &Artifacts, out_dir: &Path) -> String {
    let output = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
        .arg("--edition")
        .arg(edition(case))
        .args(["--crate-type", "lib", "--error-format", "human"])
        .args([
            "--color",
            "never",
            "--diagnostic-width",
            "140",
            "--emit",
            "metadata",
        ])
        .arg("--out-dir")
        .arg(out_dir)
        .arg("--extern")
        .arg(format!("wexel={}", artifacts.wexel.display()))
        .arg("--extern")
        .arg(format!("wexel_derive={}", artifacts.wexel_derive.display()))
        .arg("-L")
        .arg(format!("dependency={}", artifacts.deps.display()))
        .arg(case)
        .env_remove("RUST_BACKTRACE")
        .output()
        .unwrap_or_else(|e| panic!("cannot run rustc: {}", e));
    String::from_utf8_lossy(&output.stderr).into_owned()
}

/// A line diff of `expected` against `actual` (longest common subsequence): removed lines
/// with `-`, added lines with `+`, and up to three unchanged lines around each change.
fn diff(expected: &str, actual: &str) -> String {
    const CONTEXT: usize = 3;
    let a: Vec<&str> = expected.lines().collect();
    let b: Vec<&str> = actual.lines().collect();
    let mut lcs = vec![vec![0usize; b.len() + 1]; a.len() + 1];
    for i in (0..a.len()).rev() {
        for j in (0..b.len()).rev() {
            lcs[i][j] = if a[i] == b[j] {
                lcs[i + 1][j + 1] + 1
            } else {
                lcs[i + 1][j].max(lcs[i][j + 1])
            };
        }
    }
    // Each line of the edit script: (marker, text).
    let mut script = Vec::new();
    let (mut i, mut j) = (0, 0);
    while i < a.len() || j < b.len() {
        if i < a.len() && j < b.len() && a[i] == b[j] {
            script.push((' ', a[i]));
            i += 1;
            j += 1;
        } else if j < b.len() && (i == a.len() || lcs[i][j + 1] >= lcs[i + 1][j]) {
            script.push(('+', b[j]));
            j += 1;
        } else {
            script.push(('-', a[i]));
            i += 1;
        }
    }
    let changed: Vec<usize> = (0..script.len()).filter(|&k| script[k].0 != ' ').collect();
    let near = |k: usize| {
        changed
            .iter()
            .any(|&c| c.saturating_sub(CONTEXT) <= k && k <= c + CONTEXT)
    };
    let mut out = String::new();
    let mut skipped = false;
    for (k, (marker, line)) in script.iter().enumerate() {
        if near(k) {
            if skipped {
                out += "  ...\n";
                skipped = false;
            }
            out += &format!("{} {}\n", marker, line);
        } else {
            skipped = true;
        }
    }
    if skipped {
        out += "  ...\n";
    }
    out
}

fn run_case(
    case: &Path,
    artifacts: &Artifacts,
    out_dir: &Path,
    workspace: &Path,
    bless: bool,
) -> Outcome {
    let actual = normalize(&compile(case, artifacts, out_dir), case, workspace);
    let expected_path = case.with_extension("stderr");
    if bless {
        fs::write(&expected_path, &actual)
            .unwrap_or_else(|e| panic!("cannot write {}: {}", expected_path.display(), e));
        return Outcome::Blessed;
    }
    let expected = match fs::read_to_string(&expected_path) {
        Ok(text) => text.replace("\r\n", "\n"),
        Err(_) => {
            return Outcome::Mismatch(format!(
                "no expected output {}; the compiler said:\n{}",
                expected_path.display(),
                actual
            ))
        }
    };
    if expected == actual {
        Outcome::Matched
    } else {
        Outcome::Mismatch(diff(&expected, &actual))
    }
}

#[test]
fn ui() {
    let workspace = workspace_root();
    let ui_dir = workspace.join("tests").join("ui");
    let cases = cases(&ui_dir);
    assert!(!cases.is_empty(), "no cases in {}", ui_dir.display());
    let artifacts = artifacts();
    let bless = env::var_os("WEXEL_BLESS").is_some_and(|v| v == "1");
    let out_dir = env::temp_dir().join(format!("wexel-ui-{}", std::process::id()));
    fs::create_dir_all(&out_dir).expect("a scratch directory for the compiler's output");

    // Cases are independent compilations; a few run at a time, results kept in case order.
    let results: Vec<Mutex<Option<Outcome>>> = cases.iter().map(|_| Mutex::new(None)).collect();
    let next = AtomicUsize::new(0);
    let workers = thread::available_parallelism()
        .map_or(2, |n| n.get())
        .min(8);
    thread::scope(|scope| {
        for _ in 0..workers {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::SeqCst);
                let Some(case) = cases.get(index) else { break };
                // Each worker's compilation writes its metadata under its own name.
                let dir = out_dir.join(index.to_string());
                fs::create_dir_all(&dir).expect("a scratch directory");
                let outcome = run_case(case, &artifacts, &dir, &workspace, bless);
                *results[index].lock().unwrap() = Some(outcome);
            });
        }
    });
    let _ = fs::remove_dir_all(&out_dir);

    let mut failures = Vec::new();
    for (case, result) in cases.iter().zip(results) {
        let shown = case
            .strip_prefix(&workspace)
            .unwrap_or(case)
            .display()
            .to_string();
        match result.into_inner().unwrap().expect("every case ran") {
            Outcome::Matched => println!("ui {} ... ok", shown),
            Outcome::Blessed => println!("ui {} ... blessed", shown),
            Outcome::Mismatch(report) => {
                println!("ui {} ... MISMATCH", shown);
                failures.push(format!("--- {} (- expected, + actual)\n{}", shown, report));
            }
        }
    }
    if !failures.is_empty() {
        panic!(
            "{} of {} compile-fail cases differ from their expected output \
             (WEXEL_BLESS=1 rewrites them):\n\n{}",
            failures.len(),
            cases.len(),
            failures.join("\n")
        );
    }
}
