//! The cargo-built `wexel-expand` behaves as the CMake one: the same command-line cases
//! (`engine/tests/cli/check.sh`, which CTest runs against the CMake binary) against this
//! package's binary.

use std::path::Path;
use std::process::Command;

const CASES: &[&str] = &[
    "help",
    "unreadable",
    "stdin",
    "directory",
    "several",
    "stable",
    "layout",
    "many_errors",
    "edition",
    "errors_once",
];

#[test]
fn command_line_cases() {
    let cli = Path::new(env!("CARGO_MANIFEST_DIR")).join("../engine/tests/cli");
    let failed: Vec<String> = CASES
        .iter()
        .filter_map(|case| {
            let output = Command::new("sh")
                .arg("check.sh")
                .arg(env!("CARGO_BIN_EXE_wexel-expand"))
                .arg(case)
                .current_dir(&cli)
                .output()
                .expect("sh runs");
            (!output.status.success()).then(|| {
                format!(
                    "{}:\n{}{}",
                    case,
                    String::from_utf8_lossy(&output.stdout),
                    String::from_utf8_lossy(&output.stderr)
                )
            })
        })
        .collect();
    assert!(failed.is_empty(), "failed cases:\n{}", failed.join("\n"));
}

#[test]
fn every_case_ctest_runs_is_run_here() {
    let cmake =
        std::fs::read_to_string(Path::new(env!("CARGO_MANIFEST_DIR")).join("../CMakeLists.txt"))
            .expect("CMakeLists.txt");
    let line = cmake
        .lines()
        .find(|line| line.starts_with("foreach(case "))
        .expect("the CLI cases in CMakeLists.txt");
    let listed: Vec<&str> = line
        .trim_start_matches("foreach(case ")
        .trim_end_matches(')')
        .split_whitespace()
        .collect();
    assert_eq!(listed, CASES);
}
