//! The derive's build script logic: the commands for each platform, the tool lookup, the
//! jobserver flags, the split into units and the token-limited scheduler.

#[path = "../../derive/build/command.rs"]
mod command;
#[path = "../../derive/build/jobserver.rs"]
mod jobserver;
#[path = "../../derive/build/plan.rs"]
mod plan;

use std::collections::HashMap;
use std::path::PathBuf;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::time::Duration;

use command::{Invocation, Kind, Platform, Tool};
use plan::Jobserver;

fn platform(family: &str, os: &str, env: &str, vendor: &str) -> Platform {
    Platform {
        family: family.to_string(),
        os: os.to_string(),
        env: env.to_string(),
        vendor: vendor.to_string(),
        crt_static: false,
    }
}

fn linux() -> Platform {
    platform("unix", "linux", "gnu", "unknown")
}
fn macos() -> Platform {
    platform("unix", "macos", "", "apple")
}
fn freebsd() -> Platform {
    platform("unix", "freebsd", "", "unknown")
}
fn msvc() -> Platform {
    platform("windows", "windows", "msvc", "pc")
}
fn windows_gnu() -> Platform {
    platform("windows", "windows", "gnu", "pc")
}

fn tool(line: &str) -> Tool {
    Tool::parse(line, None).expect("a program")
}

fn strings(words: &[&str]) -> Vec<String> {
    words.iter().map(|w| w.to_string()).collect()
}

fn compile(platform: &Platform, compiler: &str, flags: &[&str]) -> Invocation {
    compile_tier(platform, compiler, flags, plan::Tier::Hot)
}

fn compile_tier(
    platform: &Platform,
    compiler: &str,
    flags: &[&str],
    tier: plan::Tier,
) -> Invocation {
    let compiler = tool(compiler);
    let kind = command::detect_kind(&compiler, platform);
    command::compile_command(
        platform,
        kind,
        &compiler,
        &strings(flags),
        &["/e/src", "/e/include"],
        &command::Unit {
            source: "/o/unit0.cpp".to_string(),
            object: format!("/o/unit0.{}", command::object_extension(kind)),
            tier,
        },
    )
}

const HOST: &str = "x86_64-unknown-linux-gnu";

fn env(vars: &[(&str, &str)]) -> impl Fn(&str) -> Option<String> {
    let vars: HashMap<String, String> = vars
        .iter()
        .map(|(k, v)| (k.to_string(), v.to_string()))
        .collect();
    move |name| vars.get(name).cloned()
}

#[test]
fn linux_gcc_compiles_position_independent_with_our_standard_last() {
    let invocation = compile(&linux(), "c++", &["-O2", "-DX=1"]);
    assert_eq!(invocation.program, "c++");
    assert_eq!(
        invocation.args,
        strings(&[
            "-O1",
            "-fPIC",
            "-I",
            "/e/src",
            "-I",
            "/e/include",
            "-O2",
            "-DX=1",
            "-std=c++20",
            "-c",
            "/o/unit0.cpp",
            "-o",
            "/o/unit0.o",
        ])
    );
    assert_eq!(command::default_stdlib(&linux()), Some("stdc++"));
    assert_eq!(
        command::library_file_name(&linux(), "wexel_engine"),
        "libwexel_engine.a"
    );
}

#[test]
fn a_user_standard_comes_before_ours_and_is_reported() {
    let flags = strings(&["-Wall", "-std=c++17"]);
    assert_eq!(command::user_std_flags(&flags), ["-std=c++17"]);
    let invocation = compile(&linux(), "clang++", &["-Wall", "-std=c++17"]);
    let theirs = invocation.args.iter().position(|a| a == "-std=c++17");
    let ours = invocation.args.iter().position(|a| a == "-std=c++20");
    assert!(theirs < ours, "{:?}", invocation.args);
    assert!(command::user_std_flags(&strings(&["/std:c++17"])).len() == 1);
    assert!(command::user_std_flags(&strings(&["-stdlib=libc++"])).is_empty());
}

#[test]
fn macos_uses_clang_style_and_links_libcxx() {
    let invocation = compile(&macos(), "c++", &[]);
    assert_eq!(command::detect_kind(&tool("c++"), &macos()), Kind::Gnu);
    assert!(invocation.args.contains(&"-std=c++20".to_string()));
    assert_eq!(command::default_stdlib(&macos()), Some("c++"));
    assert_eq!(command::default_compiler(&macos()), "c++");
}

#[test]
fn bsds_link_libcxx_other_unix_libstdcxx() {
    assert_eq!(command::default_stdlib(&freebsd()), Some("c++"));
    let openbsd = platform("unix", "openbsd", "", "unknown");
    assert_eq!(command::default_stdlib(&openbsd), Some("c++"));
    let netbsd = platform("unix", "netbsd", "", "unknown");
    assert_eq!(command::default_stdlib(&netbsd), Some("stdc++"));
    let musl = platform("unix", "linux", "musl", "unknown");
    assert_eq!(command::default_stdlib(&musl), Some("stdc++"));
}

#[test]
fn msvc_uses_cl_lib_and_no_runtime_library() {
    let target = msvc();
    assert_eq!(command::default_compiler(&target), "cl.exe");
    let invocation = compile(&target, command::default_compiler(&target), &["/W4"]);
    assert_eq!(invocation.program, "cl.exe");
    assert_eq!(
        invocation.args,
        strings(&[
            "/nologo",
            "/EHsc",
            "/O2",
            "/MD",
            "/I/e/src",
            "/I/e/include",
            "/W4",
            "/std:c++20",
            "/c",
            "/o/unit0.cpp",
            "/Fo/o/unit0.obj",
        ])
    );
    assert!(!invocation.args.iter().any(|a| a == "-fPIC"));
    assert_eq!(command::default_stdlib(&target), None);
    assert_eq!(
        command::library_file_name(&target, "wexel_engine"),
        "wexel_engine.lib"
    );
    let archiver = tool(command::default_archiver(Kind::Msvc));
    assert_eq!(
        command::archive_command(Kind::Msvc, &archiver, "e.lib", &["a.obj", "b.obj"]),
        Invocation {
            program: "lib.exe".to_string(),
            args: strings(&["/NOLOGO", "/OUT:e.lib", "a.obj", "b.obj"]),
        }
    );
}

#[test]
fn msvc_with_a_static_runtime_compiles_with_mt() {
    let mut target = msvc();
    target.crt_static = true;
    let invocation = compile(&target, "cl", &[]);
    assert!(invocation.args.contains(&"/MT".to_string()));
    assert!(!invocation.args.contains(&"/MD".to_string()));
}

#[test]
fn windows_gnu_is_gcc_style_without_pic_and_links_libstdcxx() {
    let target = windows_gnu();
    assert_eq!(command::default_compiler(&target), "c++");
    let invocation = compile(&target, "x86_64-w64-mingw32-g++", &[]);
    assert_eq!(invocation.program, "x86_64-w64-mingw32-g++");
    assert!(invocation.args.contains(&"-std=c++20".to_string()));
    assert!(invocation.args.contains(&"-O1".to_string()));
    assert!(!invocation.args.contains(&"-fPIC".to_string()));
    assert_eq!(command::default_stdlib(&target), Some("stdc++"));
    assert_eq!(
        command::library_file_name(&target, "wexel_engine"),
        "libwexel_engine.a"
    );
}

#[test]
fn compiler_kind_from_the_program_name() {
    let cases = [
        ("cl", Kind::Msvc),
        ("cl.exe", Kind::Msvc),
        ("C:\\VS\\bin\\CL.EXE", Kind::Msvc),
        ("clang-cl", Kind::Msvc),
        ("ccache cl.exe", Kind::Msvc),
        ("sccache clang-cl.exe", Kind::Msvc),
        ("g++", Kind::Gnu),
        ("clang++-14", Kind::Gnu),
        ("/usr/bin/c++", Kind::Gnu),
        ("ccache c++", Kind::Gnu),
        ("x86_64-w64-mingw32-g++", Kind::Gnu),
    ];
    for (compiler, kind) in cases {
        assert_eq!(
            command::detect_kind(&tool(compiler), &msvc()),
            kind,
            "{}",
            compiler
        );
    }
    // A name that says nothing follows the platform's default compiler.
    assert_eq!(
        command::detect_kind(&tool("my-wrapper"), &msvc()),
        Kind::Msvc
    );
    assert_eq!(
        command::detect_kind(&tool("my-wrapper"), &linux()),
        Kind::Gnu
    );
}

#[test]
fn a_compiler_cache_leads_the_arguments() {
    let invocation = compile(&linux(), "ccache g++", &[]);
    assert_eq!(invocation.program, "ccache");
    assert_eq!(invocation.args[..2], strings(&["g++", "-O1"])[..]);
}

#[test]
fn archiver_style_follows_its_name_else_the_compiler() {
    assert_eq!(
        command::detect_archiver_kind(&tool("llvm-lib"), Kind::Gnu),
        Kind::Msvc
    );
    assert_eq!(
        command::detect_archiver_kind(&tool("llvm-ar"), Kind::Msvc),
        Kind::Gnu
    );
    assert_eq!(
        command::detect_archiver_kind(&tool("my-archiver"), Kind::Msvc),
        Kind::Msvc
    );
    let ar = tool(command::default_archiver(Kind::Gnu));
    assert_eq!(
        command::archive_command(Kind::Gnu, &ar, "libe.a", &["a.o"]),
        Invocation {
            program: "ar".to_string(),
            args: strings(&["crs", "libe.a", "a.o"]),
        }
    );
}

#[test]
fn tool_lookup_order_dashed_underscored_host_plain() {
    assert_eq!(
        command::lookup_names("CXX", HOST),
        [
            "CXX_x86_64-unknown-linux-gnu",
            "CXX_x86_64_unknown_linux_gnu",
            "HOST_CXX",
            "CXX",
        ]
    );
    let all = [
        ("CXX_x86_64-unknown-linux-gnu", "a"),
        ("CXX_x86_64_unknown_linux_gnu", "b"),
        ("HOST_CXX", "c"),
        ("CXX", "d"),
    ];
    for skip in 0..all.len() {
        let get = env(&all[skip..]);
        let found = command::find_tool("CXX", HOST, "c++", get);
        assert_eq!(found.program, all[skip].1);
        assert_eq!(found.origin.as_deref(), Some(all[skip].0));
    }
    let none = command::find_tool("CXX", HOST, "c++", env(&[]));
    assert_eq!((none.program.as_str(), none.origin), ("c++", None));
    // A blank variable names no program: the next one counts.
    let blank = command::find_tool(
        "CXX",
        HOST,
        "c++",
        env(&[("HOST_CXX", " "), ("CXX", "g++")]),
    );
    assert_eq!(blank.program, "g++");
}

#[test]
fn flags_lookup_takes_the_first_set_even_if_empty() {
    let get = env(&[
        ("CXXFLAGS_x86_64_unknown_linux_gnu", ""),
        ("CXXFLAGS", "-g"),
    ]);
    assert_eq!(
        command::lookup("CXXFLAGS", HOST, get),
        Some((
            "CXXFLAGS_x86_64_unknown_linux_gnu".to_string(),
            String::new()
        ))
    );
    assert_eq!(command::lookup("CXXFLAGS", HOST, env(&[])), None);
}

#[test]
fn tool_display_joins_the_words() {
    assert_eq!(tool(" ccache   c++ ").display(), "ccache c++");
    assert!(Tool::parse("   ", None).is_none());
}

#[test]
fn diagnostics_a_line_each_without_cl_echoing_the_source() {
    let gnu = command::diagnostics(
        Kind::Gnu,
        "ignored\n",
        "a.cpp:1: warning: x\n\n  note: y  \n",
        "/o/a.cpp",
    );
    assert_eq!(gnu, ["a.cpp:1: warning: x", "  note: y"]);
    let msvc = command::diagnostics(
        Kind::Msvc,
        "unit0.cpp\r\nunit0.cpp(3): warning C4100: x\r\n",
        "",
        "C:\\o\\unit0.cpp",
    );
    assert_eq!(msvc, ["unit0.cpp(3): warning C4100: x"]);
}

#[test]
fn makeflags_forms() {
    let parse = plan::parse_makeflags;
    assert_eq!(
        parse("-j --jobserver-fds=6,7 --jobserver-auth=6,7"),
        Some(Jobserver::Pipe(6, 7))
    );
    assert_eq!(parse("-j --jobserver-fds=3,4"), Some(Jobserver::Pipe(3, 4)));
    assert_eq!(
        parse(" -j4 --jobserver-auth=fifo:/tmp/GMfifo12"),
        Some(Jobserver::Fifo(PathBuf::from("/tmp/GMfifo12")))
    );
    // The last auth wins over an earlier one and over the older form.
    assert_eq!(
        parse("--jobserver-auth=3,4 --jobserver-fds=8,9 --jobserver-auth=5,6"),
        Some(Jobserver::Pipe(5, 6))
    );
    assert_eq!(
        parse("-j --jobserver-auth=-2,-2"),
        Some(Jobserver::Unusable("-2,-2".to_string()))
    );
    assert_eq!(
        parse("-j --jobserver-auth=__cargo_sem_1"),
        Some(Jobserver::Unusable("__cargo_sem_1".to_string()))
    );
    assert_eq!(
        parse("--jobserver-auth=fifo:"),
        Some(Jobserver::Unusable("fifo:".to_string()))
    );
    assert_eq!(parse("-j8 -k"), None);
    assert_eq!(parse(""), None);
}

#[test]
fn parallelism_from_the_jobserver_or_num_jobs() {
    assert_eq!(plan::parallelism(Some(true), Some(8)), 8);
    assert_eq!(plan::parallelism(Some(false), Some(8)), 1);
    assert_eq!(plan::parallelism(None, Some(3)), 3);
    assert_eq!(plan::parallelism(None, None), 1);
    assert_eq!(plan::parallelism(Some(true), Some(0)), 1);
}

#[test]
fn unit_count_bounded_by_jobs_cores_cap_and_sources() {
    assert_eq!(plan::unit_count(1, 16, 44), 1);
    assert_eq!(plan::unit_count(2, 16, 44), 2);
    assert_eq!(plan::unit_count(15, 4, 44), 4);
    assert_eq!(plan::unit_count(15, 16, 44), plan::MAX_UNITS);
    assert_eq!(plan::unit_count(4, 16, 3), 3);
    assert_eq!(plan::unit_count(0, 0, 0), 1);
}

#[test]
fn split_is_balanced_deterministic_and_heaviest_first() {
    let sources = [
        ("a", 10),
        ("b", 70),
        ("c", 30),
        ("d", 30),
        ("e", 20),
        ("f", 10),
    ];
    let units = plan::split_units(&sources, 2);
    assert_eq!(units, [vec!["a", "b", "f"], vec!["c", "d", "e"]]);
    let reversed: Vec<_> = sources.iter().rev().cloned().collect();
    assert_eq!(plan::split_units(&reversed, 2), units);
    assert_eq!(
        plan::split_units(&sources, 1),
        [vec!["a", "b", "c", "d", "e", "f"]]
    );
    // Never an empty unit.
    assert_eq!(plan::split_units(&sources[..2], 4).len(), 2);
}

#[test]
fn groups_are_first_directories_or_top_level_stems() {
    assert_eq!(plan::group_of("de/struct.cpp"), "de");
    assert_eq!(plan::group_of("de.cpp"), "de");
    assert_eq!(plan::group_of("syntax\\parse_item.cpp"), "syntax");
    assert_eq!(plan::group_of("lib.cpp"), "lib");
}

#[test]
fn split_keeps_directories_together_where_they_fit() {
    let sources = [
        ("de.cpp", 20),
        ("de/enum.cpp", 30),
        ("de/struct.cpp", 50),
        ("lib.cpp", 5),
        ("ser.cpp", 20),
        ("ser/body.cpp", 25),
        ("support/bound.cpp", 40),
        ("support/names.cpp", 10),
    ];
    // de 100, ser 45, support 50, lib 5: an even share of three is 67, and de stays whole
    // (under one and a half shares).
    let units = plan::split_grouped(&sources, 3);
    assert_eq!(
        units,
        [
            vec!["de.cpp", "de/enum.cpp", "de/struct.cpp"],
            vec!["support/bound.cpp", "support/names.cpp"],
            vec!["lib.cpp", "ser.cpp", "ser/body.cpp"],
        ]
    );
    let reversed: Vec<_> = sources.iter().rev().cloned().collect();
    assert_eq!(plan::split_grouped(&reversed, 3), units);
    // A group of two shares is split by size: de (100) with a share of 50.
    let units = plan::split_grouped(&sources, 4);
    assert_eq!(
        units,
        [
            vec!["de.cpp", "de/enum.cpp"],
            vec!["de/struct.cpp"],
            vec!["support/bound.cpp", "support/names.cpp"],
            vec!["lib.cpp", "ser.cpp", "ser/body.cpp"],
        ]
    );
    assert_eq!(plan::split_grouped(&sources, 1).len(), 1);
    // Never an empty unit.
    assert_eq!(plan::split_grouped(&sources[..2], 4).len(), 2);
}

#[test]
fn cold_units_compile_lightly_except_with_msvc() {
    let level = |platform: &Platform, compiler: &str, tier| {
        compile_tier(platform, compiler, &["-O3"], tier).args
    };
    let gnu = level(&linux(), "g++", plan::Tier::Cold);
    assert_eq!(gnu[0], "-Og");
    // The user's flags still come after, and so win.
    assert!(gnu.iter().position(|a| a == "-O3") > Some(0));
    assert_eq!(level(&linux(), "clang++", plan::Tier::Hot)[0], "-O1");
    let msvc = platform("windows", "windows", "msvc", "pc");
    for tier in [plan::Tier::Hot, plan::Tier::Cold] {
        assert!(level(&msvc, "cl", tier).contains(&"/O2".to_string()));
    }
}

#[test]
fn hot_sources_by_relative_path_with_either_separator() {
    assert_eq!(plan::tier_of("bridge.cpp"), plan::Tier::Hot);
    assert_eq!(plan::tier_of("syntax/quote.cpp"), plan::Tier::Hot);
    assert_eq!(plan::tier_of("syntax\\token.cpp"), plan::Tier::Hot);
    assert_eq!(plan::tier_of("syntax/parse_item.cpp"), plan::Tier::Cold);
    assert_eq!(plan::tier_of("de/struct.cpp"), plan::Tier::Cold);
    assert_eq!(plan::tier_of("quote.cpp"), plan::Tier::Cold);
}

#[test]
fn the_rest_of_the_parser_is_hot_only_beside_one_cold_unit() {
    use plan::Tier::{Cold, Hot};
    let cases: &[(&str, [plan::Tier; 4])] = &[
        // unit counts 1, 2, 3, 4
        ("syntax/parse_path.cpp", [Cold, Hot, Cold, Cold]),
        ("syntax\\parse_type.cpp", [Cold, Hot, Cold, Cold]),
        ("syntax/parse_item.cpp", [Cold, Hot, Cold, Cold]),
        ("syntax/parse_expr.cpp", [Cold, Cold, Cold, Cold]),
        ("syntax/parse_lit.cpp", [Cold, Hot, Cold, Cold]),
        ("syntax/quote.cpp", [Hot, Hot, Hot, Hot]),
        ("de/struct.cpp", [Cold, Cold, Cold, Cold]),
    ];
    for (source, tiers) in cases {
        for (count, tier) in (1..=4).zip(tiers) {
            assert_eq!(
                plan::tier_in(source, count),
                *tier,
                "{} with {} units",
                source,
                count
            );
        }
    }
}

#[test]
fn tiers_never_share_a_unit() {
    use plan::Tier::{Cold, Hot};
    let sources = [
        ("a", 10, Cold),
        ("b", 70, Hot),
        ("c", 30, Cold),
        ("d", 30, Cold),
        ("e", 20, Hot),
    ];
    type Units<'a> = &'a [(plan::Tier, &'a [&'a str])];
    let cases: &[(usize, Units)] = &[
        // One compiler: still one unit per tier.
        (1, &[(Hot, &["b", "e"]), (Cold, &["a", "c", "d"])]),
        (2, &[(Hot, &["b", "e"]), (Cold, &["a", "c", "d"])]),
        (
            3,
            &[(Hot, &["b", "e"]), (Cold, &["a", "c"]), (Cold, &["d"])],
        ),
    ];
    for (count, expected) in cases {
        let units = plan::plan_units(&sources, *count);
        let units: Vec<(plan::Tier, &[&str])> =
            units.iter().map(|(t, f)| (*t, f.as_slice())).collect();
        assert_eq!(units, *expected, "count {}", count);
    }
    // One tier only: `count` units of it.
    let cold: Vec<_> = sources.iter().filter(|s| s.2 == Cold).cloned().collect();
    assert_eq!(plan::plan_units(&cold, 2).len(), 2);
    let hot: Vec<_> = sources.iter().filter(|s| s.2 == Hot).cloned().collect();
    assert_eq!(plan::plan_units(&hot, 4), [(Hot, vec!["b", "e"])]);
}

/// Jobs that record how many of them run at once.
fn tracked(running: &AtomicUsize, peak: &AtomicUsize, fail: bool) -> bool {
    let now = running.fetch_add(1, Ordering::SeqCst) + 1;
    peak.fetch_max(now, Ordering::SeqCst);
    std::thread::sleep(Duration::from_millis(30));
    running.fetch_sub(1, Ordering::SeqCst);
    fail
}

#[test]
fn without_a_jobserver_the_limit_holds() {
    let (running, peak) = (AtomicUsize::new(0), AtomicUsize::new(0));
    let jobs = vec![false; 9];
    let report = jobserver::run_all(&jobs, 3, None, |f| tracked(&running, &peak, *f), |f| *f);
    assert!(report.results.iter().all(|r| r == &Some(false)));
    assert_eq!(peak.load(Ordering::SeqCst), 3);
    assert_eq!(report.peak, 3);
    assert_eq!(report.tokens, 0);
}

#[test]
fn no_job_starts_after_a_failure() {
    let (running, peak) = (AtomicUsize::new(0), AtomicUsize::new(0));
    let jobs = [false, true, false, false, false];
    let report = jobserver::run_all(&jobs, 1, None, |f| tracked(&running, &peak, *f), |f| *f);
    assert_eq!(report.results, [Some(false), Some(true), None, None, None]);
}

#[cfg(target_os = "linux")]
mod fifo {
    use super::*;
    use std::fs::File;
    use std::io::{Read, Write};
    use std::process::Command;
    use std::sync::{mpsc, Arc};

    /// A jobserver fifo holding `tokens`, and a handle on it that keeps it open.
    fn jobserver(name: &str, tokens: &[u8]) -> (PathBuf, File) {
        let path = std::env::temp_dir().join(format!("wexel-js-{}-{}", name, std::process::id()));
        let _ = std::fs::remove_file(&path);
        let status = Command::new("mkfifo").arg(&path).status().expect("mkfifo");
        assert!(status.success());
        let mut handle = File::options()
            .read(true)
            .write(true)
            .open(&path)
            .expect("open fifo");
        handle.write_all(tokens).expect("tokens");
        (path, handle)
    }

    /// The tokens in the fifo now: `count` bytes, or fewer if they do not come.
    fn drain(handle: &File, count: usize) -> Vec<u8> {
        let mut handle = handle.try_clone().expect("clone");
        let (send, receive) = mpsc::channel();
        std::thread::spawn(move || {
            for _ in 0..count {
                let mut byte = [0u8];
                if handle.read_exact(&mut byte).is_err() {
                    return;
                }
                let _ = send.send(byte[0]);
            }
        });
        let mut got: Vec<u8> = (0..count)
            .map_while(|_| receive.recv_timeout(Duration::from_secs(2)).ok())
            .collect();
        got.sort();
        got
    }

    #[test]
    fn tokens_bound_the_jobs_and_all_come_back() {
        let (path, handle) = jobserver("two", b"xy");
        let client = jobserver::Client::open(&Jobserver::Fifo(path.clone())).expect("client");
        let (running, peak) = (AtomicUsize::new(0), AtomicUsize::new(0));
        let jobs = vec![false; 12];
        let report = jobserver::run_all(
            &jobs,
            8,
            Some(Arc::new(client)),
            |f| tracked(&running, &peak, *f),
            |f| *f,
        );
        assert!(report.results.iter().all(|r| r == &Some(false)));
        // The implicit token and the two read.
        assert!(peak.load(Ordering::SeqCst) <= 3);
        assert!(report.tokens >= 2);
        assert_eq!(drain(&handle, 2), b"xy");
        let _ = std::fs::remove_file(&path);
    }

    #[test]
    fn without_tokens_the_implicit_one_does_all_the_work() {
        let (path, handle) = jobserver("none", b"");
        let client = jobserver::Client::open(&Jobserver::Fifo(path.clone())).expect("client");
        let (running, peak) = (AtomicUsize::new(0), AtomicUsize::new(0));
        let jobs = vec![false; 4];
        let report = jobserver::run_all(
            &jobs,
            4,
            Some(Arc::new(client)),
            |f| tracked(&running, &peak, *f),
            |f| *f,
        );
        assert!(report.results.iter().all(|r| r == &Some(false)));
        assert_eq!(report.peak, 1);
        // A token that arrives once the work is done goes back.
        (&handle).write_all(b"z").expect("token");
        assert_eq!(drain(&handle, 1), b"z");
        let _ = std::fs::remove_file(&path);
    }

    #[test]
    fn descriptors_that_are_not_pipes_are_refused() {
        assert!(jobserver::Client::open(&Jobserver::Pipe(1000, 1001)).is_err());
        let file = File::open("/dev/null").expect("/dev/null");
        use std::os::unix::io::AsRawFd;
        let fd = file.as_raw_fd();
        assert!(jobserver::Client::open(&Jobserver::Pipe(fd, fd)).is_err());
        assert!(jobserver::Client::open(&Jobserver::Unusable("sem".to_string())).is_err());
    }
}
