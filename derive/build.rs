//! Compiles the engine (every `.cpp` under the engine's `src`) into a static library linked
//! into this crate, together with the C++ runtime.
//!
//! The engine is always optimised, whatever the cargo profile, because it runs inside every
//! user's compiler. `-O1` expands as fast as `-O2` (measured with the engine benchmark) and
//! compiles in two thirds of the time; `-O0` and `-Og` compile faster still but expand two to
//! fifteen times slower. Sources compile in parallel, `NUM_JOBS` at a time. The standard headers
//! the engine uses are precompiled once, while the first sources compile without them; this
//! saves reading them in every file. Environment: `CXX` (default `c++`, may carry arguments,
//! e.g. `ccache c++`), `CXXFLAGS` (appended), `AR` (default `ar`), `WEXEL_CXX_STDLIB` (the C++
//! runtime to link, empty for none), `WEXEL_PCH=0` (no precompiled header).
//!
//! The engine is looked up as `engine/` inside this crate first, which is where a packaged
//! crate carries it, and else as `../engine` in the workspace.

use std::env;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Output};
use std::sync::Mutex;
use std::thread;

const LIBRARY: &str = "wexel_engine";

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let engine = engine_dir(&manifest);
    let src = engine.join("src");
    let include = engine.join("include");

    println!("cargo:rerun-if-changed={}", src.display());
    println!("cargo:rerun-if-changed={}", include.display());
    for var in [
        "CXX",
        "CXXFLAGS",
        "AR",
        "WEXEL_CXX_STDLIB",
        "WEXEL_PCH",
        "WEXEL_UNITY",
    ] {
        println!("cargo:rerun-if-env-changed={}", var);
    }

    let mut sources = Vec::new();
    if let Err(e) = collect_sources(&src, &mut sources) {
        fail(&format!(
            "cannot read the engine sources in {}: {}",
            src.display(),
            e
        ));
    }
    sources.sort();
    if sources.is_empty() {
        fail(&format!("no engine sources in {}", src.display()));
    }

    let (cxx, mut cxx_args) = tool("CXX", "c++");
    cxx_args.extend(
        [
            "-std=c++20",
            "-O1",
            "-fPIC",
            "-I",
            &path_str(&src),
            "-I",
            &path_str(&include),
        ]
        .iter()
        .map(|s| s.to_string()),
    );
    if let Ok(flags) = env::var("CXXFLAGS") {
        cxx_args.extend(flags.split_whitespace().map(String::from));
    }

    let obj_dir = out_dir.join("engine");
    if let Err(e) = fs::create_dir_all(&obj_dir) {
        fail(&format!("cannot create {}: {}", obj_dir.display(), e));
    }
    let threads = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(1)
        .max(1)
        .min(sources.len());
    // Files compiled together parse the headers they share once and instantiate the syntax
    // tree's templates once, which is most of each file's cost: one unit per worker keeps
    // every worker busy at a third of the separate files' total. WEXEL_UNITY=0 compiles the
    // files one by one (with the precompiled standard headers unless WEXEL_PCH=0).
    let unity = env::var("WEXEL_UNITY").map_or(true, |v| v != "0");
    let jobs: Vec<(PathBuf, PathBuf)> = if unity {
        unity_units(&sources, threads, &obj_dir)
    } else {
        sources
            .iter()
            .map(|source| {
                let relative = source.strip_prefix(&src).expect("source under src");
                (source.clone(), obj_dir.join(relative).with_extension("o"))
            })
            .collect()
    };
    for (_, object) in &jobs {
        let dir = object.parent().expect("object directory");
        if let Err(e) = fs::create_dir_all(dir) {
            fail(&format!("cannot create {}: {}", dir.display(), e));
        }
    }
    let objects: Vec<PathBuf> = jobs.iter().map(|(_, o)| o.clone()).collect();
    let pch = if !unity && env::var("WEXEL_PCH").map_or(true, |v| v != "0") {
        Some(write_pch_header(&obj_dir))
    } else {
        None
    };
    let failures = compile_all(&cxx, &cxx_args, pch, jobs, threads);
    if !failures.is_empty() {
        for (source, message) in &failures {
            eprintln!("error compiling {}:\n{}", source.display(), message);
        }
        fail(&format!(
            "the C++ compiler `{}` failed on {} engine source(s); its messages are above (set CXX to choose another compiler)",
            cxx,
            failures.len()
        ));
    }

    archive(&out_dir.join(format!("lib{}.a", LIBRARY)), &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", LIBRARY);
    let stdlib = match env::var("WEXEL_CXX_STDLIB") {
        Ok(lib) => lib,
        Err(_) => default_stdlib().to_string(),
    };
    if !stdlib.is_empty() {
        println!("cargo:rustc-link-lib={}", stdlib);
    }
}

fn engine_dir(manifest: &Path) -> PathBuf {
    let packaged = manifest.join("engine");
    if packaged.join("src").is_dir() {
        return packaged;
    }
    manifest.join("..").join("engine")
}

fn collect_sources(dir: &Path, out: &mut Vec<PathBuf>) -> io::Result<()> {
    // Directories still to read: a work list rather than recursion.
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        for entry in fs::read_dir(&dir)? {
            let path = entry?.path();
            if path.is_dir() {
                pending.push(path);
            } else if path.extension().is_some_and(|e| e == "cpp") {
                out.push(path);
            }
        }
    }
    Ok(())
}

/// A program from the environment variable `var` (default `default`), split into the program
/// and leading arguments.
fn tool(var: &str, default: &str) -> (String, Vec<String>) {
    let value = env::var(var).unwrap_or_default();
    let mut words = value.split_whitespace().map(String::from);
    match words.next() {
        Some(program) => (program, words.collect()),
        None => (default.to_string(), Vec::new()),
    }
}

fn path_str(path: &Path) -> String {
    path.to_str()
        .unwrap_or_else(|| fail(&format!("path is not UTF-8: {}", path.display())))
        .to_string()
}

/// The standard headers most engine files include. Precompiled, they are read once instead of
/// once per file; they change no file's meaning, so a file compiled without them (before the
/// header is ready, or if precompiling fails) is the same.
const PCH_HEADERS: &[&str] = &[
    "algorithm",
    "cstdint",
    "functional",
    "map",
    "memory",
    "optional",
    "set",
    "stdexcept",
    "string",
    "string_view",
    "unordered_map",
    "utility",
    "variant",
    "vector",
];

/// Splits the sources into `count` units of about equal size (largest files first, each to the
/// lightest unit), writes each unit as a file that includes its sources in path order, and
/// returns the (unit, object) pairs. The split depends only on the sources, so builds are
/// reproducible.
fn unity_units(sources: &[PathBuf], count: usize, dir: &Path) -> Vec<(PathBuf, PathBuf)> {
    let mut sized: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|s| (fs::metadata(s).map(|m| m.len()).unwrap_or(0), s))
        .collect();
    sized.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut units: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); count];
    for (size, source) in sized {
        let lightest = units
            .iter_mut()
            .min_by_key(|unit| unit.0)
            .expect("at least one unit");
        lightest.0 += size;
        lightest.1.push(source);
    }
    units
        .into_iter()
        .enumerate()
        .filter(|(_, unit)| !unit.1.is_empty())
        .map(|(i, (_, mut files))| {
            files.sort();
            let text: String = files
                .iter()
                .map(|f| format!("#include \"{}\"\n", path_str(f)))
                .collect();
            let unit = dir.join(format!("unit{}.cpp", i));
            // Rewriting an unchanged unit would only make it look newer.
            if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
                if let Err(e) = fs::write(&unit, &text) {
                    fail(&format!("cannot write {}: {}", unit.display(), e));
                }
            }
            let object = unit.with_extension("o");
            (unit, object)
        })
        .collect()
}

fn write_pch_header(dir: &Path) -> PathBuf {
    let header = dir.join("wexel_std.h");
    let text: String = PCH_HEADERS
        .iter()
        .map(|h| format!("#include <{}>\n", h))
        .collect();
    if let Err(e) = fs::write(&header, text) {
        fail(&format!("cannot write {}: {}", header.display(), e));
    }
    header
}

enum Job {
    /// Precompile this header (into `<header>.gch`, which both GCC and Clang look for).
    Header(PathBuf),
    Source(PathBuf, PathBuf),
}

#[derive(Clone, PartialEq)]
enum Pch {
    Building,
    Ready(PathBuf),
    Unavailable,
}

/// Compiles every (source, object) pair with `threads` workers taking jobs from one queue,
/// the precompiled header first. Returns the sources that failed, with the compiler's
/// messages.
fn compile_all(
    cxx: &str,
    args: &[String],
    pch: Option<PathBuf>,
    sources: Vec<(PathBuf, PathBuf)>,
    threads: usize,
) -> Vec<(PathBuf, String)> {
    let mut jobs = Vec::new();
    let state = match pch {
        Some(header) => {
            jobs.push(Job::Header(header));
            Pch::Building
        }
        None => Pch::Unavailable,
    };
    jobs.extend(sources.into_iter().map(|(s, o)| Job::Source(s, o)));
    let queue = Mutex::new(jobs.into_iter());
    let state = Mutex::new(state);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..threads {
            scope.spawn(|| loop {
                // Stop handing out work after the first failure: its message is what counts.
                if !failures.lock().expect("failures").is_empty() {
                    return;
                }
                let next = queue.lock().expect("queue").next();
                match next {
                    None => return,
                    Some(Job::Header(header)) => {
                        let mut gch = header.clone().into_os_string();
                        gch.push(".gch");
                        let result = Command::new(cxx)
                            .args(args)
                            .arg("-x")
                            .arg("c++-header")
                            .arg(&header)
                            .arg("-o")
                            .arg(&gch)
                            .output();
                        let ready = match failure(cxx, result) {
                            None => Pch::Ready(header),
                            Some(_) => Pch::Unavailable,
                        };
                        *state.lock().expect("pch state") = ready;
                    }
                    Some(Job::Source(source, object)) => {
                        let pch = state.lock().expect("pch state").clone();
                        let mut command = Command::new(cxx);
                        command.args(args);
                        if let Pch::Ready(header) = pch {
                            command.arg("-include").arg(header);
                        }
                        let result = command
                            .arg("-c")
                            .arg(&source)
                            .arg("-o")
                            .arg(&object)
                            .output();
                        if let Some(message) = failure(cxx, result) {
                            failures.lock().expect("failures").push((source, message));
                        }
                    }
                }
            });
        }
    });
    let mut failures = failures.into_inner().expect("failures");
    failures.sort();
    failures
}

fn failure(program: &str, result: io::Result<Output>) -> Option<String> {
    match result {
        Ok(ref output) if output.status.success() => None,
        Ok(output) => Some(format!(
            "{}{}({})",
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr),
            output.status
        )),
        Err(e) => Some(format!("cannot run `{}`: {}", program, e)),
    }
}

fn archive(library: &Path, objects: &[PathBuf]) {
    // `ar` adds to an existing archive; start afresh so that removed sources leave nothing.
    if library.exists() {
        if let Err(e) = fs::remove_file(library) {
            fail(&format!("cannot remove {}: {}", library.display(), e));
        }
    }
    let (ar, ar_args) = tool("AR", "ar");
    let result = Command::new(&ar)
        .args(&ar_args)
        .arg("crs")
        .arg(library)
        .args(objects)
        .output();
    if let Some(message) = failure(&ar, result) {
        eprintln!("{}", message);
        fail(&format!(
            "archiving the engine with `{}` failed (set AR to choose another archiver)",
            ar
        ));
    }
}

fn default_stdlib() -> &'static str {
    match env::var("CARGO_CFG_TARGET_OS").as_ref().map(String::as_str) {
        Ok("macos") | Ok("ios") | Ok("freebsd") | Ok("openbsd") => "c++",
        _ => "stdc++",
    }
}

fn fail(message: &str) -> ! {
    eprintln!("wexel_derive: {}", message);
    process::exit(1);
}
