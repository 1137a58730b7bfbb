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

// Without `alloc` the representations that buffer their input cannot be deserialized: each
// such derive in `src/buffered_without_alloc.rs` is one error, at its `Deserialize`, naming
// the type, the feature and the reason, and no other error follows (no missing runtime item).
#[test]
fn buffered_representations_without_alloc_are_one_error_at_the_derive() {
    let args: &[&str] = &[
        "build",
        "--no-default-features",
        "--features",
        "buffered_without_alloc",
    ];
    let output = cargo(args);
    let stderr = String::from_utf8_lossy(&output.stderr);
    let context = describe(args, &output);
    assert!(!output.status.success(), "{}", context);

    let file = "src/buffered_without_alloc.rs";
    let source = std::fs::read_to_string(fixture().join(file)).expect("the fixture's module");
    let lines: Vec<&str> = source.lines().collect();
    // The derive line of the item `name` and the column of its `Deserialize`, both from 1.
    let derive_of = |name: &str| -> (usize, usize) {
        let item = lines
            .iter()
            .position(|line| {
                line.starts_with(&format!("pub enum {} ", name))
                    || line.starts_with(&format!("pub struct {} ", name))
            })
            .unwrap_or_else(|| panic!("no item `{}` in {}", name, file));
        let derive = (0..item)
            .rev()
            .find(|&i| lines[i].starts_with("#[derive("))
            .unwrap_or_else(|| panic!("no derive above `{}`", name));
        let column = lines[derive]
            .find("Deserialize")
            .expect("a Deserialize derive");
        (derive + 1, column + 1)
    };

    let expected = [
        (
            "Internal",
            "the internally tagged representation buffers the input",
        ),
        (
            "Adjacent",
            "the adjacently tagged representation buffers the input",
        ),
        ("Untagged", "the untagged representation buffers the input"),
        ("UntaggedVariant", "its untagged variants buffer the input"),
        ("Flattened", "a flattened field buffers the input"),
        ("FlattenedInVariant", "a flattened field buffers the input"),
    ];
    for (name, reason) in expected {
        let (line, column) = derive_of(name);
        let error = format!(
            "error: deserializing `{}` needs the `alloc` feature of `wexel`: {}\n  --> {}:{}:{}\n",
            name, reason, file, line, column
        );
        assert_eq!(stderr.matches(&error).count(), 1, "{}\n{}", error, context);
    }
    // Those errors and cargo's closing line are all: nothing else fails.
    let errors = stderr
        .lines()
        .filter(|line| line.starts_with("error"))
        .count();
    assert_eq!(errors, expected.len() + 1, "{}", context);
    assert!(
        stderr.contains(&format!(
            "could not compile `wexel_no_std` (lib) due to {} previous errors",
            expected.len()
        )),
        "{}",
        context
    );
}
