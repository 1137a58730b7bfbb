//! `wexel-expand`: shows what the wexel derives generate for Rust source files
//! (`cargo run --offline -p wexel-expand -- --help`). The command is the engine's C++
//! expander; this passes it the arguments and exits with its status. Unix only, as the
//! expander is.

use std::ffi::CString;
use std::os::raw::{c_char, c_int};
use std::os::unix::ffi::OsStringExt;

extern "C" {
    fn wexel_expand_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

fn restore_sigpipe() {
    // The Rust runtime ignores SIGPIPE; the expander, like any command-line tool, should
    // simply end when what reads its output goes away (`wexel-expand src | head`), as the
    // CMake build of it does.
    extern "C" {
        fn signal(signum: c_int, handler: usize) -> usize;
    }
    const SIGPIPE: c_int = 13;
    const SIG_DFL: usize = 0;
    // SAFETY: sets the default disposition of one signal before any other thread exists.
    unsafe {
        signal(SIGPIPE, SIG_DFL);
    }
}

fn main() {
    restore_sigpipe();
    // Arguments come from the system NUL-terminated, so none holds a NUL.
    let args: Vec<CString> = std::env::args_os()
        .map(|arg| CString::new(arg.into_vec()).expect("an argument without NUL"))
        .collect();
    let mut argv: Vec<*mut c_char> = args.iter().map(|a| a.as_ptr() as *mut c_char).collect();
    argv.push(std::ptr::null_mut());
    let argc = c_int::try_from(args.len()).expect("fewer arguments than c_int holds");
    // SAFETY: `argv` holds `argc` pointers to NUL-terminated strings that outlive the call,
    // then a null pointer, as a C `main` receives them; the expander does not write to them
    // and lets no exception escape.
    let status = unsafe { wexel_expand_main(argc, argv.as_mut_ptr()) };
    // `exit` runs the C++ runtime's exit handlers, which flush its standard streams.
    std::process::exit(status);
}
