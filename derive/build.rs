//! Compiles the engine (every `.cpp` under the engine's `src`) into a static library linked
//! into this crate, together with the C++ runtime; `build/engine.rs` says how, and which
//! environment variables it reads.
//!
//! The engine is looked up as `engine/` inside this crate first, which is where a packaged
//! crate carries it, and else as `../engine` in the workspace.

#[path = "build/command.rs"]
mod command;
#[path = "build/engine.rs"]
mod engine;
#[path = "build/jobserver.rs"]
mod jobserver;
#[path = "build/plan.rs"]
mod plan;

use std::env;
use std::path::PathBuf;

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    engine::build(&engine::Library {
        name: "wexel_engine",
        engine: &engine::engine_dir(&manifest),
        extra_sources: &[],
        extra_includes: &[],
        for_host: true,
    });
}
