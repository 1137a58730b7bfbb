//! The crate in `tests/no_std`, which has no standard library, derives `Serialize` and
//! `Deserialize` against `wexel` without `std`: it must build, with `alloc` and without, and
//! pass its own tests, which run the derived code in those configurations.
//!
//! It is a workspace of its own (a member of this one would get `wexel` with `std`, which
//! the other crates enable), built by a nested cargo into `<target>/no_std` with warnings
//! denied, so that the configurations this workspace never compiles stay warning-free too.

use std::env;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

fn fixture() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("no_std")
}

// The target directory this test was built in: the executable is `<target>/<profile>/deps/..`.
fn target_dir() -> PathBuf {
    let exe = env::current_exe().expect("the test executable's path");
    exe.ancestors()
        .nth(3)
        .expect("the test executable lives in <target>/<profile>/deps")
        .join("no_std")
}

fn cargo(args: &[&str]) -> Output {
    let cargo = env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let manifest = fixture().join("Cargo.toml");
    Command::new(cargo)
        .args(args)
        .arg("--manifest-path")
        .arg(&manifest)
        .args(["--offline", "--locked"])
        .env("CARGO_TARGET_DIR", target_dir())
        .env("RUSTFLAGS", "-D warnings")
        .env_remove("CARGO_ENCODED_RUSTFLAGS")
        .output()
        .expect("cargo runs")
}

fn describe(args: &[&str], output: &Output) -> String {
    format!(
        "cargo {} --manifest-path tests/no_std/Cargo.toml: {}\n--- stdout\n{}\n--- stderr\n{}",
        args.join(" "),
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )
}

#[test]
fn derives_build_and_run_without_std() {
    let runs: [&[&str]; 4] = [
        &["build"],
        &["test"],
        &["build", "--no-default-features"],
        &["test", "--no-default-features"],
    ];
    for args in runs {
        let output = cargo(args);
        assert!(output.status.success(), "{}", describe(args, &output));
    }
}

// The check has teeth: with `std` anywhere in the graph, the fixture's own panic handler is
// a second one.
#[test]
fn std_in_the_graph_is_a_duplicate_panic_handler() {
    let args: &[&str] = &["build", "--features", "wexel/std"];
    let output = cargo(args);
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(
        !output.status.success() && stderr.contains("duplicate lang item `panic_impl`"),
        "{}",
        describe(args, &output)
    );
}
