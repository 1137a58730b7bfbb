//! Compiles the engine into a static library linked into the crate whose build script calls
//! [`build`], together with the C++ runtime: the derive's (`derive/build.rs`) and the
//! command-line expander's (`expand/build.rs`), which share this file and the modules
//! `command`, `plan` and `jobserver` through `#[path]`.
//!
//! The engine is always optimised, whatever the cargo profile, because it runs inside every
//! user's compiler. The sources a derive spends its time in compile at `-O1`, which expands as
//! fast as `-O2` (measured with the engine benchmark) in two thirds of the compile time; the
//! rest at `-Og` (see `plan::Tier`). `-O0` everywhere would compile faster still but expand
//! about seven times slower.
//!
//! The sources are compiled as a few unity units (files that include several sources): the
//! hot sources as one, the others split over one per further compiler that may run, as many
//! at once as cargo's jobserver grants. Environment, each
//! variable also as `<VAR>_<host triple>` (dashed or underscored) and `HOST_<VAR>`: `CXX`
//! (default `c++`, `cl.exe` for MSVC; may carry leading arguments, e.g. `ccache c++`),
//! `CXXFLAGS` (added after the engine's flags, before the language standard, which always
//! holds), `AR` (default `ar`, `lib.exe` for MSVC); and `WEXEL_CXX_STDLIB` (the C++ runtime
//! to link, empty for none).

use std::env;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{self, Command};
use std::sync::Arc;

use crate::command::{self, Invocation, Kind, Platform, Tool};
use crate::{jobserver, plan};

/// What to build: the engine's library sources (every `.cpp` under `engine/src`) and any
/// further sources, into one static library.
pub struct Library<'a> {
    /// The static library's name, as `cargo:rustc-link-lib=static=` takes it.
    pub name: &'a str,
    /// The engine directory, holding `src` and `include`.
    pub engine: &'a Path,
    /// Sources outside the engine's library (the expander and its layout printer), each
    /// compiled as a unit of its own at the light tier: they are not written to share a unit
    /// with the engine's sources (their file-local names may collide), and no derive runs
    /// them.
    pub extra_sources: &'a [PathBuf],
    /// Include directories the extra sources need besides the engine's.
    pub extra_includes: &'a [PathBuf],
    /// Whether the library runs on the host (a proc macro runs inside the compiler) rather
    /// than on cargo's target (a program): which triple names the `CXX_<triple>` variables.
    pub for_host: bool,
}

/// Compiles `library` and tells cargo to link it and the C++ runtime; stops the build script
/// with a message when a step fails.
pub fn build(library: &Library) {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let engine = library.engine;
    let src = engine.join("src");
    let include = engine.join("include");

    println!("cargo:rerun-if-changed={}", src.display());
    println!("cargo:rerun-if-changed={}", include.display());
    for path in library.extra_sources.iter().chain(library.extra_includes) {
        println!("cargo:rerun-if-changed={}", path.display());
    }
    // A proc macro runs on the host: its build script's TARGET is the host too, but HOST is
    // what it must be. A program runs on the target.
    let triple_var = if library.for_host { "HOST" } else { "TARGET" };
    let host = env::var(triple_var).unwrap_or_else(|_| fail(&format!("{} is not set", triple_var)));
    for var in ["CXX", "CXXFLAGS", "AR"] {
        for name in command::lookup_names(var, &host) {
            println!("cargo:rerun-if-env-changed={}", name);
        }
    }
    println!("cargo:rerun-if-env-changed=WEXEL_CXX_STDLIB");
    let get = |name: &str| env::var(name).ok();

    let platform = platform();
    let compiler = command::find_tool("CXX", &host, command::default_compiler(&platform), get);
    let kind = command::detect_kind(&compiler, &platform);
    let flags: Vec<String> = command::lookup("CXXFLAGS", &host, get)
        .map(|(_, value)| value.split_whitespace().map(String::from).collect())
        .unwrap_or_default();
    for flag in command::user_std_flags(&flags) {
        println!(
            "cargo:warning=`{}` in CXXFLAGS is overridden: the engine is compiled with `{}`",
            flag,
            command::std_flag(kind)
        );
    }

    let mut sources = Vec::new();
    if let Err(e) = collect_sources(&src, &mut sources) {
        fail(&format!(
            "cannot read the engine sources in {}: {}",
            src.display(),
            e
        ));
    }
    if sources.is_empty() {
        fail(&format!("no engine sources in {}", src.display()));
    }

    let (client, parallelism) = open_jobserver();
    let cores = std::thread::available_parallelism().map_or(1, |n| n.get());
    let count = plan::unit_count(parallelism, cores, sources.len());
    let obj_dir = out_dir.join("engine");
    if let Err(e) = fs::create_dir_all(&obj_dir) {
        fail(&format!("cannot create {}: {}", obj_dir.display(), e));
    }
    let mut units = write_units(&src, &sources, count, &obj_dir, kind);
    for source in library.extra_sources {
        let stem = source.file_stem().map(|s| s.to_string_lossy().into_owned());
        let object = obj_dir.join(format!(
            "extra_{}.{}",
            stem.unwrap_or_default(),
            command::object_extension(kind)
        ));
        units.push(command::Unit {
            source: path_str(source),
            object: path_str(&object),
            tier: plan::Tier::Cold,
        });
    }

    let includes: Vec<String> = [src.clone(), include.clone()]
        .iter()
        .chain(library.extra_includes)
        .map(|dir| path_str(dir))
        .collect();
    let includes: Vec<&str> = includes.iter().map(String::as_str).collect();
    let report = jobserver::run_all(
        &units,
        parallelism,
        client,
        |unit| {
            let invocation =
                command::compile_command(&platform, kind, &compiler, &flags, &includes, unit);
            compile(&invocation, kind, &unit.source)
        },
        |outcome| outcome.failure.is_some(),
    );
    println!(
        "engine: {} unit(s), at most {} compiling at once, {} jobserver token(s) taken",
        units.len(),
        report.peak,
        report.tokens
    );
    report_outcomes(&compiler, &host, &report.results);

    let archive_path = out_dir.join(command::library_file_name(&platform, library.name));
    let objects: Vec<String> = units.iter().map(|unit| unit.object.clone()).collect();
    archive(&host, kind, &archive_path, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", library.name);
    let stdlib = match env::var("WEXEL_CXX_STDLIB") {
        Ok(lib) => Some(lib).filter(|lib| !lib.is_empty()),
        Err(_) => command::default_stdlib(&platform).map(String::from),
    };
    if let Some(stdlib) = stdlib {
        println!("cargo:rustc-link-lib={}", stdlib);
    }
}

fn platform() -> Platform {
    let cfg = |name: &str| env::var(format!("CARGO_CFG_TARGET_{}", name)).unwrap_or_default();
    Platform {
        family: cfg("FAMILY"),
        os: cfg("OS"),
        env: cfg("ENV"),
        vendor: cfg("VENDOR"),
        crt_static: cfg("FEATURE").split(',').any(|f| f == "crt-static"),
    }
}

/// The jobserver cargo offers, if it can be used, and how many compilers may run.
fn open_jobserver() -> (Option<Arc<jobserver::Client>>, usize) {
    let num_jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok());
    let named = env::var("CARGO_MAKEFLAGS")
        .ok()
        .and_then(|flags| plan::parse_makeflags(&flags));
    let client = named.map(|named| match jobserver::Client::open(&named) {
        Ok(client) => Some(Arc::new(client)),
        Err(e) => {
            println!(
                "engine: jobserver {:?} not usable ({}), compiling one unit at a time",
                named, e
            );
            None
        }
    });
    let usable = client.as_ref().map(Option::is_some);
    (client.flatten(), plan::parallelism(usable, num_jobs))
}

/// Where the engine is for the crate in `manifest`: `engine/` inside it first, which is where
/// a packaged crate carries it, else `../engine` in the workspace.
pub fn engine_dir(manifest: &Path) -> PathBuf {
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

fn path_str(path: &Path) -> String {
    path.to_str()
        .unwrap_or_else(|| fail(&format!("path is not UTF-8: {}", path.display())))
        .to_string()
}

/// Splits the sources (under `src`) into units by tier (see `plan::plan_units`), writes each
/// as a file that includes its sources (only when its text changed: rewriting would only make
/// it look newer), and returns the units in compile order.
fn write_units(
    src: &Path,
    sources: &[PathBuf],
    count: usize,
    dir: &Path,
    kind: Kind,
) -> Vec<command::Unit> {
    // Each source by its path relative to `src` with `/` separators, which names its group.
    let sized: Vec<(String, u64, plan::Tier)> = sources
        .iter()
        .map(|s| {
            let relative = s
                .strip_prefix(src)
                .map(path_str)
                .unwrap_or_default()
                .replace('\\', "/");
            let size = fs::metadata(s).map_or(0, |m| m.len());
            let tier = plan::tier_in(&relative, count);
            (relative, size, tier)
        })
        .collect();
    plan::plan_units(&sized, count)
        .into_iter()
        .enumerate()
        .map(|(i, (tier, files))| {
            let text: String = files
                .iter()
                .map(|f| format!("#include \"{}\"\n", path_str(&src.join(f))))
                .collect();
            let unit = dir.join(format!("unit{}.cpp", i));
            if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
                if let Err(e) = fs::write(&unit, &text) {
                    fail(&format!("cannot write {}: {}", unit.display(), e));
                }
            }
            let object = unit.with_extension(command::object_extension(kind));
            command::Unit {
                source: path_str(&unit),
                object: path_str(&object),
                tier,
            }
        })
        .collect()
}

/// How one compiler run went.
struct Outcome {
    /// The compiler's diagnostics, a line each.
    diagnostics: Vec<String>,
    failure: Option<Failure>,
}

enum Failure {
    /// The compiler could not be started.
    Spawn(io::Error),
    /// It ran and failed, with this exit status.
    Status(String),
}

fn compile(invocation: &Invocation, kind: Kind, unit: &str) -> Outcome {
    match Command::new(&invocation.program)
        .args(&invocation.args)
        .output()
    {
        Err(e) => Outcome {
            diagnostics: Vec::new(),
            failure: Some(Failure::Spawn(e)),
        },
        Ok(output) => Outcome {
            diagnostics: command::diagnostics(
                kind,
                &String::from_utf8_lossy(&output.stdout),
                &String::from_utf8_lossy(&output.stderr),
                unit,
            ),
            failure: (!output.status.success()).then(|| Failure::Status(output.status.to_string())),
        },
    }
}

/// Shows every compiler diagnostic as a cargo warning (in unit order), and fails once if any
/// unit failed, naming the variables that choose the compiler.
fn report_outcomes(compiler: &Tool, host: &str, results: &[Option<Outcome>]) {
    // Units that fail for the same reason (a flag the compiler rejects) say the same thing:
    // once is enough.
    let mut shown: Vec<&[String]> = Vec::new();
    for outcome in results.iter().flatten() {
        let lines = outcome.diagnostics.as_slice();
        if lines.is_empty() || shown.contains(&lines) {
            continue;
        }
        shown.push(lines);
        for line in lines {
            println!("cargo:warning={}", line);
        }
    }
    let outcomes: Vec<&Outcome> = results.iter().flatten().collect();
    let failures: Vec<&Failure> = outcomes.iter().filter_map(|o| o.failure.as_ref()).collect();
    let Some(first) = failures.first() else {
        return;
    };
    let origin = match &compiler.origin {
        Some(var) => format!("from {}", var),
        None => "the platform default".to_string(),
    };
    let choose = format!(
        "set {} to choose the C++20 compiler",
        or_list(&command::lookup_names("CXX", host))
    );
    match first {
        Failure::Spawn(e) if e.kind() == io::ErrorKind::NotFound => fail(&format!(
            "the C++ compiler `{}` ({}) was not found; {}",
            compiler.program, origin, choose
        )),
        Failure::Spawn(e) => fail(&format!(
            "the C++ compiler `{}` ({}) could not be run: {}; {}",
            compiler.program, origin, e, choose
        )),
        Failure::Status(status) => fail(&format!(
            "the C++ compiler `{}` ({}) failed on {} of the {} engine unit(s) compiled ({}); its messages are above; {}",
            compiler.display(),
            origin,
            failures.len(),
            outcomes.len(),
            status,
            choose
        )),
    }
}

fn or_list(names: &[String]) -> String {
    match names.split_last() {
        Some((last, [])) => last.clone(),
        Some((last, rest)) => format!("{} or {}", rest.join(", "), last),
        None => String::new(),
    }
}

fn archive(host: &str, compiler_kind: Kind, library: &Path, objects: &[String]) {
    // `ar` adds to an existing archive; start afresh so that removed sources leave nothing.
    if library.exists() {
        if let Err(e) = fs::remove_file(library) {
            fail(&format!("cannot remove {}: {}", library.display(), e));
        }
    }
    let archiver = command::find_tool(
        "AR",
        host,
        command::default_archiver(compiler_kind),
        |name| env::var(name).ok(),
    );
    let kind = command::detect_archiver_kind(&archiver, compiler_kind);
    let objects: Vec<&str> = objects.iter().map(String::as_str).collect();
    let invocation = command::archive_command(kind, &archiver, &path_str(library), &objects);
    let choose = format!(
        "set {} to choose another archiver",
        or_list(&command::lookup_names("AR", host))
    );
    match Command::new(&invocation.program)
        .args(&invocation.args)
        .output()
    {
        Ok(output) if output.status.success() => {}
        Ok(output) => {
            eprintln!(
                "{}{}",
                String::from_utf8_lossy(&output.stdout),
                String::from_utf8_lossy(&output.stderr)
            );
            fail(&format!(
                "archiving the engine with `{}` failed ({}); {}",
                archiver.display(),
                output.status,
                choose
            ));
        }
        Err(e) => fail(&format!(
            "cannot run the archiver `{}`: {}; {}",
            archiver.program, e, choose
        )),
    }
}

fn fail(message: &str) -> ! {
    let package = env::var("CARGO_PKG_NAME").unwrap_or_else(|_| "wexel".to_string());
    eprintln!("{}: {}", package, message);
    process::exit(1);
}
