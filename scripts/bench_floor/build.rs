use std::env;
use std::path::PathBuf;
use std::process::Command;

fn main() {
    let out = PathBuf::from(env::var("OUT_DIR").unwrap());
    let manifest = PathBuf::from(env::var("CARGO_MANIFEST_DIR").unwrap());
    let include = manifest.join("../../engine/include");
    let object = out.join("echo_engine.o");
    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".to_string());
    let status = Command::new(&cxx)
        .args(["-std=c++20", "-O2", "-fPIC", "-c"])
        .arg("-I")
        .arg(&include)
        .arg(manifest.join("echo_engine.cpp"))
        .arg("-o")
        .arg(&object)
        .status()
        .expect("run the C++ compiler");
    assert!(status.success(), "echo engine failed to compile");
    let status = Command::new("ar")
        .arg("crs")
        .arg(out.join("libwexel_engine.a"))
        .arg(&object)
        .status()
        .expect("run ar");
    assert!(status.success());
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=wexel_engine");
    println!("cargo:rustc-link-lib=stdc++");
    println!("cargo:rerun-if-changed=echo_engine.cpp");
    println!("cargo:rerun-if-changed={}", include.display());
}
