//! The libFuzzer entry point over wexel_json: each input goes through [`check::check`], and
//! any panic (which aborts, as the fuzz build sets `panic = "abort"`) is a finding.

pub mod check;

/// Called by libFuzzer's driver with each input.
///
/// # Safety
///
/// `data` points to `size` readable bytes (or `size` is zero).
#[no_mangle]
pub unsafe extern "C" fn LLVMFuzzerTestOneInput(data: *const u8, size: usize) -> i32 {
    let input = if size == 0 {
        &[][..]
    } else {
        // SAFETY: libFuzzer hands over `size` bytes at `data`, alive for the call.
        unsafe { std::slice::from_raw_parts(data, size) }
    };
    check::check(input);
    0
}
