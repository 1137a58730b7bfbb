//! Compiles the engine, its layout printer and the command-line expander
//! (`engine/tools/wexel_expand.cpp`, entry `wexel_expand_main`) into one static library, with
//! the derive's own build logic: the same sources, flags, units and jobserver use. `build`
//! and `engine` here link to the derive's `build/` and the workspace's engine, so that the
//! package carries both.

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
    let engine = engine::engine_dir(&manifest);
    let tools = engine.join("tools");
    let sources = [tools.join("pretty.cpp"), tools.join("wexel_expand.cpp")];
    engine::build(&engine::Library {
        name: "wexel_expand",
        engine: &engine,
        extra_sources: &sources,
        extra_includes: &[tools],
        for_host: false,
    });
}
