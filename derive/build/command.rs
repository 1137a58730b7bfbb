//! The compiler, archiver and linker settings for the engine, as pure functions of the
//! platform, the tools and the paths, so that every platform's commands can be checked by
//! tests on any machine.
//!
//! Tools and flags are looked up the way the ecosystem's C/C++ build conventions do:
//! `<VAR>_<triple>`, `<VAR>_<triple with underscores>`, `HOST_<VAR>`, then `<VAR>`. A proc
//! macro always runs inside the compiler on the host, so the host triple and the `HOST_`
//! prefix are used even when cargo builds for another target.

use crate::plan::Tier;

/// The platform the engine is compiled for, from cargo's `CARGO_CFG_TARGET_*` variables
/// (which a proc macro's build script receives for the host).
#[derive(Clone, Debug, Default, PartialEq, Eq)]
pub struct Platform {
    /// `target_family`: `unix`, `windows` or `wasm`.
    pub family: String,
    /// `target_os`: `linux`, `macos`, `windows`, `freebsd`, ...
    pub os: String,
    /// `target_env`: `gnu`, `msvc`, `musl`, or empty.
    pub env: String,
    /// `target_vendor`: `apple`, `pc`, `unknown`, ...
    pub vendor: String,
    /// Whether the C runtime is linked statically (`crt-static` in `target_feature`).
    pub crt_static: bool,
}

impl Platform {
    pub fn is_msvc(&self) -> bool {
        self.env == "msvc"
    }
}

/// How a compiler takes its arguments.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Kind {
    /// GCC and Clang: `-std=c++20 -c SOURCE -o OBJECT`.
    Gnu,
    /// `cl.exe` and `clang-cl`: `/std:c++20 /c SOURCE /FoOBJECT`.
    Msvc,
}

/// A program with the arguments that lead every call, e.g. `ccache` `c++`.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Tool {
    pub program: String,
    pub args: Vec<String>,
    /// The environment variable the tool came from, or `None` for the platform default.
    pub origin: Option<String>,
}

impl Tool {
    /// A tool from a variable's value: the first word is the program, the others lead its
    /// arguments. `None` when the value has no words.
    pub fn parse(value: &str, origin: Option<String>) -> Option<Tool> {
        let mut words = value.split_whitespace().map(String::from);
        let program = words.next()?;
        Some(Tool {
            program,
            args: words.collect(),
            origin,
        })
    }

    /// The program and its leading arguments as one line, for messages.
    pub fn display(&self) -> String {
        std::iter::once(&self.program)
            .chain(&self.args)
            .map(String::as_str)
            .collect::<Vec<_>>()
            .join(" ")
    }
}

/// The variables consulted for `var` (`CXX`, `CXXFLAGS`, `AR`), the narrowest first.
pub fn lookup_names(var: &str, host: &str) -> Vec<String> {
    vec![
        format!("{}_{}", var, host),
        format!("{}_{}", var, host.replace('-', "_")),
        format!("HOST_{}", var),
        var.to_string(),
    ]
}

/// The first of `var`'s variables that is set, as (name, value); `get` reads one variable.
pub fn lookup(
    var: &str,
    host: &str,
    get: impl Fn(&str) -> Option<String>,
) -> Option<(String, String)> {
    lookup_names(var, host)
        .into_iter()
        .find_map(|name| get(&name).map(|value| (name, value)))
}

/// The tool named by `var`'s variables (the first that is set and not blank), else
/// `default`.
pub fn find_tool(
    var: &str,
    host: &str,
    default: &str,
    get: impl Fn(&str) -> Option<String>,
) -> Tool {
    lookup_names(var, host)
        .into_iter()
        .find_map(|name| get(&name).and_then(|value| Tool::parse(&value, Some(name))))
        .unwrap_or_else(|| Tool {
            program: default.to_string(),
            args: Vec::new(),
            origin: None,
        })
}

/// The compiler used when no variable names one.
pub fn default_compiler(platform: &Platform) -> &'static str {
    if platform.is_msvc() {
        "cl.exe"
    } else {
        "c++"
    }
}

/// The archiver used when no variable names one.
pub fn default_archiver(kind: Kind) -> &'static str {
    match kind {
        Kind::Gnu => "ar",
        Kind::Msvc => "lib.exe",
    }
}

/// The file name of a path without directory and `.exe`, lower case.
fn base_name(program: &str) -> String {
    let name = program.rsplit(['/', '\\']).next().unwrap_or(program);
    let name = name.to_ascii_lowercase();
    match name.strip_suffix(".exe") {
        Some(stem) => stem.to_string(),
        None => name,
    }
}

/// Programs that run the compiler given as their first argument.
const WRAPPERS: &[&str] = &["ccache", "sccache", "distcc", "buildcache"];

/// The argument style of `compiler`: from the program's name (through a compiler cache),
/// `cl` and `clang-cl` taking MSVC's; a name that says nothing (`c++`, a wrapper script)
/// follows the platform's default compiler.
pub fn detect_kind(compiler: &Tool, platform: &Platform) -> Kind {
    let mut name = base_name(&compiler.program);
    if WRAPPERS.contains(&name.as_str()) {
        if let Some(inner) = compiler.args.first() {
            name = base_name(inner);
        }
    }
    if name == "cl" || name == "clang-cl" {
        return Kind::Msvc;
    }
    let gnu = ["c++", "g++", "gcc", "cc", "clang", "clang++"];
    let gnu_named = gnu
        .iter()
        .any(|g| name == *g || name.ends_with(&format!("-{}", g)) || name.starts_with(g));
    if !gnu_named && platform.is_msvc() {
        return Kind::Msvc;
    }
    Kind::Gnu
}

/// The argument style of `archiver`: `lib` and `llvm-lib` take MSVC's (`/OUT:`), names
/// ending in `ar` take `ar`'s; any other follows the compiler.
pub fn detect_archiver_kind(archiver: &Tool, compiler: Kind) -> Kind {
    let name = base_name(&archiver.program);
    if name == "lib" || name == "llvm-lib" {
        Kind::Msvc
    } else if name.ends_with("ar") {
        Kind::Gnu
    } else {
        compiler
    }
}

/// The language standard the engine is written in, in each argument style.
pub fn std_flag(kind: Kind) -> &'static str {
    match kind {
        Kind::Gnu => "-std=c++20",
        Kind::Msvc => "/std:c++20",
    }
}

/// The user's flags that choose a language standard. The engine's standard flag comes after
/// the user's flags, so it holds (both argument styles take the last one); the build script
/// warns about these.
pub fn user_std_flags(flags: &[String]) -> Vec<&str> {
    flags
        .iter()
        .map(String::as_str)
        .filter(|f| f.starts_with("-std=") || f.starts_with("/std:") || f.starts_with("-std:"))
        .collect()
}

/// The extension of object files.
pub fn object_extension(kind: Kind) -> &'static str {
    match kind {
        Kind::Gnu => "o",
        Kind::Msvc => "obj",
    }
}

/// The file name of the static library `name`, as rustc looks for it on `platform`.
pub fn library_file_name(platform: &Platform, name: &str) -> String {
    if platform.is_msvc() {
        format!("{}.lib", name)
    } else {
        format!("lib{}.a", name)
    }
}

/// The C++ runtime library to link, if any: none with MSVC (the compiler's objects name
/// their runtime themselves), libc++ on Apple platforms, FreeBSD and OpenBSD, libstdc++
/// elsewhere (Linux, windows-gnu, other Unix).
pub fn default_stdlib(platform: &Platform) -> Option<&'static str> {
    if platform.is_msvc() {
        None
    } else if platform.vendor == "apple"
        || matches!(
            platform.os.as_str(),
            "macos" | "ios" | "tvos" | "watchos" | "visionos" | "freebsd" | "openbsd"
        )
    {
        Some("c++")
    } else {
        Some("stdc++")
    }
}

/// A program and its arguments.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Invocation {
    pub program: String,
    pub args: Vec<String>,
}

/// One unity unit: its source file, the object it compiles into, and how hard it is optimised.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Unit {
    pub source: String,
    pub object: String,
    pub tier: Tier,
}

/// The command compiling a unit's source into its object: the engine's optimisation for the unit's
/// tier (`-O1` or `-Og`; MSVC has no light level that keeps the speed, so `/O2` for both),
/// include directories, then the user's `flags` (which may change the optimisation or add
/// definitions), then the language standard, which holds over any in `flags`.
pub fn compile_command(
    platform: &Platform,
    kind: Kind,
    compiler: &Tool,
    flags: &[String],
    includes: &[&str],
    unit: &Unit,
) -> Invocation {
    let (source, object) = (unit.source.as_str(), unit.object.as_str());
    let mut args = compiler.args.clone();
    match kind {
        Kind::Gnu => {
            args.push(match unit.tier {
                Tier::Hot => "-O1".to_string(),
                Tier::Cold => "-Og".to_string(),
            });
            // Position-independent code, as the library is linked into a shared object; on
            // Windows objects need no such flag.
            if platform.family == "unix" {
                args.push("-fPIC".to_string());
            }
            for dir in includes {
                args.push("-I".to_string());
                args.push(dir.to_string());
            }
            args.extend(flags.iter().cloned());
            args.push(std_flag(kind).to_string());
            args.extend(["-c", source, "-o", object].map(String::from));
        }
        Kind::Msvc => {
            args.extend(["/nologo", "/EHsc", "/O2"].map(String::from));
            // The C runtime rustc links the proc macro against.
            args.push(if platform.crt_static { "/MT" } else { "/MD" }.to_string());
            args.extend(includes.iter().map(|dir| format!("/I{}", dir)));
            args.extend(flags.iter().cloned());
            args.push(std_flag(kind).to_string());
            args.extend([
                "/c".to_string(),
                source.to_string(),
                format!("/Fo{}", object),
            ]);
        }
    }
    Invocation {
        program: compiler.program.clone(),
        args,
    }
}

/// The command archiving `objects` into a new static library `library`.
pub fn archive_command(kind: Kind, archiver: &Tool, library: &str, objects: &[&str]) -> Invocation {
    let mut args = archiver.args.clone();
    match kind {
        Kind::Gnu => {
            args.extend(["crs", library].map(String::from));
        }
        Kind::Msvc => {
            args.push("/NOLOGO".to_string());
            args.push(format!("/OUT:{}", library));
        }
    }
    args.extend(objects.iter().map(|o| o.to_string()));
    Invocation {
        program: archiver.program.clone(),
        args,
    }
}

/// The compiler's diagnostics for one source, a line each. `cl.exe` writes them to standard
/// output after a line naming the source, which is left out.
pub fn diagnostics(kind: Kind, stdout: &str, stderr: &str, source: &str) -> Vec<String> {
    let source_name = base_name(source);
    let from_stdout = match kind {
        Kind::Gnu => "",
        Kind::Msvc => stdout,
    };
    from_stdout
        .lines()
        .filter(|line| base_name(line.trim()) != source_name)
        .chain(stderr.lines())
        .filter(|line| !line.trim().is_empty())
        .map(|line| line.trim_end().to_string())
        .collect()
}
