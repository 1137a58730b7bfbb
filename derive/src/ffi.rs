//! The engine's C interface, mirrored from `engine/include/wexel_engine.h`.
//!
//! Tokens cross as a flat buffer: one record per token tree, groups as an open record, their
//! contents and a close record, and one text arena addressed by offset and length. A span is
//! an index into the bridge's span table; index 0 is the call site. The engine's answer stays
//! engine memory until `wexel_free_output`, which [`Expansion`] calls when it is dropped.

use std::os::raw::c_void;
use std::ptr;
use std::slice;

pub const GROUP_OPEN: u8 = 0;
pub const GROUP_CLOSE: u8 = 1;
pub const IDENT: u8 = 2;
pub const PUNCT: u8 = 3;
pub const LITERAL: u8 = 4;
pub const SOURCE_RUN: u8 = 5;

pub const PAREN: u8 = 0;
pub const BRACE: u8 = 1;
pub const BRACKET: u8 = 2;
pub const NONE: u8 = 3;

const STATUS_OK: i32 = 0;

pub const DERIVE_SERIALIZE: i32 = 0;
pub const DERIVE_DESERIALIZE: i32 = 1;

/// One token tree, or the open or close of a group, or (output only) a run of source text.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default)]
pub struct WexelRecord {
    pub kind: u8,
    /// Open: the delimiter. Punct: 1 when joint. Ident: 1 when raw.
    pub flag: u8,
    /// Punct: the character.
    pub ch: u8,
    pub reserved: u8,
    pub span: u32,
    pub text_off: u32,
    pub text_len: u32,
}

#[repr(C)]
struct WexelBuffer {
    records: *const WexelRecord,
    record_count: usize,
    text: *const u8,
    text_len: usize,
}

#[repr(C)]
struct WexelOutput {
    status: i32,
    buffer: WexelBuffer,
    owner: *mut c_void,
}

extern "C" {
    fn wexel_expand(derive: i32, input: WexelBuffer) -> WexelOutput;
    fn wexel_free_output(output: *mut WexelOutput);
}

/// The engine's answer to one call, freed on drop.
pub struct Expansion {
    output: WexelOutput,
}

impl Expansion {
    /// Runs one derive over the records and text of its input.
    pub fn run(derive: i32, records: &[WexelRecord], text: &str) -> Expansion {
        let input = WexelBuffer {
            records: if records.is_empty() {
                ptr::null()
            } else {
                records.as_ptr()
            },
            record_count: records.len(),
            text: if text.is_empty() {
                ptr::null()
            } else {
                text.as_ptr()
            },
            text_len: text.len(),
        };
        // SAFETY: `input` points into `records` and `text`, which outlive the call; the engine
        // only reads them during the call, validates every record, and never throws across
        // the interface. The output it returns is owned by the `Expansion` and freed exactly
        // once, in `drop`.
        let output = unsafe { wexel_expand(derive, input) };
        Expansion { output }
    }

    /// Whether the engine succeeded; otherwise `text` is its fault message.
    pub fn ok(&self) -> bool {
        self.output.status == STATUS_OK
    }

    pub fn records(&self) -> &[WexelRecord] {
        let b = &self.output.buffer;
        if b.record_count == 0 || b.records.is_null() {
            return &[];
        }
        // SAFETY: the engine's output holds `record_count` initialised records at `records`,
        // alive until `wexel_free_output`, which runs only when `self` is dropped; the slice
        // borrows `self`.
        unsafe { slice::from_raw_parts(b.records, b.record_count) }
    }

    pub fn text(&self) -> &[u8] {
        let b = &self.output.buffer;
        if b.text_len == 0 || b.text.is_null() {
            return &[];
        }
        // SAFETY: as for `records`: `text_len` bytes at `text`, owned by the output until it
        // is freed in `drop`.
        unsafe { slice::from_raw_parts(b.text, b.text_len) }
    }
}

impl Drop for Expansion {
    fn drop(&mut self) {
        // SAFETY: `output` came from `wexel_expand` and has not been freed; the engine zeroes
        // it, so even a second call would be harmless.
        unsafe { wexel_free_output(&mut self.output) }
    }
}
