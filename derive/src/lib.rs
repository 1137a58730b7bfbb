//! Derive macros for the wexel serialization framework: `#[derive(Serialize)]` and
//! `#[derive(Deserialize)]`, steered by `#[wexel(...)]` attributes on the container, its
//! variants and its fields.
//!
//! The work is done by an engine written in C++ and linked into this crate; this crate is the
//! declaration table and the bridge that hands the engine the compiler's tokens and turns its
//! answer back into compiler tokens. The generated code is the trait impl inside a hidden
//! constant block, or only compile errors pointing at the offending input.

// The generated code defines and calls a macro named `try`, which is an identifier only in
// edition 2015, this crate's edition; tokens with the call-site span take it.
extern crate proc_macro;

mod bridge;
mod ffi;

use proc_macro::TokenStream;

/// Derives `wexel::Serialize` for a struct or an enum.
///
/// The `#[wexel(...)]` attributes that steer it, on the container, its variants and its
/// fields, are described with examples in the `attributes` module of the `wexel` crate,
/// which re-exports this macro with its `derive` feature.
#[proc_macro_derive(Serialize, attributes(wexel))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    bridge::expand(ffi::DERIVE_SERIALIZE, input)
}

/// Derives `wexel::Deserialize` for a struct or an enum.
///
/// The `#[wexel(...)]` attributes that steer it, on the container, its variants and its
/// fields, are described with examples in the `attributes` module of the `wexel` crate,
/// which re-exports this macro with its `derive` feature.
#[proc_macro_derive(Deserialize, attributes(wexel))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    bridge::expand(ffi::DERIVE_DESERIALIZE, input)
}
