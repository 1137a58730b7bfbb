//! `Serialize`/`Deserialize` derives that run the real bridge and engine (the sources of
//! `derive/src`) and then drop the expansion: the cost of the derive inside the compiler,
//! without the cost of compiling what it generates.
extern crate proc_macro;

#[path = "../../../derive/src/bridge.rs"]
mod bridge;
#[path = "../../../derive/src/ffi.rs"]
mod ffi;

use proc_macro::TokenStream;

#[proc_macro_derive(Serialize, attributes(wexel))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    drop(bridge::expand(ffi::DERIVE_SERIALIZE, input));
    TokenStream::new()
}

#[proc_macro_derive(Deserialize, attributes(wexel))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    drop(bridge::expand(ffi::DERIVE_DESERIALIZE, input));
    TokenStream::new()
}
