//! `Serialize`/`Deserialize` derives that run the real bridge and engine (the sources of
//! `derive/src`) and then drop the expansion: the cost of the derive inside the compiler,
//! without the cost of compiling what it generates. With the feature `unconverted`, the
//! engine's answer is dropped before it becomes compiler tokens: the cost of the bridge's input
//! side and the engine alone.
extern crate proc_macro;

#[path = "../../../derive/src/bridge.rs"]
mod bridge;
#[path = "../../../derive/src/ffi.rs"]
mod ffi;

use proc_macro::TokenStream;

fn run(derive: i32, input: TokenStream) -> TokenStream {
    if cfg!(feature = "unconverted") {
        drop(bridge::answer(derive, input));
    } else {
        drop(bridge::expand(derive, input));
    }
    TokenStream::new()
}

#[proc_macro_derive(Serialize, attributes(wexel))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    run(ffi::DERIVE_SERIALIZE, input)
}

#[proc_macro_derive(Deserialize, attributes(wexel))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    run(ffi::DERIVE_DESERIALIZE, input)
}
